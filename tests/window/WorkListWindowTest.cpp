// The work list in the window: drops from a file manager, the duplicate rule,
// the Delete key taken from the whole dialog, long paths cut in the middle, and the
// project file buttons.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <csignal>
#include <filesystem>

#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/ControlIds.h"
#include "window/ProjectMenu.h"
#include "window/Session.h"
#include "window/SessionEnd.h"
#include "window/WorkListBox.h"
#include "window/ZUDezevorDlg.h"

namespace {
// A dialog with both data files present, so no start-up box.
struct Window : TestWindow {
    using TestWindow::TestWindow;
    QListWidget* list() const { return static_cast<QListWidget*>(dialog->Control(ids::kWorkList)); }
};

void Touch(const QString& path) { WriteBytes(path, QByteArray()); }

// The files below `folder` that pass the filter, depth first in the order
// the file system lists names, computed independently of the window.
void Walk(const std::filesystem::path& folder, QStringList& out) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const QString path = QString::fromStdString(entry.path().string());
        if (entry.is_directory())
            Walk(entry.path(), out);
        else if (path.endsWith(QStringLiteral(".lngs"), Qt::CaseInsensitive) ||
                 path.endsWith(QStringLiteral(".infos"), Qt::CaseInsensitive))
            out.append(path);
    }
}
}  // namespace

class WorkListWindowTest : public QObject {
    Q_OBJECT
private slots:
    void folderDropAddsNestedFilesInWalkOrder();
    void dropOrderAndTheDuplicateRule();
    void deleteKeyInAnEditRemovesTheSelectedEntry();
    void deleteSelectionRules();
    void aLongPathShowsItsFileName();
    void saveAndLoadKeepTheOrder();
    void projectsAnywhereAndUndecodableNames();
    void sessionComesBackAtTheNextStart();
    void theSystemEndingTheProgramSavesTheSession();
    void loadWithoutProjectFileKeepsTheList();
};

void WorkListWindowTest::folderDropAddsNestedFilesInWalkOrder() {
    Window w;
    QTemporaryDir data;
    const QString root = data.path() + QStringLiteral("/texts");
    QDir().mkpath(root + QStringLiteral("/sub/deeper"));
    QDir().mkpath(root + QStringLiteral("/old.lngs"));
    for (const char* name :
         {"/a.lngs", "/b.INFOS", "/c.txt", "/sub/d.lngs", "/sub/deeper/e.infos", "/sub/f.lngs.bak", "/old.lngs/g.lngs"})
        Touch(root + QString::fromLatin1(name));

    DropPaths(*w.dialog, {root});
    QStringList expected;
    Walk(root.toStdString(), expected);
    // A folder whose own name passes the filter is walked like any other
    // folder below a dropped one.
    QCOMPARE(expected.size(), 5);
    QCOMPARE(Entries(*w.dialog), Native(expected));

    // Dropped by itself, such a folder is an entry of its own and is not walked.
    Window other;
    DropPaths(*other.dialog, {root + QStringLiteral("/old.lngs")});
    QCOMPARE(Entries(*other.dialog), Native(QStringList{root + QStringLiteral("/old.lngs")}));
}

void WorkListWindowTest::dropOrderAndTheDuplicateRule() {
    Window w;
    QTemporaryDir data;
    const QString a = data.path() + QStringLiteral("/a.lngs");
    const QString b = data.path() + QStringLiteral("/b.lngs");
    Touch(a);
    Touch(b);
    // The last dropped item comes first; a second drop of the same file adds nothing.
    DropPaths(*w.dialog, {a, b});
    QCOMPARE(Entries(*w.dialog), Native(QStringList{b, a}));
    DropPaths(*w.dialog, {a});
    // Only a whole path equal to an entry is a duplicate, exactly where the
    // file system tells case apart; an entry that merely begins with the
    // dropped path is another file.
    DropPaths(*w.dialog, {a.toUpper()});
    const QString nested = data.path() + QStringLiteral("/x/name.lngs/y.lngs");
    w.dialog->ListAppend(nested.toStdU16String());
    const QString prefix = data.path() + QStringLiteral("/x/name.lngs");
    DropPaths(*w.dialog, {prefix});
#ifdef Q_OS_WIN
    const QStringList expected{Native(b), Native(a), nested, Native(prefix)};
#else
    const QStringList expected{b, a, a.toUpper(), nested, prefix};
#endif
    QCOMPARE(Entries(*w.dialog), expected);
    // A path of fewer than 6 characters is passed over.
    DropPaths(*w.dialog, {QStringLiteral("/a")});
    QCOMPARE(Entries(*w.dialog).size(), expected.size());
}

void WorkListWindowTest::deleteKeyInAnEditRemovesTheSelectedEntry() {
    Window w;
    for (const char16_t* e : {u"/t/one.lngs", u"/t/two.lngs", u"/t/three.lngs"}) w.dialog->ListAppend(e);
    w.list()->setCurrentRow(1);
    auto* edit = static_cast<QLineEdit*>(w.dialog->Control(ids::kSourcePath));
    edit->setText(QStringLiteral("abc"));
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("abc"));  // the edit never sees the key
    QCOMPARE(Entries(*w.dialog), (QStringList{QStringLiteral("/t/one.lngs"), QStringLiteral("/t/three.lngs")}));
    QCOMPARE(w.list()->currentRow(), 1);
    // Delete elsewhere in the dialog acts the same; without a selection it does nothing.
    w.list()->clearSelection();
    QTest::keyClick(w.dialog->Control(ids::kAutoName), Qt::Key_Delete);
    QCOMPARE(Entries(*w.dialog).size(), 2);
}

void WorkListWindowTest::deleteSelectionRules() {
    Window w;
    for (const char16_t* e : {u"/t/one.lngs", u"/t/two.lngs", u"/t/three.lngs"}) w.dialog->ListAppend(e);
    w.list()->setFocus();
    // Deleting the last entry selects the new last one; repeating empties the
    // list and leaves no selection.
    w.list()->setCurrentRow(2);
    QTest::keyClick(w.list(), Qt::Key_Delete);
    QCOMPARE(w.dialog->ListSelection(), 1);
    QTest::keyClick(w.list(), Qt::Key_Delete);
    QCOMPARE(w.dialog->ListSelection(), 0);
    QTest::keyClick(w.list(), Qt::Key_Delete);
    QCOMPARE(w.list()->count(), 0);
    QCOMPARE(w.dialog->ListSelection(), -1);
}

void WorkListWindowTest::aLongPathShowsItsFileName() {
    Window w;
    QTemporaryDir data;
    const QString longPath =
        data.path() + QStringLiteral("/") + QString(60, QLatin1Char('x')) + QStringLiteral("/name.lngs");
    QDir().mkpath(QFileInfo(longPath).absolutePath());
    Touch(longPath);
    DropPaths(*w.dialog, {longPath});
    QApplication::processEvents();
    auto* box = static_cast<CWorkListBox*>(w.list());
    QVERIFY(QFontMetrics(box->font()).horizontalAdvance(Native(longPath)) > box->viewport()->width());
    // The entry is as wide as the list, cut in the middle so that its file
    // name is seen; the list never scrolls sideways.
    const QRect shown = box->visualItemRect(box->item(0));
    QVERIFY(shown.width() <= box->viewport()->width());
    QCOMPARE(box->textElideMode(), Qt::ElideMiddle);
    QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
    // The pointer resting on it shows the whole path.
    QHelpEvent help(QEvent::ToolTip, shown.center(), box->viewport()->mapToGlobal(shown.center()));
    QApplication::sendEvent(box->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), Native(longPath));
}

void WorkListWindowTest::saveAndLoadKeepTheOrder() {
    Window w;
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    const QStringList entries{QStringLiteral("/t/A.lngs"), QStringLiteral("/t/B.lngs"), QStringLiteral("/t/C.infos")};
    for (const QString& e : entries) w.dialog->ListAppend(e.toStdU16String());
    w.click(ids::kSaveProject);
    QCOMPARE(w.status(), QStringLiteral("保存完毕。"));
    QCOMPARE(ReadBytes(cwd.filePath(QStringLiteral("project.ini"))),
             QByteArray("/t/C.infos\r\n/t/B.lngs\r\n/t/A.lngs\r\n"));
    w.click(ids::kLoadProject);
    QCOMPARE(w.status(), QStringLiteral("读取完毕。"));
    QCOMPARE(Entries(*w.dialog), entries);
    // Both were remembered as the last project.
    QCOMPARE(RecentProjects(), QStringList{Native(cwd.filePath(QStringLiteral("project.ini")))});

    // One entry is written like any other number of entries.
    while (w.list()->count() > 1) w.dialog->ListDelete(0);
    w.click(ids::kSaveProject);
    QCOMPARE(w.status(), QStringLiteral("保存完毕。"));
    QCOMPARE(ReadBytes(cwd.filePath(QStringLiteral("project.ini"))), QByteArray("/t/C.infos\r\n"));

    // Loading filters the lines and replaces the whole list.
    WriteBytes(cwd.filePath(QStringLiteral("project.ini")),
               QByteArray("readme.txt\r\n.lngs\r\nx.lngs\r\n/y.infos\r\n"));
    w.click(ids::kLoadProject);
    QCOMPARE(Entries(*w.dialog), (QStringList{QStringLiteral("/y.infos"), QStringLiteral("x.lngs")}));
    QCOMPARE(w.status(), QStringLiteral("读取完毕。略过 2 行。"));
    QDir::setCurrent(previous);
}

void WorkListWindowTest::projectsAnywhereAndUndecodableNames() {
#ifdef Q_OS_WIN
    QSKIP("file names are UTF-16 there");
#else
    Window w;
    QTemporaryDir data;
    // A Latin-1 name in a UTF-8 system, beside a Chinese one.
    const QByteArray bytes("/t/caf\xE9.lngs\r\n/t/\xE4\xBD\xA0.lngs\r\n");
    const QString project = data.filePath(QStringLiteral("game.INI"));
    WriteBytes(project, bytes);
    // Dropped on the list, a project file is opened, not walked.
    DropPaths(*w.dialog, {project});
    const QString latin1 = QStringLiteral("/t/caf") + QChar(0xDCE9) + QStringLiteral(".lngs");
    QCOMPARE(Entries(*w.dialog), (QStringList{QStringLiteral("/t/你.lngs"), latin1}));
    QCOMPARE(w.status(), QStringLiteral("读取完毕。"));
    const QString copy = data.filePath(QStringLiteral("copy.ini"));
    QVERIFY(SaveProjectAs(*w.dialog, copy));
    QCOMPARE(ReadBytes(copy), bytes);  // byte for byte, the order too
    QCOMPARE(RecentProjects(), (QStringList{Native(copy), Native(project)}));

    // The work list's menu offers them again.
    QMenu menu;
    AddProjectItems(menu, *w.dialog, true);
    auto* recent = menu.findChild<QMenu*>(QStringLiteral("recentProjectsMenu"));
    QVERIFY(recent && recent->isEnabled());
    QCOMPARE(recent->actions().size(), 2);
    w.dialog->ListDelete(0);
    recent->actions().at(1)->trigger();
    QCOMPARE(Entries(*w.dialog).size(), 2);
#endif
}

void WorkListWindowTest::sessionComesBackAtTheNextStart() {
    QStringList entries;
    {
        Window w;
        for (const char* name : {"/t/b.lngs", "/t/a.lngs", "/t/c.infos"}) {
            w.dialog->ListAppend(QString::fromLatin1(name).toStdU16String());
            entries << QString::fromLatin1(name);
        }
        w.dialog->ListAppend(std::u16string(u"/t/x") + char16_t(0xDCFF) + u".lngs");
        entries << QStringLiteral("/t/x") + QChar(0xDCFF) + QStringLiteral(".lngs");
        w.dialog->SetText(ids::kSourcePath, u"/m/s.lngs");
        w.dialog->SetText(ids::kTranslationPath, u"/m/t.lngs");
        w.dialog->SetText(ids::kDifferencePath, u"/m/d.lngs");
        // Escape ends the program as it always did; nothing is lost by it.
        QTest::keyClick(w.dialog->Control(ids::kWorkList), Qt::Key_Escape);
        QVERIFY(!w.dialog->isVisible());
    }
    Window w({QStringLiteral("a;b")}, true);
    QCOMPARE(Entries(*w.dialog), entries);
    QCOMPARE(QString::fromStdU16String(w.dialog->GetText(ids::kSourcePath)), QStringLiteral("/m/s.lngs"));
    QCOMPARE(QString::fromStdU16String(w.dialog->GetText(ids::kTranslationPath)), QStringLiteral("/m/t.lngs"));
    QCOMPARE(QString::fromStdU16String(w.dialog->GetText(ids::kDifferencePath)), QStringLiteral("/m/d.lngs"));
    QCOMPARE(QString::fromStdU16String(w.dialog->GetText(ids::kMergedName)), QStringLiteral("d_u.lngs"));
    QCOMPARE(w.status(), QString());
}

void WorkListWindowTest::theSystemEndingTheProgramSavesTheSession() {
#ifdef Q_OS_WIN
    QSKIP("Windows ends a session with messages, not signals");
#else
    // A logout (SIGTERM, SIGHUP) or Ctrl+C in the terminal, each with the edits
    // made since the start: they are there at the next start.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        const std::u16string entry = u"/t/" + QString::number(signal).toStdU16String() + u".lngs";
        {
            Window w;
            int ends = 0;
            SessionEndWatch watch([&] { SaveSession(*w.dialog); }, [&] { ++ends; });
            w.dialog->ListAppend(entry);
            w.dialog->SetText(ids::kSourcePath, entry);
            std::raise(signal);
            QTRY_COMPARE(ends, 1);
            // A second signal meanwhile ends nothing twice.
            std::raise(signal);
            QTest::qWait(20);
            QCOMPARE(ends, 1);
        }
        Window w({QStringLiteral("a;b")}, true);
        QCOMPARE(Entries(*w.dialog), QStringList{QString::fromStdU16String(entry)});
        QCOMPARE(w.dialog->GetText(ids::kSourcePath), entry);
    }
#endif
}

void WorkListWindowTest::loadWithoutProjectFileKeepsTheList() {
    Window w;
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    w.dialog->ListAppend(u"/t/keep.lngs");
    w.click(ids::kLoadProject);
    QCOMPARE(w.status(), QStringLiteral("文件不存在或无法读取。"));
    QCOMPARE(Entries(*w.dialog), QStringList{QStringLiteral("/t/keep.lngs")});
    QDir::setCurrent(previous);
}

DZ_WINDOW_TEST_MAIN(WorkListWindowTest)
#include "WorkListWindowTest.moc"
