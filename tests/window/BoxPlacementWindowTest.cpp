// Boxes where the eye is, on a screen scaled by 1.5 (the test runs with
// QT_SCALE_FACTOR=1.5): a box is centred on the window and lies wholly on the
// screen, its details shown or not, and the window itself fits the screen.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/BoxPlacement.h"
#include "window/ZUDezevorDlg.h"

// Runs the placement rule twice: as a pure function over fixed rectangles, and through a real
// window whose message boxes are caught while they are open.
class BoxPlacementWindowTest : public QObject {
    Q_OBJECT
private slots:
    void positionsAreCentredAndKeptOnTheScreen_data();
    void positionsAreCentredAndKeptOnTheScreen();
    void aLongBoxWithItsDetailsStaysOnTheScreen();
};

void BoxPlacementWindowTest::positionsAreCentredAndKeptOnTheScreen_data() {
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("centred") << QRect(100, 100, 600, 400) << QSize(200, 100) << QPoint(300, 250);
    QTest::newRow("owner at the right edge") << QRect(1000, 100, 600, 400) << QSize(400, 100) << QPoint(880, 250);
    QTest::newRow("taller than the room below") << QRect(0, 600, 400, 200) << QSize(200, 500) << QPoint(100, 300);
    QTest::newRow("owner above the screen")
        << QRect(0, -300, 400, 200) << QSize(200, 100) << QPoint(100, kTitleBarAllowance);
}

void BoxPlacementWindowTest::positionsAreCentredAndKeptOnTheScreen() {
    QFETCH(QRect, owner);
    QFETCH(QSize, box);
    QFETCH(QPoint, expected);
    // BoxPosition returns the box's top-left corner: centred on the owner, then pushed back onto
    // the screen. For the right-edge row, the owner's centre x is 1300, so the box would start at
    // 1100; it is pulled back to 1280 - 400 = 880. For the row above the screen, the top is held
    // at kTitleBarAllowance, not 0.
    QCOMPARE(BoxPosition(owner, box, QRect(0, 0, 1280, 800)), expected);
}

void BoxPlacementWindowTest::aLongBoxWithItsDetailsStaysOnTheScreen() {
    // Without this scale the frame sizes would match device pixels and the fit checks would prove
    // less.
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.5"));
    TestWindow w;
    const QRect available = w.dialog->screen()->availableGeometry();
    QVERIFY2(available.contains(w.dialog->frameGeometry()), "the window fits the screen");

    QString text;
    QString detail;
    // Two hundred long lines make a box taller than the screen unless the placement limits it.
    for (int i = 0; i < 200; ++i) {
        text += QStringLiteral("/home/translator/game/texts/file%1.lngs：无法读取或只读\n").arg(i);
        detail += QStringLiteral("detail line %1\n").arg(i);
    }
    QRect seen, seenWithDetails;
    QPoint windowCentre = w.dialog->frameGeometry().center();
    // The handler returns false for anything but a visible QMessageBox, so it waits for the box
    // itself.
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !box->isVisible()) return false;
        seen = box->frameGeometry();
        // Show the details: the box grows and must still fit.
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::ActionRole) button->click();
        QApplication::processEvents();
        seenWithDetails = box->frameGeometry();
        // Clicking Ok ends the modal loop, so ShowMessageBox below returns and the test goes on.
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    w.dialog->ShowMessageBox(text.toStdU16String(), u"警告", MsgButtons::Ok, MsgIcon::Warning, detail.toStdU16String());
    // An invalid rectangle here means the handler never saw the box.
    QVERIFY(seen.isValid());
    QVERIFY2(
        available.contains(seen),
        qPrintable(QStringLiteral("box %1,%2 %3x%4").arg(seen.x()).arg(seen.y()).arg(seen.width()).arg(seen.height())));
    QVERIFY(available.contains(seenWithDetails));

    // A small box sits on the window's centre.
    QRect small;
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !box->isVisible()) return false;
        small = box->frameGeometry();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    w.dialog->ShowMessageBox(u"转换完毕。", u"提示", MsgButtons::Ok, MsgIcon::Information);
    QVERIFY(available.contains(small));
    // The centre may sit off the window's centre by the title bar allowance and a few pixels of
    // rounding.
    QVERIFY2((small.center() - windowCentre).manhattanLength() <= kTitleBarAllowance + 4,
             qPrintable(QStringLiteral("box centre %1,%2, window centre %3,%4")
                            .arg(small.center().x())
                            .arg(small.center().y())
                            .arg(windowCentre.x())
                            .arg(windowCentre.y())));
}

DZ_WINDOW_TEST_MAIN(BoxPlacementWindowTest)
#include "BoxPlacementWindowTest.moc"
