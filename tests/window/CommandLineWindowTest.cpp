// The window's command line: the files and folders it names join the work
// list of the last session as a drop of them would, the list shows them, a
// path where nothing is and a root are named in the warning box; --help and a
// bad option are answered without a window.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "system/Paths.h"
#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/CommandLine.h"
#include "window/ControlIds.h"
#include "window/Session.h"
#include "window/ZUDezevorDlg.h"
#include "worklist/WorkList.h"

namespace {
void Touch(const QString& path) { WriteBytes(path, QByteArray()); }

// The arguments as main() reads them. Where names are bytes they go through
// argv as the system hands them over; on Windows the window takes them from
// the UTF-16 command line, so they are given in that form.
std::vector<std::u16string> ArgumentsOf(const std::vector<std::string>& args) {
#ifdef Q_OS_WIN
    std::vector<std::u16string> wide;
    for (const std::string& arg : args) wide.push_back(QString::fromUtf8(arg).toStdU16String());
    return wide;
#else
    std::vector<char*> argv{const_cast<char*>("dadezura")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    return WindowArguments(static_cast<int>(argv.size()), argv.data());
#endif
}

// What main() hands to the window.
NamedPaths NamedIn(const std::vector<std::string>& args) {
    return ResolveNamedPaths(ReadWindowCommandLine(ArgumentsOf(args)).paths);
}

// Changes the current folder for one scope.
struct InFolder {
    explicit InFolder(const QString& folder) : previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(previous); }
    QString previous;
};

const QString kMissingHeader = QStringLiteral("以下路径不存在，未加入工作列表：");

struct Run {
    int status = -1;
    QString out, err;
};
// The window's program itself.
Run RunWindowProgram(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(DZ_BIN_DIR "/dadezura"), args);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // A Windows console ends its lines with "\r\n".
    run.out = QString::fromUtf8(process.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    run.err = QString::fromUtf8(process.readAllStandardError()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return run;
}
}  // namespace

class CommandLineWindowTest : public QObject {
    Q_OBJECT
private slots:
    void optionsAndPaths_data();
    void optionsAndPaths();
    void aFileAFolderAndAMissingPathJoinTheLastSession();
    void aFileOnTheListAlreadyIsShown();
    void aRootIsNotWalkedAndNameBytesAreKept();
    void aPathTooShortForTheListIsNamed();
    void helpAndBadOptionsWithoutAWindow();
    void longPathsAndThousandsOfArgumentsJoinARestoredList();
    void theProgramWithALongNamedPathRunsAndASignalSavesIt();
};

void CommandLineWindowTest::optionsAndPaths_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("ask");
    QTest::addColumn<QStringList>("paths");
    using Ask = WindowCommandLine::Ask;
    const QString a = QStringLiteral("a.lngs");
    QTest::newRow("paths") << QStringList{a, QStringLiteral("dir")} << int(Ask::Window)
                           << QStringList{a, QStringLiteral("dir")};
    QTest::newRow("none") << QStringList{} << int(Ask::Window) << QStringList{};
    QTest::newRow("help wins") << QStringList{QStringLiteral("-x"), QStringLiteral("--version"), QStringLiteral("-h")}
                               << int(Ask::Help) << QStringList{};
    QTest::newRow("version") << QStringList{a, QStringLiteral("--version")} << int(Ask::Version) << QStringList{a};
    QTest::newRow("bad option") << QStringList{a, QStringLiteral("--open")} << int(Ask::BadOption) << QStringList{a};
    QTest::newRow("after --") << QStringList{QStringLiteral("--"), QStringLiteral("-notes.lngs"), QStringLiteral("--")}
                              << int(Ask::Window) << QStringList{QStringLiteral("-notes.lngs"), QStringLiteral("--")};
}

void CommandLineWindowTest::optionsAndPaths() {
    QFETCH(QStringList, args);
    QFETCH(int, ask);
    QFETCH(QStringList, paths);
    std::vector<std::u16string> given;
    for (const QString& arg : args) given.push_back(arg.toStdU16String());
    const WindowCommandLine line = ReadWindowCommandLine(given);
    QCOMPARE(int(line.ask), ask);
    QStringList read;
    for (const std::u16string& path : line.paths) read.append(QString::fromStdU16String(path));
    QCOMPARE(read, paths);
    if (line.ask == WindowCommandLine::Ask::BadOption) QCOMPARE(line.badOption, std::u16string(u"--open"));
}

void CommandLineWindowTest::aFileAFolderAndAMissingPathJoinTheLastSession() {
    // The work list of the last session, as the window leaves it on closing.
    ClearSettings();
    QDir().mkpath(QFileInfo(SessionWorkListPath()).absolutePath());
    WriteBytes(SessionWorkListPath(), Utf16File(QStringLiteral("/t/kept.lngs\r\n")));
    QTemporaryDir data;
    const InFolder in(data.path());
    const QString here = QDir::currentPath();
    QDir().mkpath(here + QStringLiteral("/texts/sub"));
    for (const char* name : {"/one.lngs", "/texts/a.lngs", "/texts/c.txt", "/texts/sub/b.INFOS"})
        Touch(here + QString::fromLatin1(name));

    // Relative names, as a shell passes them; the folder with the separator
    // a completion adds.
    const NamedPaths named = NamedIn({"./one.lngs", "texts/", "gone.lngs", ""});
    TestWindow w({QStringLiteral("a;b")}, true);
    BoxDriver driver;
    w.dialog->AddNamedPaths(named);

    // The last session's entry stays at the top; the named items follow as
    // their drop would add them, the last first (the folder's files in the
    // walk's order); the empty argument names nothing.
    const QStringList entries = Entries(*w.dialog);
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0], QStringLiteral("/t/kept.lngs"));
    QStringList walked = entries.mid(1, 2);
    walked.sort();
    QCOMPARE(walked,
             Native(QStringList{here + QStringLiteral("/texts/a.lngs"), here + QStringLiteral("/texts/sub/b.INFOS")}));
    QCOMPARE(entries[3], Native(here + QStringLiteral("/one.lngs")));
    // The first entry they brought is selected, where the user sees it.
    QCOMPARE(w.dialog->ListSelection(), 1);

    // The missing path is named, with its full path, and not added.
    QCOMPARE(driver.boxes.size(), 1);
    QCOMPARE(driver.boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(driver.boxes[0].text,
             kMissingHeader + QStringLiteral("\r\n") + Native(here + QStringLiteral("/gone.lngs")));
}

void CommandLineWindowTest::aFileOnTheListAlreadyIsShown() {
    QTemporaryDir data;
    const InFolder in(data.path());
    const QString here = QDir::currentPath();
    QDir().mkpath(here + QStringLiteral("/texts"));
    const QString file = here + QStringLiteral("/texts/x.lngs");
    Touch(file);
    TestWindow w;
    for (int i = 0; i < 200; ++i) w.dialog->ListAppend(QStringLiteral("/t/%1.lngs").arg(i).toStdU16String());
    w.dialog->ListAppend(Native(file).toStdU16String());
    for (int i = 200; i < 400; ++i) w.dialog->ListAppend(QStringLiteral("/t/%1.lngs").arg(i).toStdU16String());
    auto* list = static_cast<QListWidget*>(w.dialog->Control(ids::kWorkList));

    // The file by its name, then by its folder: nothing is added twice, and
    // its entry is selected and scrolled into view.
    for (const char* arg : {"texts/x.lngs", "texts"}) {
        w.dialog->ListSelect(-1);
        list->scrollToTop();
        w.dialog->AddNamedPaths(NamedIn({arg}));
        QCOMPARE(list->count(), 401);
        QCOMPARE(w.dialog->ListSelection(), 200);
        // In view from top to bottom; a long path may be wider than the list.
        const QRect shown = list->visualItemRect(list->item(200));
        QVERIFY2(shown.top() >= 0 && shown.bottom() <= list->viewport()->rect().bottom(), arg);
    }
}

void CommandLineWindowTest::aRootIsNotWalkedAndNameBytesAreKept() {
#ifdef Q_OS_WIN
    QSKIP("links to a root and names that are bytes are POSIX's");
#else
    QTemporaryDir data;
    const InFolder in(data.path());
    const std::string here = QDir::currentPath().toStdString();
    // A name that is no UTF-8 (the tests run with a UTF-8 locale).
    const std::string bytesName = here + "/caf\xE9.lngs";
    std::ofstream(bytesName).close();
    QVERIFY(std::filesystem::exists(bytesName));
    std::filesystem::create_directory_symlink("/", here + "/up");

    TestWindow w;
    BoxDriver driver;
    w.dialog->AddNamedPaths(NamedIn({"caf\xE9.lngs", "up"}));
    QCOMPARE(w.dialog->ListCount(), 1);
    QCOMPARE(ToFsPath(w.dialog->ListText(0)).native(), bytesName);
    QCOMPARE(driver.boxes.size(), 1);
    QVERIFY2(
        driver.boxes[0].text.contains(QString::fromStdString(here + "/up：这是文件系统的根目录，不会遍历整个磁盘")),
        qPrintable(driver.boxes[0].text));
#endif
}

void CommandLineWindowTest::aPathTooShortForTheListIsNamed() {
    // The system's root ("/" or "C:\\"), which a drop passes over without a
    // word: named on the command line, it is said to be passed over.
    TestWindow w;
    BoxDriver driver;
    w.dialog->AddNamedPaths(NamedIn({QDir::rootPath().toStdString()}));
    QCOMPARE(w.dialog->ListCount(), 0);
    QCOMPARE(driver.boxes.size(), 1);
    QCOMPARE(driver.boxes[0].text,
             QStringLiteral("以下路径不足 6 个字符（如磁盘的根目录），不会遍历，未加入工作列表：\r\n") +
                 Native(QDir::rootPath()));
}

void CommandLineWindowTest::helpAndBadOptionsWithoutAWindow() {
    const Run help = RunWindowProgram({QStringLiteral("texts"), QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.startsWith(QStringLiteral("usage: dadezura [PATH...]\n")), qPrintable(help.out));
    // Qt's own options are Qt's; the first unknown one is named, with the
    // usage, and no window opens. (The minimal platform is one that every
    // build of the program has.)
    const Run bad = RunWindowProgram(
        {QStringLiteral("-platform"), QStringLiteral("minimal"), QStringLiteral("--open"), QStringLiteral("x.lngs")});
    QCOMPARE(bad.status, kWindowExitUsage);
    QVERIFY2(bad.err.contains(QStringLiteral("dadezura: unknown option '--open'\n\nusage: dadezura")),
             qPrintable(bad.err));
    QCOMPARE(bad.out, QString());
}

// A file whose path is `length` characters long: folders of up to 200
// characters down from `root`.
QString DeepFile(const QString& root, int length) {
    QString folder = root;
    const QString name = QStringLiteral("/a.lngs");
    while (folder.size() + name.size() < length) {
        const int room = length - int(name.size()) - int(folder.size()) - 1;
        folder += QStringLiteral("/") + QString(std::min(200, std::max(1, room)), QLatin1Char('d'));
    }
    QDir().mkpath(folder);
    Touch(folder + name);
    return folder + name;
}

void WriteLastSession(const QString& text) {
    QDir().mkpath(QFileInfo(SessionWorkListPath()).absolutePath());
    WriteBytes(SessionWorkListPath(), Utf16File(text));
}

void CommandLineWindowTest::longPathsAndThousandsOfArgumentsJoinARestoredList() {
    ClearSettings();
    WriteLastSession(QStringLiteral("/t/kept.lngs\r\n/t/other.lngs\r\n"));
    QTemporaryDir data;
    const InFolder in(data.path());
    // A game's text folder is deep; the system takes paths of a few thousand
    // characters, and a user may paste anything.
    const QString deep = DeepFile(data.path(), 117);
    const QString deeper = DeepFile(data.path() + QStringLiteral("/b"), 3000);
    std::vector<std::string> args{deep.toStdString(), deeper.toStdString(),
                                  data.path().toStdString() + "/" + std::string(10000, 'x') + ".lngs"};
    QDir().mkpath(QStringLiteral("many"));
    for (int i = 0; i < 3000; ++i) {
        const QString name = QStringLiteral("many/%1.lngs").arg(i);
        Touch(name);
        args.push_back(name.toStdString());
    }
    TestWindow w({QStringLiteral("a;b")}, true);
    BoxDriver driver;
    w.dialog->AddNamedPaths(NamedIn(args));
    QApplication::processEvents();

    auto* list = static_cast<QListWidget*>(w.dialog->Control(ids::kWorkList));
    QCOMPARE(list->count(), 2 + 2 + 3000);
    QStringList restored = Entries(*w.dialog).mid(0, 2);
    restored.sort();
    QCOMPARE(restored, (QStringList{QStringLiteral("/t/kept.lngs"), QStringLiteral("/t/other.lngs")}));
    // The missing path is named once, whole.
    QCOMPARE(driver.boxes.size(), 1);
    QVERIFY(driver.boxes[0].text.contains(QString(10000, QLatin1Char('x'))));
    // Every entry is shown in one line as wide as the list, the deepest too:
    // the list never scrolls sideways.
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    for (int row : {2, 3, list->count() - 1})
        QVERIFY(list->visualItemRect(list->item(row)).width() <= list->viewport()->width());
}

void CommandLineWindowTest::theProgramWithALongNamedPathRunsAndASignalSavesIt() {
#ifdef Q_OS_WIN
    QSKIP("a logout on Windows is a message, not a signal");
#else
    QTemporaryDir home;
    const QString state = home.path() + QStringLiteral("/state");
    const QString list = state + QStringLiteral("/dadezura/worklist.ini");
    QDir().mkpath(state + QStringLiteral("/dadezura"));
    WriteBytes(list, Utf16File(QStringLiteral("/t/kept.lngs\r\n")));
    const QString deep = DeepFile(home.path() + QStringLiteral("/texts"), 117);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_STATE_HOME"), state);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("dadezura.startup.info=true"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(DZ_BIN_DIR "/dadezura"), {deep});
    QVERIFY(process.waitForStarted());
    process.setReadChannel(QProcess::StandardError);
    QString err;
    while (!err.contains(QStringLiteral("named paths added")) && process.state() == QProcess::Running) {
        process.waitForReadyRead(200);
        err += QString::fromUtf8(process.readAllStandardError());
    }
    QVERIFY2(process.state() == QProcess::Running, qPrintable(err));
    // What a logout does: the list as it is now is there at the next start.
    process.terminate();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const auto lines = ReadProjectLines(list.toStdU16String());
    QVERIFY(lines);
    // The project file lists the entries from the last to the first.
    QCOMPARE(*lines, (std::vector<std::u16string>{deep.toStdU16String(), u"/t/kept.lngs"}));
#endif
}

DZ_WINDOW_TEST_MAIN(CommandLineWindowTest)
#include "CommandLineWindowTest.moc"
