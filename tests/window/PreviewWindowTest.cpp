// The replacement's options and preview in the window: the "整词优先" box
// (remembered, read when the job starts), "预览替换…" and its dialog, whose
// "替换" runs exactly what was previewed, "检查词典…", and the start-up
// status when dict.db holds lines that are no pair.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/ControlIds.h"
#include "window/PreviewDlg.h"
#include "window/ZUDezevorDlg.h"

namespace {

// Triggers the work list's context menu item `text`; false when it is disabled.
bool TriggerListMenu(CZUDezevorDlg& dialog, const QString& text) {
    bool enabled = false;
    OnNextModal([&](QWidget* widget) {
        auto* menu = qobject_cast<QMenu*>(widget);
        if (!menu) return false;
        for (QAction* action : menu->actions())
            if (action->text() == text) {
                enabled = action->isEnabled();
                if (enabled) action->trigger();
                menu->close();
                return true;
            }
        return false;
    });
    auto* list = static_cast<QListWidget*>(dialog.Control(ids::kWorkList));
    emit list->customContextMenuRequested(QPoint(5, 5));
    return enabled;
}

const QStringList kPairs = {QStringLiteral("征服;征服"), QStringLiteral("征;徵"), QStringLiteral("简体;繁體")};

}  // namespace

class PreviewWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void longestMatchBoxIsRememberedAndReachesTheRequest();
    void previewShowsTheChangesAndReplacesWhatItShowed();
    void dictionaryCheckAndIgnoredLinesAtStartUp();
};

void PreviewWindowTest::initTestCase() {
    // The remembered box goes to a folder of this run.
    static QTemporaryDir config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
}

void PreviewWindowTest::longestMatchBoxIsRememberedAndReachesTheRequest() {
    QTemporaryDir files;
    const QString a = files.filePath(QStringLiteral("a.lngs"));
    {
        TestWindow w(kPairs);
        QCOMPARE(w.dialog->IsChecked(ids::kLongestMatch), 0);  // first start: the classic mode
        QVERIFY(w.dialog->Control(ids::kLongestMatch)->isVisible());
        // A running job's options stay as they were read.
        w.dialog->EnableJobControls(false);
        QVERIFY(!w.dialog->Control(ids::kLongestMatch)->isEnabled());
        w.dialog->EnableJobControls(true);

        WriteBytes(a, Utf16File(QStringLiteral("征服 征\r\n")));
        DropPaths(*w.dialog, {a});
        w.click(ids::kReplaceAll);
        QTRY_VERIFY(!w.dialog->JobRunning());
        QCOMPARE(ReadBytes(a), Utf16File(QStringLiteral("徵服 徵\r\n")));  // classic: 征;徵 applies first

        w.click(ids::kLongestMatch);
        WriteBytes(a, Utf16File(QStringLiteral("征服 征\r\n")));
        w.click(ids::kReplaceAll);
        QTRY_VERIFY(!w.dialog->JobRunning());
        QCOMPARE(ReadBytes(a), Utf16File(QStringLiteral("征服 徵\r\n")));  // the phrase is protected
    }
    {
        TestWindow w(kPairs, true);  // the next start remembers it
        QCOMPARE(w.dialog->IsChecked(ids::kLongestMatch), 1);
        w.click(ids::kLongestMatch);
    }
    TestWindow w(kPairs, true);
    QCOMPARE(w.dialog->IsChecked(ids::kLongestMatch), 0);
}

void PreviewWindowTest::previewShowsTheChangesAndReplacesWhatItShowed() {
    TestWindow w(kPairs);
    QTemporaryDir files;
    const QString a = files.filePath(QStringLiteral("a.lngs"));
    const QString b = files.filePath(QStringLiteral("b.lngs"));
    const QByteArray aBytes = Utf16File(QStringLiteral("l1\r\nl2\r\nl3\r\n\"简体\" 征\r\nl5\r\n"));
    const QByteArray bBytes = Utf16File(QStringLiteral("nothing here\r\n"));
    WriteBytes(a, aBytes);
    WriteBytes(b, bBytes);
    DropPaths(*w.dialog, {a, b});
    QVERIFY(TriggerListMenu(*w.dialog, QStringLiteral("预览替换…")));

    CPreviewDlg* preview = nullptr;
    QTRY_VERIFY((preview = w.dialog->findChild<CPreviewDlg*>()) != nullptr);
    QVERIFY(!w.dialog->JobRunning());
    QCOMPARE(ReadBytes(a), aBytes);  // the preview wrote nothing
    QCOMPARE(ReadBytes(b), bBytes);

    // Each file with what would happen to it; the first file that changes is shown.
    auto* list = preview->findChild<QListWidget*>(QStringLiteral("previewFiles"));
    QCOMPARE(list->count(), 2);
    const int aRow = list->item(0)->text().endsWith(QStringLiteral("a.lngs")) ? 0 : 1;
    QVERIFY2(list->item(aRow)->text().startsWith(QStringLiteral("替换 2 处    ")),
             qPrintable(list->item(aRow)->text()));
    QVERIFY(list->item(1 - aRow)->text().startsWith(QStringLiteral("替换 0 处；内容不变")));
    QCOMPARE(list->currentRow(), aRow);
    const QString places = preview->findChild<QTextBrowser*>(QStringLiteral("previewPlaces"))->toPlainText();
    QVERIFY2(places.contains(QStringLiteral("l2")) && places.contains(QStringLiteral("l5")), qPrintable(places));
    QVERIFY(places.contains(QStringLiteral("\"繁體\" 徵")));
    QVERIFY(!places.contains(QStringLiteral("l1")));  // more than two lines before the change
    QVERIFY(preview->findChild<QLabel*>(QStringLiteral("previewSummary"))
                ->text()
                .contains(QStringLiteral("2 个文件，其中 1 个将被改写，共替换 2 处")));

    // A change of the controls after the preview changes nothing: "替换" runs
    // what was previewed.
    static_cast<QAbstractButton*>(w.dialog->Control(ids::kTradToSimp))->setChecked(true);
    for (int i = w.dialog->ListCount() - 1; i >= 0; --i)  // a.lngs leaves the list, but was previewed
        if (QString::fromStdU16String(w.dialog->ListText(i)).endsWith(QStringLiteral("a.lngs")))
            w.dialog->ListDelete(i);
    QCOMPARE(w.dialog->ListCount(), 1);
    preview->findChild<QPushButton*>(QStringLiteral("previewReplace"))->click();
    QTRY_VERIFY(!w.dialog->JobRunning());
    QCOMPARE(ReadBytes(a), Utf16File(QStringLiteral("l1\r\nl2\r\nl3\r\n\"繁體\" 徵\r\nl5\r\n")));
    QCOMPARE(ReadBytes(b), bBytes);
}

void PreviewWindowTest::dictionaryCheckAndIgnoredLinesAtStartUp() {
    TestWindow w({QStringLiteral("简体;繁體"), QStringLiteral("no pair here"), QStringLiteral("nosemicolon")});
    QCOMPARE(w.status(), QStringLiteral("词典中有 2 行不是词条，已忽略（可用“检查词典…”查看）。"));

    QString shown;
    OnNextModal([&](QWidget* widget) {
        if (widget->objectName() != QStringLiteral("dictionaryCheckDialog")) return false;
        shown = widget->findChild<QPlainTextEdit*>(QStringLiteral("dictionaryCheckText"))->toPlainText();
        static_cast<QDialog*>(widget)->reject();
        return true;
    });
    QVERIFY(TriggerListMenu(*w.dialog, QStringLiteral("检查词典…")));
    QTRY_VERIFY(!shown.isEmpty());
    QVERIFY2(shown.contains(QStringLiteral("被忽略的行")), qPrintable(shown));
}

DZ_WINDOW_TEST_MAIN(PreviewWindowTest)
#include "PreviewWindowTest.moc"
