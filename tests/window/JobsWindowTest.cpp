// The two jobs started from their buttons: the files they write, the busy
// state while they run, the compile's report box and the clipboard, and
// closing the window during a job.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/ControlIds.h"
#include "window/ZUDezevorDlg.h"

namespace {
const QString kDone = QStringLiteral("转换完毕。");

struct Window : TestWindow {
    explicit Window(const QStringList& pairs = {QStringLiteral("简体;繁體")}) : TestWindow(pairs) {}
    QProgressBar* progress() const { return static_cast<QProgressBar*>(dialog->Control(ids::kProgress)); }
    bool enabled(int id) const { return dialog->Control(id)->isEnabled(); }
    void waitForEnd(int timeoutMs = 20000) {
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->JobRunning(), timeoutMs);
        QVERIFY2(status().startsWith(kDone), qPrintable(status()));
    }
};

// A file of many lines, slow enough to replace with a large dictionary that
// a job over many of them is still running when the test acts.
QString LongText(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("简体 line %1 词%2\r\n").arg(i).arg(i % 50, 4, 10, QLatin1Char('0'));
    return text;
}

QStringList ManyPairs(int count) {
    QStringList pairs;
    for (int i = 0; i < count; ++i) pairs.append(QStringLiteral("词%1;詞%1").arg(i, 4, 10, QLatin1Char('0')));
    pairs.append(QStringLiteral("简体;繁體"));
    return pairs;
}
}  // namespace

class JobsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void compileWritesTheFilesAndReportsMissingCharacters();
    void replacementRewritesTheFiles();
    void busyStateDuringAJob();
    void closingDuringAJobLeavesEveryFileWhole();
    void anExceptionInAHandlerShowsTheErrorBox();
    void destroyedDuringAJobWaitsForTheFileInHand();
};

void JobsWindowTest::compileWritesTheFilesAndReportsMissingCharacters() {
    Window w;
    QTemporaryDir data;
    const QString a = data.filePath(QStringLiteral("a.lngs"));
    const QString b = data.filePath(QStringLiteral("b.lngs"));
    WriteBytes(a, Utf16File(QStringLiteral("\"你\"\r\n{\r\n")));
    WriteBytes(b, Utf16File(QStringLiteral("\"字\"\r\n")));
    DropPaths(*w.dialog, {b, a});  // a first: the last dropped item comes first

    BoxDriver driver;
    driver.defaultYes = true;
    // A double click must not start two jobs: the second click meets a disabled button.
    QWidget* compile = w.dialog->Control(ids::kCompileAll);
    QTest::mouseClick(compile, Qt::LeftButton);
    QTest::mouseDClick(compile, Qt::LeftButton);
    QTest::mouseRelease(compile, Qt::LeftButton);
    w.waitForEnd();
    QTRY_COMPARE(driver.boxes.size(), 1);

    QCOMPARE(ReadBytes(data.filePath(QStringLiteral("a.lng"))), QByteArray("\"<s(8)>\x01\"\r\n{\r\n"));
    QVERIFY(QFile::exists(data.filePath(QStringLiteral("b.lng"))));
    const BoxDriver::Box& box = driver.boxes.first();
    QCOMPARE(box.text,
             QStringLiteral("以下字符超出范围，将无法在游戏中显示：\r\n字\r\n\r\n是否复制以上内容至剪贴板？"));
    QCOMPARE(box.caption, QStringLiteral("警告！"));
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.icon, QMessageBox::Information);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("字"));
    QCOMPARE(w.progress()->value(), w.progress()->maximum());

    // Answering No leaves the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    driver.defaultYes = false;
    w.click(ids::kCompileAll);
    // The same texts compile to the same files: they are left as they were, and the status says so.
    QTRY_VERIFY_WITH_TIMEOUT(!w.dialog->JobRunning(), 20000);
    QCOMPARE(w.status(), kDone + QStringLiteral("完成 2，跳过 0，失败 0。2 个文件内容未变，未改写。"));
    QTRY_COMPARE(driver.boxes.size(), 2);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void JobsWindowTest::replacementRewritesTheFiles() {
    Window w;
    QTemporaryDir data;
    const QString c = data.filePath(QStringLiteral("c.lngs"));
    const QString missing = data.filePath(QStringLiteral("gone.lngs"));
    WriteBytes(c, Utf16File(QStringLiteral("\"简体\"\r\n")));
    w.dialog->ListAppend(Native(c).toStdU16String());
    w.dialog->ListAppend(missing.toStdU16String());  // passed over, and named
    BoxDriver driver;
    w.click(ids::kReplaceAll);
    w.waitForEnd();
    QCOMPARE(ReadBytes(c), Utf16File(QStringLiteral("\"繁體\"\r\n")));
    QVERIFY(!QFile::exists(missing));
    QTRY_COMPARE(driver.boxes.size(), 1);
    QVERIFY(driver.boxes[0].text.contains(missing + QStringLiteral("：无法读取或只读")));
    QCOMPARE(w.progress()->maximum(), 40);
    QCOMPARE(w.progress()->value(), 40);

    // The other direction, chosen with 1019.
    w.click(ids::kTradToSimp);
    w.click(ids::kReplaceAll);
    w.waitForEnd();
    QCOMPARE(ReadBytes(c), Utf16File(QStringLiteral("\"简体\"\r\n")));
    QCOMPARE(w.status(), QStringLiteral("转换完毕。完成 1，跳过 1，失败 0。"));
}

void JobsWindowTest::busyStateDuringAJob() {
    Window w(ManyPairs(1500));
    QTemporaryDir data;
    QStringList files;
    for (int i = 0; i < 30; ++i) {
        files.append(data.filePath(QStringLiteral("f%1.lngs").arg(i)));
        WriteBytes(files.last(), Utf16File(LongText(300)));
        w.dialog->ListAppend(Native(files.last()).toStdU16String());
    }
    auto* list = static_cast<QListWidget*>(w.dialog->Control(ids::kWorkList));
    list->setCurrentRow(0);
    BoxDriver driver;
    w.click(ids::kReplaceAll);
    // Busy at once, from the click itself.
    for (int id : {ids::kCompileAll, ids::kSaveProject, ids::kLoadProject, ids::kReplaceAll, ids::kWorkList})
        QVERIFY2(!w.enabled(id), qPrintable(QString::number(id)));
    QVERIFY(w.dialog->JobRunning());
    QTRY_COMPARE(w.status(), QStringLiteral("转换中，请稍候……"));
    // The controls that hold the job's options cannot change while it runs,
    // nor can a merge start; the merge panel's paths can be filled in.
    for (int id : {ids::kVorrin, ids::kSimpToTrad, ids::kTradToSimp, ids::kMerge})
        QVERIFY2(!w.enabled(id), qPrintable(QString::number(id)));
    for (int id : {ids::kSourcePath, ids::kBrowseSource, ids::kAutoName})
        QVERIFY2(w.enabled(id), qPrintable(QString::number(id)));
    w.click(ids::kTradToSimp);
    QVERIFY(static_cast<QAbstractButton*>(w.dialog->Control(ids::kSimpToTrad))->isChecked());
    QTest::keyClicks(w.dialog->Control(ids::kSourcePath), QStringLiteral("typed"));
    QCOMPARE(static_cast<QLineEdit*>(w.dialog->Control(ids::kSourcePath))->text(), QStringLiteral("typed"));
    // Delete does nothing to the disabled work list.
    QTest::keyClick(w.dialog->Control(ids::kSourcePath), Qt::Key_Delete);
    QCOMPARE(list->count(), 30);
    QVERIFY(w.dialog->JobRunning());

    w.waitForEnd(60000);
    for (int id : ids::kBusyControls) QVERIFY(w.enabled(id));
    for (int id : {ids::kVorrin, ids::kSimpToTrad, ids::kTradToSimp}) QVERIFY(w.enabled(id));
    QCOMPARE(w.progress()->value(), 600);
    // The job kept the direction it read at its start.
    QVERIFY(ReadBytes(files.first()).contains(Utf16File(QStringLiteral("繁體")).mid(2)));
}

void JobsWindowTest::closingDuringAJobLeavesEveryFileWhole() {
    Window w(ManyPairs(1500));
    QTemporaryDir data;
    const QByteArray original = Utf16File(LongText(300));
    QStringList files;
    for (int i = 0; i < 60; ++i) {
        files.append(data.filePath(QStringLiteral("f%1.lngs").arg(i)));
        WriteBytes(files.last(), original);
        w.dialog->ListAppend(Native(files.last()).toStdU16String());
    }
    BoxDriver driver;
    driver.defaultYes = true;  // stop after the file in hand and close
    w.click(ids::kReplaceAll);
    QTRY_VERIFY(w.progress()->value() >= 20);  // at least one file done
    w.dialog->close();
    // The window waits for the file in hand, and stays responsive meanwhile.
    QVERIFY(w.dialog->isVisible());
    QTest::keyClicks(w.dialog->Control(ids::kSourcePath), QStringLiteral("x"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.dialog->isVisible(), 30000);
    QVERIFY(!w.dialog->JobRunning());
    QCOMPARE(w.dialog->result(), int(QDialog::Rejected));

    QByteArray converted;
    int done = 0, untouched = 0;
    for (const QString& file : files) {
        const QByteArray bytes = ReadBytes(file);
        if (bytes == original) {
            ++untouched;
            continue;
        }
        if (converted.isEmpty()) converted = bytes;
        QCOMPARE(bytes, converted);  // whole: every rewritten file equals the others
        ++done;
    }
    QVERIFY(done >= 1);
    QVERIFY2(untouched >= 1, "the job stopped after the file in hand");
    QVERIFY(!converted.contains(Utf16File(QStringLiteral("简体")).mid(2)));
    w.dialog.reset();  // destroyed after the job: nothing may touch it later
    QTest::qWait(50);
}

// The dialog destroyed while a job runs (not closed: the program ends some
// other way): the job is asked to stop, its last calls into the dialog are
// still served, and every file is either rewritten whole or untouched.
void JobsWindowTest::destroyedDuringAJobWaitsForTheFileInHand() {
    Window w(ManyPairs(1500));
    QTemporaryDir data;
    const QByteArray original = Utf16File(LongText(300));
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        files.append(data.filePath(QStringLiteral("f%1.lngs").arg(i)));
        WriteBytes(files.last(), original);
        w.dialog->ListAppend(Native(files.last()).toStdU16String());
    }
    BoxDriver driver;
    w.click(ids::kReplaceAll);
    QTRY_VERIFY(w.progress()->value() >= 20);
    w.dialog.reset();
    int untouched = 0;
    for (const QString& file : files) {
        const QByteArray bytes = ReadBytes(file);
        if (bytes == original)
            ++untouched;
        else
            QVERIFY(!bytes.contains(Utf16File(QStringLiteral("简体")).mid(2)));
    }
    QVERIFY2(untouched >= 1, "the job stopped after the file in hand");
    QTest::qWait(50);  // nothing queued for the dialog may run now
}

// A handler that breaks off with an exception must not take the program
// down (Qt cannot carry an exception out of a slot): the same box as a job
// that broke off, and the controls usable again.
void JobsWindowTest::anExceptionInAHandlerShowsTheErrorBox() {
    Window w;
    BoxDriver driver;
    w.dialog->EnableControl(ids::kCompileAll, false);
    w.dialog->RunGuarded([] { throw std::runtime_error("broken"); });
    QTRY_COMPARE(driver.boxes.size(), 1);
    QCOMPARE(driver.boxes.first().text, QString::fromStdU16String(kUnexpectedError));
    QCOMPARE(driver.boxes.first().icon, QMessageBox::Critical);
    QVERIFY(w.enabled(ids::kCompileAll));
}

DZ_WINDOW_TEST_MAIN(JobsWindowTest)
#include "JobsWindowTest.moc"
