// "撤销上次作业…": a replacement run in the wrong direction over 22 files is
// taken back from the work list's context menu in two clicks, the menu item
// and Yes, byte for byte.
#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/ControlIds.h"
#include "window/ZUDezevorDlg.h"

class UndoWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aWrongReplacementIsTakenBackInTwoClicks();
};

namespace {

// Triggers the context menu item `text` of the work list, as a right click and a click on it would.
void ChooseFromWorkListMenu(CZUDezevorDlg& dialog, const QString& text) {
    auto* list = static_cast<QListWidget*>(dialog.Control(ids::kWorkList));
    OnNextModal([text](QWidget* widget) {
        auto* menu = qobject_cast<QMenu*>(widget);
        if (!menu) return false;
        for (QAction* action : menu->actions())
            if (action->text() == text && action->isEnabled()) {
                action->trigger();
                menu->close();
                return true;
            }
        return false;
    });
    emit list->customContextMenuRequested(QPoint(5, 5));
}

}  // namespace

void UndoWindowTest::aWrongReplacementIsTakenBackInTwoClicks() {
    // A journal of this test's own, in the user's state folder as the system names it.
#ifdef Q_OS_WIN
    const char* const stateVariable = "LOCALAPPDATA";
#else
    const char* const stateVariable = "XDG_STATE_HOME";
#endif
    const bool hadState = qEnvironmentVariableIsSet(stateVariable);
    const QByteArray oldState = qgetenv(stateVariable);
    const auto restoreState = qScopeGuard([&] {
        if (hadState)
            qputenv(stateVariable, oldState);
        else
            qunsetenv(stateVariable);
    });
    QTemporaryDir state;
    qputenv(stateVariable, QFile::encodeName(QDir::toNativeSeparators(state.path())));
    TestWindow w({QStringLiteral("简体;繁體"), QStringLiteral("汉;漢")});

    QTemporaryDir data;
    QStringList paths;
    QList<QByteArray> before;
    for (int i = 0; i < 22; ++i) {
        const QString path = data.filePath(QStringLiteral("f%1.lngs").arg(i, 2, 10, QLatin1Char('0')));
        // UTF-16, which reads alike whatever the system's code page, with LF
        // and CRLF line ends; all rewritten by the replacement.
        const QString end = i % 2 ? QStringLiteral("\r\n") : QStringLiteral("\n");
        const QByteArray bytes = Utf16File(QStringLiteral("\"简体 %1\"").arg(i) + end + QStringLiteral("\"汉\"") + end);
        WriteBytes(path, bytes);
        paths.append(path);
        before.append(bytes);
    }
    DropPaths(*w.dialog, paths);
    w.click(ids::kReplaceAll);
    QTRY_VERIFY_WITH_TIMEOUT(!w.dialog->JobRunning(), 20000);
    for (int i = 0; i < 22; ++i) QVERIFY(ReadBytes(paths[i]) != before[i]);

    BoxDriver driver;
    driver.answers = {QMessageBox::Yes};
    ChooseFromWorkListMenu(*w.dialog, QStringLiteral("撤销上次作业…"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.boxes.size(), 2, 20000);
    QVERIFY(driver.boxes[0].text.contains(QStringLiteral("作业：词汇替换")));
    QVERIFY(driver.boxes[0].text.contains(QStringLiteral("文件：22 个")));
    QCOMPARE(driver.boxes[1].text, QStringLiteral("已恢复 22 个文件。"));
    QVERIFY(!w.dialog->JobRunning());
    for (int i = 0; i < 22; ++i) QCOMPARE(ReadBytes(paths[i]), before[i]);
    QVERIFY(w.dialog->Control(ids::kReplaceAll)->isEnabled());

    // Nothing more to take back but the undo itself: "No" leaves everything as it is.
    driver.answers = {QMessageBox::No};
    ChooseFromWorkListMenu(*w.dialog, QStringLiteral("撤销上次作业…"));
    QTRY_COMPARE(driver.boxes.size(), 3);
    QVERIFY(driver.boxes[2].text.contains(QStringLiteral("作业：撤销")));
    for (int i = 0; i < 22; ++i) QCOMPARE(ReadBytes(paths[i]), before[i]);
}

DZ_WINDOW_TEST_MAIN(UndoWindowTest)
#include "UndoWindowTest.moc"
