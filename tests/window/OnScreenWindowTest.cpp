// Every dialog on the screen with its buttons in reach: run by ctest on
// screens of 1280x800 and 1280x1024 at scales 1, 1.5 and 2 (the screen is
// the offscreen platform's, given by a file; the scale by QT_SCALE_FACTOR).
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/BoxPlacement.h"
#include "window/DictionaryCheckDlg.h"
#include "window/GlyphDlg.h"
#include "window/MergeReviewDlg.h"
#include "window/OnScreen.h"
#include "window/PreviewDlg.h"
#include "window/ZUDezevorDlg.h"

namespace {
// The window lies inside the screen's free area with room for a title bar,
// and each of its visible buttons lies wholly inside it.
QString OffScreen(QWidget& window) {
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.geometry().marginsAdded(QMargins(0, kTitleBarAllowance, 0, 0));
    QString where = QString::fromLatin1(window.metaObject()->className());
    if (!available.contains(frame))
        return where + QStringLiteral(" at %1,%2 %3x%4 on %5x%6")
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height())
                           .arg(available.width())
                           .arg(available.height());
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window)) continue;
        const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
        const QRect inWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
        if (!available.contains(shown) || !window.rect().contains(inWindow))
            return where + QStringLiteral(": button ") + button->text() + QStringLiteral(" out of reach");
    }
    return {};
}

ReviewRow Row(std::size_t line, const std::u16string& text) {
    ReviewRow row;
    row.kind = ReviewKind::Changed;
    row.diffLine = row.sourceLine = line;
    row.oldSource = row.newSource = row.oldTranslation = text;
    return row;
}
}  // namespace

class OnScreenWindowTest : public QObject {
    Q_OBJECT
private slots:
    void everyDialogFitsTheScreen();
    void fitKeepsTheTopLeftInReach();
};

void OnScreenWindowTest::everyDialogFitsTheScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    qInfo() << "screen" << screen << "scale" << qgetenv("QT_SCALE_FACTOR");
    TestWindow w;
    QCOMPARE(OffScreen(*w.dialog), QString());

    // 字符统计, with a long table and many pages.
    QTemporaryDir files;
    const QString a = files.filePath(QStringLiteral("a.lngs"));
    QString text;
    for (int i = 0; i < 300; ++i) text += QStringLiteral("\"k\" \"") + QChar(0x4E00 + i * 7) + QStringLiteral("\"\r\n");
    WriteBytes(a, Utf16File(text));
    DropPaths(*w.dialog, {a});
    w.dialog->StartGlyphCount();
    CGlyphDlg* glyph = nullptr;
    QTRY_VERIFY((glyph = w.dialog->findChild<CGlyphDlg*>()) != nullptr);
    QTRY_VERIFY(glyph->isVisible());
    QCOMPARE(OffScreen(*glyph), QString());
    glyph->close();

    // 预览替换.
    CPreviewDlg preview(ReplacePreview{}, ReplaceRequest{}, {}, w.dialog.get());
    preview.show();
    QCOMPARE(OffScreen(preview), QString());
    preview.close();

    // 审阅, with lines wider than any screen.
    std::vector<ReviewRow> rows;
    for (std::size_t i = 1; i <= 200; ++i) rows.push_back(Row(i, std::u16string(300, u'字')));
    CMergeReviewDlg review(std::move(rows), QStringLiteral("合并完毕"), w.dialog.get());
    review.show();
    QCOMPARE(OffScreen(review), QString());
    review.close();

    // 检查词典 and a box of eleven long lines.
    QString problem;
    OnNextModal([&problem](QWidget* dialog) {
        problem = OffScreen(*dialog);
        static_cast<QDialog*>(dialog)->reject();
        return true;
    });
    ShowDictionaryCheck(w.dialog.get(), w.programFolder.filePath(QStringLiteral("dict.db")));
    QCOMPARE(problem, QString());
    std::u16string lines;
    for (int i = 0; i < 11; ++i) lines += u"“字”（U+5B57）：/t/" + std::u16string(120, u'd') + u"/a.lngs 第 3 行\r\n";
    problem = QStringLiteral("not shown");
    OnNextModal([&problem](QWidget* box) {
        problem = OffScreen(*box);
        static_cast<QDialog*>(box)->reject();
        return true;
    });
    w.dialog->ShowMessageBox(lines, u"超出范围", MsgButtons::Ok, MsgIcon::Warning);
    QCOMPARE(problem, QString());
}

void OnScreenWindowTest::fitKeepsTheTopLeftInReach() {
    const QRect available(0, 0, 640, 400);
    const QMargins frame(4, 24, 4, 4);
    // Too large: shrunk to the room, placed at its top left.
    QCOMPARE(FitOnScreen(QRect(-100, -22, 1000, 700), QSize(100, 100), frame, available), QRect(4, 24, 632, 372));
    // Off the bottom right: moved back, size kept.
    QCOMPARE(FitOnScreen(QRect(500, 300, 200, 100), QSize(), frame, available), QRect(436, 296, 200, 100));
    // Inside already: unchanged.
    QCOMPARE(FitOnScreen(QRect(50, 50, 200, 100), QSize(), frame, available), QRect(50, 50, 200, 100));
    // A minimum larger than the room wins, with its top left in reach.
    QCOMPARE(FitOnScreen(QRect(0, 0, 100, 100), QSize(700, 100), frame, available), QRect(4, 24, 700, 100));
}

DZ_WINDOW_TEST_MAIN(OnScreenWindowTest)
#include "OnScreenWindowTest.moc"
