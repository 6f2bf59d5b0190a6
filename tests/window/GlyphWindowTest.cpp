// The glyph budget dialog: opened from the work list's context menu, the
// count run as a job, the missing characters shown, copied and appended to
// the character list, which the running program then reads.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "compile/CompileJob.h"
#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/ControlIds.h"
#include "window/GlyphDlg.h"
#include "window/ZUDezevorDlg.h"

class GlyphWindowTest : public QObject {
    Q_OBJECT
private slots:
    void countFromTheWorkListMenuAndAppend();
};

void GlyphWindowTest::countFromTheWorkListMenuAndAppend() {
    TestWindow w;  // the list holds 你
    QTemporaryDir files;
    const QString a = files.filePath(QStringLiteral("a.lngs"));
    WriteBytes(a, Utf16File(QStringLiteral("\"k\" \"你好吗\"\r\n\"k\" \"好\"\r\n")));
    DropPaths(*w.dialog, {a});

    // The item of the work list's context menu starts the count.
    auto* list = static_cast<QListWidget*>(w.dialog->Control(ids::kWorkList));
    bool itemEnabled = false;
    OnNextModal([&itemEnabled](QWidget* widget) {
        auto* menu = qobject_cast<QMenu*>(widget);
        if (!menu) return false;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("字符统计…")) {
                itemEnabled = action->isEnabled();
                action->trigger();
                menu->close();
                return true;
            }
        return false;
    });
    emit list->customContextMenuRequested(QPoint(5, 5));

    QTRY_VERIFY(itemEnabled);
    CGlyphDlg* dialog = nullptr;
    QTRY_VERIFY((dialog = w.dialog->findChild<CGlyphDlg*>()) != nullptr);
    QVERIFY(!w.dialog->JobRunning());

    // The same figures as the companion: 好 twice, 吗 once, most frequent first.
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("missingTable"));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("好"));
    QCOMPARE(table->item(0, 2)->data(Qt::DisplayRole).toULongLong(), 2ull);
    // The place column shows the file's name and line; the tooltip the full path.
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("a.lngs:1；a.lngs:2"));
    QCOMPARE(table->item(0, 4)->toolTip(), Native(a) + QStringLiteral(":1\n") + Native(a) + QStringLiteral(":2"));
    table->sortByColumn(2, Qt::AscendingOrder);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("吗"));
    auto* summary = dialog->findChild<QLabel*>(QStringLiteral("glyphSummary"));
    QVERIFY(summary->text().contains(QStringLiteral("其中字符表缺少 2 个")));
    QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("pageView"))->pixmap().isNull());
    auto* page = dialog->findChild<QSpinBox*>(QStringLiteral("pageSpin"));
    QCOMPARE(page->maximum(), 1);
    QCOMPARE(page->text(), QStringLiteral("第 1 页"));  // one numbering, as in the summary and the pictures

    dialog->findChild<QPushButton*>(QStringLiteral("copyMissingButton"))->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("好吗"));

    // Appending asks first and names the backup; then the program's table has the characters.
    const QString qel = w.programFolder.filePath(QStringLiteral("QEL.db"));
    const QByteArray before = ReadBytes(qel);
    BoxDriver boxes;
    boxes.answers = {QMessageBox::Yes, QMessageBox::Ok};
    // The boxes stand on the glyph dialog the user works in, so the focus
    // (and a key such as Escape) goes back to it when they close.
    ShowActive(*dialog);
    QTimer::singleShot(0, dialog->findChild<QPushButton*>(QStringLiteral("appendMissingButton")), &QPushButton::click);
    QTRY_COMPARE(boxes.boxes.size(), 2);
    for (const BoxDriver::Box& box : boxes.boxes) QCOMPARE(box.parent, static_cast<QWidget*>(dialog));
    QVERIFY(boxes.boxes[0].text.contains(Native(qel) + QStringLiteral(".bak")));
    QVERIFY(boxes.boxes[1].text.contains(Native(qel) + QStringLiteral(".bak")));
    QCOMPARE(ReadBytes(qel + QStringLiteral(".bak")), before);
    QVERIFY(ReadBytes(qel).startsWith(before));
    QVERIFY(w.dialog->charTable().Contains(u'好'));
    QVERIFY(w.dialog->charTable().Contains(u'吗'));
    QCOMPARE(w.dialog->charTable().LookupChar(u'你').code, 1);

    // The dialog stays and shows the figures against the new list.
    QVERIFY(dialog->isVisible());
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(summary->text().contains(QStringLiteral("其中字符表缺少 0 个")));
    QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("appendMissingButton"))->isEnabled());
    QPointer<CGlyphDlg> first(dialog);
    dialog->close();
    QTRY_VERIFY(first.isNull());

    // A second append, after another text brought a new character, keeps the
    // first backup (the original list) and takes the next name.
    const QByteArray afterFirst = ReadBytes(qel);
    const QString b = files.filePath(QStringLiteral("b.lngs"));
    WriteBytes(b, Utf16File(QStringLiteral("\"k\" \"吧\"\r\n")));
    DropPaths(*w.dialog, {b});
    // The count converts nothing: the status line keeps the last job's tally.
    w.dialog->SetStatusText(u"转换完毕。完成 1 个");
    w.dialog->StartGlyphCount();
    CGlyphDlg* second = nullptr;
    QTRY_VERIFY((second = w.dialog->findChild<CGlyphDlg*>()) != nullptr);
    QCOMPARE(w.status(), QStringLiteral("转换完毕。完成 1 个"));
    boxes.answers = {QMessageBox::Yes, QMessageBox::Ok};
    QTimer::singleShot(0, second->findChild<QPushButton*>(QStringLiteral("appendMissingButton")), &QPushButton::click);
    QTRY_COMPARE(boxes.boxes.size(), 4);
    QVERIFY(boxes.boxes[2].text.contains(Native(qel) + QStringLiteral(".bak.1")));
    QCOMPARE(ReadBytes(qel + QStringLiteral(".bak")), before);
    QCOMPARE(ReadBytes(qel + QStringLiteral(".bak.1")), afterFirst);
    QVERIFY(w.dialog->charTable().Contains(u'吧'));
}

DZ_WINDOW_TEST_MAIN(GlyphWindowTest)
#include "GlyphWindowTest.moc"
