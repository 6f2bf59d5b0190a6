// What makes the window behave like a native desktop program: the focus
// after a job, boxes that fit the screen, Qt's own texts in Chinese, the
// status line, the browse dialogs' start folder, and where the data files
// are found.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "system/DataFolders.h"
#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/AppSettings.h"
#include "window/AppSetup.h"
#include "window/ControlIds.h"
#include "window/StatusLabel.h"
#include "window/ZUDezevorDlg.h"

namespace {
const QString kQelMissing = QStringLiteral("无法读取\"QEL.db\"，程序部分功能将无法正常使用。");

// A message box shown from the dialog, inspected by `check` while it is up
// and then closed with its first button.
void WithNextBox(const std::function<void(QMessageBox*)>& check) {
    OnNextModal([check](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box) return false;
        check(box);
        box->buttons().first()->click();
        return true;
    });
}

QRect GlobalRect(QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The folder the browse dialog of button `id` opens in; the dialog is cancelled.
QString BrowseStartFolder(TestWindow& w, int id) {
    QString start;
    OnNextModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog) return false;
        start = dialog->directory().absolutePath();
        dialog->reject();
        return true;
    });
    w.click(id);
    return start;
}
}  // namespace

class NativeFeelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void focusWaitsOffTheEditsDuringAJobAndComesBack();
    void longBoxFitsTheScreenAndScrollsItsText();
    void shortBoxIsLeftAsItIs();
    void qtTextsAreChinese();
    void statusLinesBreakAfterPunctuation_data();
    void statusLinesBreakAfterPunctuation();
    void statusLineStaysAboveTheRowBelow();
    void browseStartsInTheEditsFolderElseTheLastOne();
    void lastBrowseFolderOfTheOldStoreIsMovedOverOnce();
    void dataFilesAreFoundInTheInstalledFolder();
    void windowAndCompanionReadTheSameDataFile();
    void missingDataFileBoxNamesThePlacesTried();
};

void NativeFeelTest::initTestCase() {
    // Settings and the user's data folder go to a test location, never the
    // real ones of whoever runs the tests (the data folder only where the
    // system lets it move: XDG_DATA_HOME; the companions started here inherit it).
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("dadezura-tests"));
#ifndef Q_OS_WIN
    static QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
#endif
}

void NativeFeelTest::focusWaitsOffTheEditsDuringAJobAndComesBack() {
    TestWindow w;
    QTemporaryDir data;
    QStringList files;
    for (int i = 0; i < 20; ++i) {
        files.append(data.filePath(QStringLiteral("f%1.lngs").arg(i)));
        WriteBytes(files.last(), Utf16File(QStringLiteral("\"你\"\r\n")));
    }
    DropPaths(*w.dialog, files);
    auto* source = static_cast<QLineEdit*>(w.dialog->Control(ids::kSourcePath));
    source->setText(QStringLiteral("/some/source.lngs"));
    QWidget* compile = w.dialog->Control(ids::kCompileAll);
    compile->setFocus();
    BoxDriver driver;

    QTest::keyClick(compile, Qt::Key_Return);  // presses the button: the job starts
    QVERIFY(w.dialog->JobRunning());
    QWidget* focus = w.dialog->focusWidget();
    QVERIFY(!qobject_cast<QLineEdit*>(focus));
    // Typing and a second Enter change no path and close nothing.
    QTest::keyClick(focus, Qt::Key_X);
    QTest::keyClick(focus, Qt::Key_Return);
    QCOMPARE(source->text(), QStringLiteral("/some/source.lngs"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.dialog->JobRunning(), 20000);
    QVERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialog->focusWidget(), compile);
}

void NativeFeelTest::longBoxFitsTheScreenAndScrollsItsText() {
    TestWindow w;
    // Three thousand characters as the compile lists them, one line of them.
    QString list;
    for (int i = 0; i < 3000; ++i) list.append(QChar(0x4E00 + i));
    const QString text = QStringLiteral("以下字符超出范围：\r\n") + list;
    const QRect screen = w.dialog->screen()->availableGeometry();
    bool checked = false;
    WithNextBox([&](QMessageBox* box) {
        checked = true;
        QCOMPARE(box->text(), text);
        QVERIFY2(screen.contains(GlobalRect(box)),
                 qPrintable(QStringLiteral("%1 x %2").arg(box->width()).arg(box->height())));
        for (QAbstractButton* button : box->buttons()) {
            QVERIFY(button->isVisible());
            QVERIFY(screen.contains(GlobalRect(button)));
        }
        auto* scroller = box->findChild<QScrollArea*>();
        QVERIFY(scroller);
        auto* label = qobject_cast<QLabel*>(scroller->widget());
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(label->wordWrap());
        QVERIFY(label->height() > scroller->viewport()->height());  // it scrolls
        QVERIFY(scroller->height() > box->height() / 2);            // most of the box shows the text
    });
    QCOMPARE(w.dialog->ShowMessageBox(text.toStdU16String(), u"提示", MsgButtons::YesNo, MsgIcon::Information),
             MsgResult::Yes);
    QVERIFY(checked);
}

void NativeFeelTest::shortBoxIsLeftAsItIs() {
    TestWindow w;
    bool checked = false;
    WithNextBox([&](QMessageBox* box) {
        checked = true;
        QVERIFY(!box->findChild<QScrollArea*>());
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label && label->isVisible());
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    });
    w.dialog->ShowMessageBox(u"转换完毕。", u"提示", MsgButtons::Ok, MsgIcon::None);
    QVERIFY(checked);
}

void NativeFeelTest::qtTextsAreChinese() {
    QVERIFY2(InstallQtTranslations(*qApp), "Qt's Chinese translations (qt6-translations-l10n) were not found");
    TestWindow w;
    QStringList buttons;
    WithNextBox([&](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) buttons.append(b->text().remove(QLatin1Char('&')));
    });
    w.dialog->ShowMessageBox(u"问", u"提示", MsgButtons::YesNo, MsgIcon::None);
    buttons.sort();
    QVERIFY2(buttons.join(QLatin1Char(',')).contains(QStringLiteral("是")), qPrintable(buttons.join(QLatin1Char(','))));
    QVERIFY(buttons.join(QLatin1Char(',')).contains(QStringLiteral("否")));
    // Qt's own file dialog speaks Chinese too.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    auto* box = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(box);
    QCOMPARE(box->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).left(2), QStringLiteral("取消"));
}

void NativeFeelTest::statusLinesBreakAfterPunctuation_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("widthInChars");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << QStringLiteral("转换完毕。") << 8 << QStringList{QStringLiteral("转换完毕。")};
    QTest::newRow("after comma") << QStringLiteral("转换中，请稍候……") << 7
                                 << QStringList{QStringLiteral("转换中，"), QStringLiteral("请稍候……")};
    QTest::newRow("no break point") << QStringLiteral("一二三四五六七八") << 5
                                    << QStringList{QStringLiteral("一二三四五"), QStringLiteral("六七八")};
    QTest::newRow("space") << QStringLiteral("ab cd") << 3 << QStringList{QStringLiteral("ab"), QStringLiteral("cd")};
}

void NativeFeelTest::statusLinesBreakAfterPunctuation() {
    QFETCH(QString, text);
    QFETCH(int, widthInChars);
    QFETCH(QStringList, lines);
    QFont font = QApplication::font();
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    // Each character takes the advance of the widest one in the test texts.
    int widest = 0;
    for (QChar ch : text) widest = std::max(widest, metrics.horizontalAdvance(ch));
    const int width = widthInChars * widest;
    const QStringList got = StatusLines(text, metrics, width, 2);
    if (metrics.horizontalAdvance(text) <= width) {
        QCOMPARE(got, QStringList{text});
        return;
    }
    QCOMPARE(got.size(), 2);
    QVERIFY(got[0].size() <= lines[0].size());
    if (lines.size() == 2 && text.contains(QStringLiteral("，"))) QCOMPARE(got, lines);
    for (const QString& line : got) QVERIFY(metrics.horizontalAdvance(line) <= width);
}

void NativeFeelTest::statusLineStaysAboveTheRowBelow() {
    TestWindow w;
    QWidget* status = w.dialog->Control(ids::kStatus);
    for (int id : {ids::kSimpToTrad, ids::kReplaceAll, ids::kTradToSimp}) {
        const QRect below = w.dialog->Control(id)->geometry();
        const QRect own = status->geometry();
        if (below.left() > own.right() || below.right() < own.left()) continue;
        QVERIFY2(own.bottom() < below.top(), qPrintable(QString::number(id)));
    }
    // Two lines of the dialog's font still fit. (Without any font, as on the
    // offscreen platform of the Windows build under Wine, there are no lines
    // to measure: the dialog units then come from a made-up font.)
    if (QFontDatabase::families().isEmpty()) QSKIP("no font on this platform: no line to measure");
    QVERIFY(status->height() >= 2 * QFontMetrics(status->font()).lineSpacing());
}

void NativeFeelTest::browseStartsInTheEditsFolderElseTheLastOne() {
    TestWindow w;
    QTemporaryDir first, second;
    const QString chosen = first.filePath(QStringLiteral("source.lngs"));
    WriteBytes(chosen, Utf16File(QStringLiteral("x")));
    auto browse = [&](QString* startFolder, const QString& pick) {
        OnNextModal([=](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog) return false;
            *startFolder = dialog->directory().absolutePath();
            if (pick.isEmpty()) {
                dialog->reject();
            } else {
                if (auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    nameEdit->setText(pick);
                else
                    dialog->selectFile(pick);
                static_cast<QDialog*>(dialog)->accept();
            }
            return true;
        });
        w.click(ids::kBrowseSource);
    };
    QString start;
    browse(&start, chosen);
    QCOMPARE(w.dialog->GetText(ids::kSourcePath), QDir::toNativeSeparators(chosen).toStdU16String());
    // An empty edit: the folder chosen from last time, even from another edit.
    browse(&start, QString());
    w.dialog->SetText(ids::kTranslationPath, u"");
    start = BrowseStartFolder(w, ids::kBrowseTranslation);
    QCOMPARE(start, QDir(first.path()).absolutePath());
    // A path in the edit: its folder, even where the file does not exist yet.
    w.dialog->SetText(ids::kDifferencePath,
                      QDir::toNativeSeparators(second.filePath(QStringLiteral("new.lngs"))).toStdU16String());
    start = BrowseStartFolder(w, ids::kBrowseDifference);
    QCOMPARE(start, QDir(second.path()).absolutePath());
}

void NativeFeelTest::lastBrowseFolderOfTheOldStoreIsMovedOverOnce() {
    // Earlier versions kept the folder in a store of its own.
    const QString key = QLatin1String(settingskey::kLastBrowseFolder);
    const QVariant kept = AppSettings().value(key);  // the registry on Windows: put back afterwards
    QTemporaryDir old;
    AppSettings().remove(key);
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("dadezura"), QStringLiteral("dadezura"))
        .setValue(key, old.path());

    TestWindow w;
    const QString start = BrowseStartFolder(w, ids::kBrowseSource);
    const QVariant moved = AppSettings().value(key);
    const bool leftInOldStore =
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("dadezura"), QStringLiteral("dadezura"))
            .contains(key);
    if (kept.isValid()) AppSettings().setValue(key, kept);
    QCOMPARE(start, QDir(old.path()).absolutePath());
    QCOMPARE(moved.toString(), old.path());
    QVERIFY(!leftInOldStore);  // so a later choice is never overridden by it
}

void NativeFeelTest::dataFilesAreFoundInTheInstalledFolder() {
    // The layout of an installed copy: bin/ holds the program, share/dadezura the data.
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("share/dadezura")));
    const QString share = root.filePath(QStringLiteral("share/dadezura"));
    WriteCharacterList(share, QStringLiteral("你好"));
    WriteDictionary(share, {QStringLiteral("a;b")});
    // A user's own character list in the data folder wins over the installed one.
    const QString user = QString::fromStdU16String(UserDataFolder());
    if (QFileInfo::exists(user)) QSKIP("the user's own data folder exists, and a test never writes there");
    QVERIFY(QDir().mkpath(user));
    WriteCharacterList(user, QStringLiteral("字"));

    CZUDezevorDlg dialog(root.filePath(QStringLiteral("bin")));
    BoxDriver driver;
    dialog.OnInitDialog();
    QDir(user).removeRecursively();
    QVERIFY(driver.boxes.isEmpty());
    QVERIFY(dialog.charTable().Contains(u'字'));
    QVERIFY(!dialog.charTable().Contains(u'好'));
    QCOMPARE(dialog.dictionary().size(), std::size_t(1));
    QCOMPARE(DataFolders(root.filePath(QStringLiteral("bin"))),
             (QStringList{QDir::cleanPath(root.filePath(QStringLiteral("bin"))), QDir::cleanPath(user),
                          QDir::cleanPath(share)}));
}

void NativeFeelTest::windowAndCompanionReadTheSameDataFile() {
#ifdef Q_OS_WIN
    QSKIP("the user's data folder cannot be moved for another program here; system_tests checks the shared rule");
#else
    // An installed layout whose program folder holds no data: the user's list
    // wins over the installed one for both front ends.
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("share/dadezura")));
    const QString bin = root.filePath(QStringLiteral("bin"));
    const QString share = root.filePath(QStringLiteral("share/dadezura"));
    const QString companion = QDir(bin).filePath(QStringLiteral("dadezura-cli"));
    QVERIFY(QFile::copy(QDir(QString::fromUtf8(DZ_BIN_DIR)).filePath(QStringLiteral("dadezura-cli")), companion));
    WriteCharacterList(share, QStringLiteral("你好"));
    WriteDictionary(share, {QStringLiteral("a;b")});
    const QString user = QString::fromStdU16String(UserDataFolder());
    QVERIFY(QDir().mkpath(user));
    WriteCharacterList(user, QStringLiteral("字"));

    CZUDezevorDlg dialog(bin);
    BoxDriver driver;
    dialog.OnInitDialog();
    QVERIFY(driver.boxes.isEmpty());
    QVERIFY(dialog.charTable().Contains(u'字'));
    QVERIFY(!dialog.charTable().Contains(u'好'));

    // The companion: a character of the user's list compiles, one only the
    // installed list has is out of range (status 3).
    QTemporaryDir texts;
    auto compile = [&](const QString& name, const QString& text) {
        const QString file = texts.filePath(name);
        WriteBytes(file, Utf16File(QStringLiteral("\"") + text + QStringLiteral("\"\r\n")));
        QProcess process;
        process.start(companion, {QStringLiteral("compile"), file});
        process.waitForFinished(60000);
        return process.exitCode();
    };
    const int inUsersList = compile(QStringLiteral("user.lngs"), QStringLiteral("字"));
    const int onlyInInstalledList = compile(QStringLiteral("share.lngs"), QStringLiteral("好"));
    QDir(user).removeRecursively();
    QCOMPARE(inUsersList, 0);
    QCOMPARE(onlyInInstalledList, 3);
#endif
}

void NativeFeelTest::missingDataFileBoxNamesThePlacesTried() {
    QTemporaryDir folder;
    WriteDictionary(folder.path(), {QStringLiteral("a;b")});
    CZUDezevorDlg dialog(folder.path());
    BoxDriver driver;
    dialog.OnInitDialog();
    QCOMPARE(driver.boxes.size(), 1);
    QCOMPARE(driver.boxes[0].text, kQelMissing);  // the text itself stays as it was
    for (const QString& place : DataFolders(folder.path()))
        QVERIFY2(
            driver.boxes[0].detail.contains(QDir::toNativeSeparators(QDir(place).filePath(QStringLiteral("QEL.db")))),
            qPrintable(driver.boxes[0].detail));
}

DZ_WINDOW_TEST_MAIN(NativeFeelTest)
#include "NativeFeelTest.moc"
