// What the window tells after a job: the tally on the status line, one
// warning box naming every file that was not done and why, each file of the
// work list processed once however often it is listed, the job's options and
// the merge held while it runs, and a close that asks first.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/ControlIds.h"
#include "window/ZUDezevorDlg.h"

class JobReportWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Each window starts as on a first start: no work list from the last one.
    void init() { ClearSettings(); }
    void aCompileNamesAReadOnlyTargetAndAMissingFile();
    void aFileListedTwiceIsReplacedOnce();
    void theOptionsAndTheMergeWaitWhileAJobRuns();
    void closingDuringAJobAsksAndNamesWhatWasLeft();
    void theNextReplacementPassesOverWhatTheClosedWindowsJobDid();
    void aJobStartedBeforeTheDataFilesAreReadWaitsForThem();
};

namespace {
QStringList ManyPairs(int count) {
    QStringList pairs;
    for (int i = 0; i < count; ++i) pairs.append(QStringLiteral("词%1;詞%1").arg(i, 4, 10, QLatin1Char('0')));
    pairs.append(QStringLiteral("简体;繁體"));
    return pairs;
}

QString LongText(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("简体 line %1 词%2\r\n").arg(i).arg(i % 50, 4, 10, QLatin1Char('0'));
    return text;
}

// Files slow enough to replace that the job is still running when the test acts.
QStringList SlowFiles(TestWindow& w, const QTemporaryDir& data, int count) {
    QStringList files;
    for (int i = 0; i < count; ++i) {
        files.append(data.filePath(QStringLiteral("f%1.lngs").arg(i)));
        WriteBytes(files.last(), Utf16File(LongText(300)));
        w.dialog->ListAppend(Native(files.last()).toStdU16String());
    }
    return files;
}
}  // namespace

void JobReportWindowTest::aCompileNamesAReadOnlyTargetAndAMissingFile() {
    TestWindow w;
    QTemporaryDir data;
    const QString ok = data.filePath(QStringLiteral("ok.lngs"));
    const QString locked = data.filePath(QStringLiteral("locked.lngs"));
    const QString missing = data.filePath(QStringLiteral("missing.lngs"));
    WriteBytes(ok, Utf16File(QStringLiteral("\"你\"\r\n")));
    WriteBytes(locked, Utf16File(QStringLiteral("\"你\"\r\n")));
    // The compiled file of `locked` is read-only: it keeps its stale content.
    const QString stale = data.filePath(QStringLiteral("locked.lng"));
    WriteBytes(stale, QByteArray("stale"));
    QFile::setPermissions(stale, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    for (const QString& path : {ok, locked, missing}) w.dialog->ListAppend(Native(path).toStdU16String());

    BoxDriver driver;
    w.click(ids::kCompileAll);
    QTRY_VERIFY_WITH_TIMEOUT(!w.dialog->JobRunning(), 20000);
    QTRY_COMPARE(driver.boxes.size(), 1);
    QCOMPARE(w.status(), QStringLiteral("转换完毕。完成 1，跳过 2，失败 0。"));
    const BoxDriver::Box& box = driver.boxes[0];
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY2(box.text.contains(Native(locked) + QStringLiteral("：无法打开或无法创建编译文件")), qPrintable(box.text));
    QVERIFY2(box.text.contains(Native(missing) + QStringLiteral("：无法打开或无法创建编译文件")), qPrintable(box.text));
    QVERIFY(!box.text.contains(Native(ok)));
    QCOMPARE(ReadBytes(stale), QByteArray("stale"));
    QVERIFY(QFile::exists(data.filePath(QStringLiteral("ok.lng"))));
}

void JobReportWindowTest::aFileListedTwiceIsReplacedOnce() {
    // a->b, then b->c: a second pass over the file would turn "a" into "c".
    TestWindow w({QStringLiteral("a;b"), QStringLiteral("b;c")});
    QTemporaryDir data;
    const QString file = data.filePath(QStringLiteral("twice.lngs"));
    WriteBytes(file, Utf16File(QStringLiteral("a b\r\n")));
    QVERIFY(QDir(data.path()).mkdir(QStringLiteral("sub")));
    const QString roundabout = data.filePath(QStringLiteral("sub/../twice.lngs"));
    for (const QString& path : {file, roundabout}) w.dialog->ListAppend(Native(path).toStdU16String());
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(file, data.filePath(QStringLiteral("link.lngs"))));
    w.dialog->ListAppend(Native(data.filePath(QStringLiteral("link.lngs"))).toStdU16String());
#endif

    BoxDriver driver;
    w.click(ids::kReplaceAll);
    QTRY_VERIFY_WITH_TIMEOUT(!w.dialog->JobRunning(), 20000);
    QCOMPARE(ReadBytes(file), Utf16File(QStringLiteral("b c\r\n")));
    QCOMPARE(w.status(), QStringLiteral("转换完毕。完成 1，跳过 0，失败 0。"));
    QTest::qWait(50);
    QVERIFY2(driver.boxes.isEmpty(), "nothing is blamed on another program");
}

void JobReportWindowTest::theOptionsAndTheMergeWaitWhileAJobRuns() {
    TestWindow w(ManyPairs(1500));
    QTemporaryDir data;
    SlowFiles(w, data, 30);
    BoxDriver driver;
    w.click(ids::kReplaceAll);
    QVERIFY(w.dialog->JobRunning());
    for (int id : {ids::kVorrin, ids::kSimpToTrad, ids::kTradToSimp, ids::kMerge})
        QVERIFY2(!w.dialog->Control(id)->isEnabled(), qPrintable(QString::number(id)));
    // A click on the other direction changes nothing.
    w.click(ids::kTradToSimp);
    QVERIFY(static_cast<QAbstractButton*>(w.dialog->Control(ids::kSimpToTrad))->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!w.dialog->JobRunning(), 60000);
    for (int id : {ids::kVorrin, ids::kSimpToTrad, ids::kTradToSimp, ids::kMerge})
        QVERIFY2(w.dialog->Control(id)->isEnabled(), qPrintable(QString::number(id)));
    QVERIFY(static_cast<QAbstractButton*>(w.dialog->Control(ids::kSimpToTrad))->isChecked());
}

void JobReportWindowTest::closingDuringAJobAsksAndNamesWhatWasLeft() {
    TestWindow w(ManyPairs(1500));
    QTemporaryDir data;
    SlowFiles(w, data, 60);
    BoxDriver driver;
    w.click(ids::kReplaceAll);
    QTRY_VERIFY(static_cast<QProgressBar*>(w.dialog->Control(ids::kProgress))->value() >= 20);
    // No: the job goes on and the window stays.
    driver.answers = {QMessageBox::No};
    w.dialog->close();
    QTRY_COMPARE(driver.boxes.size(), 1);
    QCOMPARE(driver.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(w.dialog->isVisible());
    QVERIFY(w.dialog->JobRunning());
    // Yes: it stops after the file in hand, names what it left, and the window closes.
    driver.answers = {QMessageBox::Yes};
    w.dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dialog->isVisible(), 30000);
    QCOMPARE(driver.boxes.size(), 3);
    QVERIFY2(driver.boxes[2].text.startsWith(QStringLiteral("任务已停止，以下文件未处理：")),
             qPrintable(driver.boxes[2].text));
    QVERIFY(driver.boxes[2].text.contains(Native(data.filePath(QStringLiteral("f0.lngs")))));
    QVERIFY(w.status().startsWith(QStringLiteral("已停止。")));
    w.dialog.reset();
    QTest::qWait(50);
}

// The window closed during a replacement; the next window's replacement over
// the same files converts only the rest ("line;liner" would make "linerr" of
// a file converted twice) and says how many it passed over, and why.
void JobReportWindowTest::theNextReplacementPassesOverWhatTheClosedWindowsJobDid() {
    QTemporaryDir state;  // a journal of this test's own
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const QStringList pairs = ManyPairs(1500) << QStringLiteral("line;liner");
    QTemporaryDir data;
    QStringList files;
    {
        TestWindow w(pairs);
        files = SlowFiles(w, data, 60);
        BoxDriver driver;
        w.click(ids::kReplaceAll);
        QTRY_VERIFY(static_cast<QProgressBar*>(w.dialog->Control(ids::kProgress))->value() >= 20);
        driver.answers = {QMessageBox::Yes};
        w.dialog->close();
        QTRY_VERIFY_WITH_TIMEOUT(!w.dialog->isVisible(), 30000);
        w.dialog.reset();
    }
    const auto converted = [&](const QString& text) {
        int n = 0;
        for (const QString& file : files) n += ReadBytes(file).contains(Utf16File(text).mid(2));
        return n;
    };
    const int done = converted(QStringLiteral("liner"));
    QVERIFY(done > 0 && done < files.size());

    TestWindow w(pairs);
    for (const QString& file : files) w.dialog->ListAppend(Native(file).toStdU16String());
    BoxDriver driver;
    w.click(ids::kReplaceAll);
    QTRY_VERIFY_WITH_TIMEOUT(!w.dialog->JobRunning(), 60000);
    QTRY_COMPARE(driver.boxes.size(), 1);
    QVERIFY2(w.status().contains(QStringLiteral("%1 个文件已由先前中断的同一作业完成，此次未再处理。").arg(done)),
             qPrintable(w.status()));
    QVERIFY2(driver.boxes[0].text.startsWith(QStringLiteral("以下文件已由先前中断的同一作业（")),
             qPrintable(driver.boxes[0].text));
    QCOMPARE(converted(QStringLiteral("liner")), files.size());
    QCOMPARE(converted(QStringLiteral("linerr")), 0);
    w.dialog.reset();
    qunsetenv("XDG_STATE_HOME");
}

void JobReportWindowTest::aJobStartedBeforeTheDataFilesAreReadWaitsForThem() {
    QTemporaryDir program;
    WriteCharacterList(program.path(), QStringLiteral("你"));
    WriteDictionary(program.path(), ManyPairs(20000));
    QTemporaryDir data;
    const QString file = data.filePath(QStringLiteral("a.lngs"));
    WriteBytes(file, Utf16File(QStringLiteral("简体\r\n")));
    BoxDriver driver;
    CZUDezevorDlg dialog(program.path());
    dialog.OnInitDialog(CZUDezevorDlg::DataFiles::InBackground);
    ShowActive(dialog);
    dialog.ListAppend(Native(file).toStdU16String());
    ClickControl(dialog.Control(ids::kReplaceAll));
    if (!dialog.DataFilesLoaded()) {
        QVERIFY(!dialog.Control(ids::kReplaceAll)->isEnabled());
        QCOMPARE(static_cast<QLabel*>(dialog.Control(ids::kStatus))->text(),
                 QStringLiteral("正在读取数据文件，读取完毕后开始……"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        dialog.DataFilesLoaded() && !dialog.JobRunning() && dialog.Control(ids::kReplaceAll)->isEnabled(), 30000);
    // The job ran with the whole dictionary.
    QCOMPARE(ReadBytes(file), Utf16File(QStringLiteral("繁體\r\n")));
    QVERIFY(driver.boxes.isEmpty());
}

DZ_WINDOW_TEST_MAIN(JobReportWindowTest)
#include "JobReportWindowTest.moc"
