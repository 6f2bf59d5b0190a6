// Start-up of the main dialog: the error boxes for missing data files, every
// control against the template tables, the start states, the tab order, and
// the About box reached from the context menu.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "tests/window/WindowTestSupport.h"
#include "window/AboutDlg.h"
#include "window/AppIcon.h"
#include "window/ControlIds.h"
#include "window/DialogTemplate.h"
#include "window/DialogUnits.h"
#include "window/ZUDezevorDlg.h"

using dlgtemplate::Kind;

namespace {
// The exact texts shown when QEL.db or dict.db cannot be read; the tests compare them in full.
const QString kQelMissing = QStringLiteral("无法读取\"QEL.db\"，程序部分功能将无法正常使用。");
const QString kDictMissing = QStringLiteral("无法读取\"dict.db\"，程序部分功能将无法正常使用。");

// Each case's cast result converts to bool, so this is true only when the widget is of the class
// the template kind names.
bool IsKind(QWidget* w, Kind kind) {
    switch (kind) {
        case Kind::GroupBox:
            return qobject_cast<QGroupBox*>(w);
        case Kind::Label:
            return qobject_cast<QLabel*>(w);
        case Kind::CheckBox:
            return qobject_cast<QCheckBox*>(w);
        case Kind::ListBox:
            return qobject_cast<QListWidget*>(w);
        case Kind::PushButton:
            return qobject_cast<QPushButton*>(w);
        case Kind::Edit:
            return qobject_cast<QLineEdit*>(w);
        case Kind::RadioButton:
            return qobject_cast<QRadioButton*>(w);
        case Kind::ProgressBar:
            return qobject_cast<QProgressBar*>(w);
    }
    // Reached only for a Kind value that no case names.
    return false;
}

// QAbstractButton covers push, check and radio buttons alike. A list box or progress bar yields an
// empty string, so its template text has to be empty to match.
QString TextOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return QString();
}

// Dialog units to pixels, rounded half away from zero: 371 units with base 6 over 4 give 556.5,
// which becomes 557.
int Px(int du, int base, int div) { return static_cast<int>(std::lround(double(du) * base / div)); }
}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void missingDataFilesGiveTwoBoxesInOrder();
    void missingDictionaryAloneGivesOneBox();
    void dataFilesBesideTheProgramAreLoaded();
    void everyControlMatchesTheTemplate();
    void startStates();
    void tabVisitsTheControlsInReadingOrder();
    void theDirectionIsRemembered();
    void dialogUnitsFollowTheFont();
    void aboutItemInContextMenuOpensAboutBox();
};

void StartupTest::missingDataFilesGiveTwoBoxesInOrder() {
    QTemporaryDir folder;
    CZUDezevorDlg dialog(folder.path());
    BoxDriver driver;
    // OnInitDialog still reports success when both data files are missing.
    QVERIFY(dialog.OnInitDialog());
    // The driver was made before OnInitDialog, so its timer answers each start-up box while that
    // box runs its own event loop.
    QCOMPARE(driver.boxes.size(), 2);
    QCOMPARE(driver.boxes[0].text, kQelMissing);
    QCOMPARE(driver.boxes[1].text, kDictMissing);
    for (const auto& box : driver.boxes) {
        QCOMPARE(box.caption, QStringLiteral("错误！"));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
    }
    // The tables stay empty rather than partly filled.
    QVERIFY(dialog.charTable().empty());
    QVERIFY(dialog.dictionary().empty());
    // The dialog still opens and works.
    ShowActive(dialog);
    QVERIFY(dialog.isVisible());
}

void StartupTest::missingDictionaryAloneGivesOneBox() {
    QTemporaryDir folder;
    WriteCharacterList(folder.path(), QStringLiteral("你"));
    CZUDezevorDlg dialog(folder.path());
    BoxDriver driver;
    // Only dict.db is missing here, so the QEL.db box must not appear.
    dialog.OnInitDialog();
    QCOMPARE(driver.boxes.size(), 1);
    QCOMPARE(driver.boxes[0].text, kDictMissing);
    QVERIFY(dialog.charTable().Contains(u'你'));
}

void StartupTest::dataFilesBesideTheProgramAreLoaded() {
    QTemporaryDir folder;
    WriteCharacterList(folder.path(), QStringLiteral("你好"));
    WriteDictionary(folder.path(), {QStringLiteral("简体;繁體"), QStringLiteral("a;b")});
    // Started from elsewhere: the program folder, not the current one, holds the data.
    QTemporaryDir elsewhere;
    // The working directory is moved to a folder without data files. It is restored straight after
    // OnInitDialog, before any check can return early, so later tests run with the original one.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    CZUDezevorDlg dialog(folder.path());
    BoxDriver driver;
    dialog.OnInitDialog();
    QDir::setCurrent(previous);
    QVERIFY(driver.boxes.isEmpty());
    QVERIFY(dialog.charTable().Contains(u'好'));
    QCOMPARE(dialog.dictionary().size(), std::size_t(2));
    // Without a folder given, the program folder is the executable's.
    CZUDezevorDlg defaulted;
    // Without a folder argument, the program folder is taken from QCoreApplication.
    QCOMPARE(defaulted.ProgramFolder(), QCoreApplication::applicationDirPath());
}

void StartupTest::everyControlMatchesTheTemplate() {
    // A folder that does not exist, and no OnInitDialog: only the layout set up by the constructor
    // is checked.
    CZUDezevorDlg dialog(QStringLiteral("/nonexistent"));
    const QFontMetrics metrics(dialog.font());
    QCOMPARE(dialog.font().pointSize(), 9);
    // The alphabet's width divided by 26 is twice the average letter width, and +1 then /2 rounds
    // it. For example, a width of 312 gives 312/26 = 12, then 13/2 = 6.
    const int baseX =
        (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) /
        2;
    const int baseY = metrics.height();

    int withId = 0;
    // Each template row is found in the dialog and checked for kind, text and geometry; x and
    // width use base X over 4, and y and height use base Y over 8.
    for (const auto& def : dlgtemplate::MainDialogControls()) {
        const QString text = QString::fromUtf16(def.text);
        QWidget* w = nullptr;
        // Controls with an id are found by that id and must carry it both as their object name and
        // as the ctrlId property. Controls without one must have no object name; the last such
        // child with matching text and kind is taken.
        if (def.id != dlgtemplate::kNoId) {
            ++withId;
            w = dialog.Control(def.id);
            QVERIFY2(w, qPrintable(QString::number(def.id)));
            QCOMPARE(w->objectName(), QString::number(def.id));
            QCOMPARE(w->property("ctrlId").toInt(), def.id);
        } else {
            // Captions and group frames are found by their text.
            for (QWidget* child : dialog.findChildren<QWidget*>())
                if (child->objectName().isEmpty() && TextOf(child) == text && IsKind(child, def.kind)) w = child;
            QVERIFY2(w, qPrintable(text));
        }
        QVERIFY2(IsKind(w, def.kind), qPrintable(text));
        QCOMPARE(TextOf(w), text);
        const QRect g = w->geometry();
        QCOMPARE(g.x(), Px(def.x, baseX, 4));
        QCOMPARE(g.y(), Px(def.y, baseY, 8));
        // The status line ends above the row below it (its template height reaches into it).
        if (def.id == ids::kStatus)
            QVERIFY(g.height() <= Px(def.cy, baseY, 8));
        else
            QCOMPARE(g.height(), Px(def.cy, baseY, 8));
        // Check boxes and radio buttons may grow into free space to show their text.
        if (def.kind == Kind::CheckBox || def.kind == Kind::RadioButton)
            QVERIFY(g.width() >= Px(def.cx, baseX, 4));
        else
            QCOMPARE(g.width(), Px(def.cx, baseX, 4));
        // No push button may be the default or auto-default, so Enter in an edit never presses
        // one.
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            QVERIFY(!button->autoDefault());
            QVERIFY(!button->isDefault());
        }
    }
    // Counts only the template rows that have an id; the loop below then requires each id from
    // 1001 to 1024 to exist.
    QCOMPARE(withId, 24);  // 1001 ... 1024
    for (int id = 1001; id <= 1024; ++id) QVERIFY(dialog.Control(id));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("DADezura"));
    // The window is 371 by 174 dialog units; with bases 6 and 12 that is 557 by 261 pixels.
    QCOMPARE(dialog.size(), QSize(Px(371, baseX, 4), Px(174, baseY, 8)));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!dialog.windowIcon().isNull());
    // The icon must give a pixmap at each of the three common sizes.
    for (int size : {16, 32, 48}) QVERIFY(!dialog.windowIcon().pixmap(size, size).isNull());
}

void StartupTest::startStates() {
    QTemporaryDir folder;
    CZUDezevorDlg dialog(folder.path());
    BoxDriver driver;
    dialog.OnInitDialog();
    ShowActive(dialog);
    // Casts without checking, so every id passed here must be a button.
    auto checked = [&](int id) { return static_cast<QAbstractButton*>(dialog.Control(id))->isChecked(); };
    QVERIFY(checked(ids::kAutoName));
    QVERIFY(checked(ids::kSimpToTrad));
    QVERIFY(!checked(ids::kTradToSimp));
    QVERIFY(!checked(ids::kVorrin));
    QVERIFY(!checked(ids::kOskelt));
    QVERIFY(checked(ids::kAlignedMerge));  // first start: the merge that keeps every translation
    QVERIFY(!dialog.Control(ids::kMergedName)->isEnabled());
    QVERIFY(!dialog.Control(ids::kReviewMerge)->isEnabled());  // no merge to review yet
    QVERIFY(!dialog.Control(ids::kOskelt)->isVisible());
    for (int id : {ids::kCompileAll, ids::kWorkList, ids::kSaveProject, ids::kLoadProject, ids::kReplaceAll,
                   ids::kSourcePath, ids::kMerge, ids::kVorrin})
        QVERIFY(dialog.Control(id)->isEnabled());
    QCOMPARE(Entries(dialog).size(), 0);
    QCOMPARE(static_cast<QLabel*>(dialog.Control(ids::kStatus))->text(), QString());
    QCOMPARE(static_cast<QLabel*>(dialog.Control(ids::kMergeStatus))->text(), QString());
    auto* bar = static_cast<QProgressBar*>(dialog.Control(ids::kProgress));
    // The progress bar starts at its minimum, so no job shows progress.
    QCOMPARE(bar->value(), bar->minimum());
    for (int id : {ids::kSourcePath, ids::kTranslationPath, ids::kDifferencePath, ids::kMergedName})
        QCOMPARE(static_cast<QLineEdit*>(dialog.Control(id))->text(), QString());
    // The focus starts where Enter starts no job.
    QCOMPARE(dialog.focusWidget(), dialog.Control(ids::kWorkList));
}

void StartupTest::tabVisitsTheControlsInReadingOrder() {
    QTemporaryDir folder;
    CZUDezevorDlg dialog(folder.path());
    BoxDriver driver;
    dialog.OnInitDialog();
    ShowActive(dialog);
    // The walk starts at kLongestMatch so that the expected list can begin and end with a known
    // stop.
    dialog.Control(ids::kLongestMatch)->setFocus();
    QList<int> visited{dialog.focusWidget()->property("ctrlId").toInt()};
    // 18 Tab presses give 19 stops. kLongestMatch comes back at stop 18, which shows that the
    // cycle holds exactly 17 controls and wraps around.
    for (int i = 0; i < 18; ++i) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        visited.append(dialog.focusWidget()->property("ctrlId").toInt());
    }
    // As the eye reads the window: the left group's title line, its rows top
    // to bottom, each left to right, then the merge panel. The checked
    // direction is a Tab stop; the merged name and 审阅 are disabled at start-up.
    const QList<int> expected{ids::kLongestMatch,      ids::kVorrin,         ids::kWorkList,
                              ids::kCompileAll,        ids::kLoadProject,    ids::kSaveProject,
                              ids::kReplaceAll,        ids::kSimpToTrad,     ids::kSourcePath,
                              ids::kBrowseSource,      ids::kTranslationPath, ids::kBrowseTranslation,
                              ids::kDifferencePath,    ids::kBrowseDifference, ids::kAutoName,
                              ids::kAlignedMerge,      ids::kMerge,          ids::kLongestMatch,
                              ids::kVorrin};
    // Only the checked direction button is in the list; kTradToSimp is reached with the arrow
    // keys, not with Tab.
    QCOMPARE(visited, expected);
}

void StartupTest::theDirectionIsRemembered() {
    {
        // The first window clears settings, so it starts with the default direction; the click
        // then stores the other one.
        TestWindow w;
        QVERIFY(static_cast<QRadioButton*>(w.dialog->Control(ids::kSimpToTrad))->isChecked());
        w.click(ids::kTradToSimp);
    }
    {
        // keepSettings is true, so this window reads the direction chosen by the previous window
        // and switches it back for the third.
        TestWindow w({QStringLiteral("a;b")}, true);
        QVERIFY(static_cast<QRadioButton*>(w.dialog->Control(ids::kTradToSimp))->isChecked());
        w.click(ids::kSimpToTrad);
    }
    TestWindow w({QStringLiteral("a;b")}, true);
    QVERIFY(static_cast<QRadioButton*>(w.dialog->Control(ids::kSimpToTrad))->isChecked());
}

void StartupTest::dialogUnitsFollowTheFont() {
    const DialogBaseUnits units{6, 12};
    // 371 × 6 / 4 = 556.5 → 557 and 174 × 12 / 8 = 261.
    QCOMPARE(DialogUnitsToPixels(units, 371, 174), QSize(557, 261));
    // 12 × 6 / 4 = 18, 165 × 12 / 8 = 247.5 → 248, 228 × 6 / 4 = 342 and 7 × 12 / 8 = 10.5 → 11.
    QCOMPARE(DialogUnitsToPixels(units, 12, 165, 228, 7), QRect(18, 248, 342, 11));
    QFont big = QApplication::font();
    big.setPointSize(18);
    QFont small = big;
    small.setPointSize(9);
    // A larger point size must give larger base units on both axes, so the layout grows with the
    // font.
    QVERIFY(BaseUnitsOf(big).x > BaseUnitsOf(small).x);
    QVERIFY(BaseUnitsOf(big).y > BaseUnitsOf(small).y);
}

void StartupTest::aboutItemInContextMenuOpensAboutBox() {
    QTemporaryDir folder;
    CZUDezevorDlg dialog(folder.path());
    BoxDriver driver;
    dialog.OnInitDialog();
    ShowActive(dialog);

    QStringList menuTexts;
    QString aboutTitle;
    QSize aboutSize;
    // The outer watcher waits for the context menu and ignores any other modal widget until one
    // appears.
    OnNextModal([&](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu) return false;
        for (QAction* action : menu->actions())
            menuTexts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        // The About box watcher is set up before the action is triggered, so it is already polling
        // when the box appears, even if the trigger returns only after the box has closed.
        OnNextModal([&](QWidget* modal) {
            auto* about = qobject_cast<CAboutDlg*>(modal);
            if (!about) return false;
            aboutTitle = about->windowTitle();
            aboutSize = about->size();
            QTest::keyClick(about, Qt::Key_Escape);
            return true;
        });
        // The action is looked up by its object name, not its text; closing the menu afterwards
        // lets the outer watcher stop.
        menu->findChild<QAction*>(QStringLiteral("aboutAction"))->trigger();
        menu->close();
        return true;
    });
    // A right click on the dialog's background, away from every control.
    const QPoint background(dialog.width() - 3, dialog.height() - 3);
    // A mouse-reason event sent directly to the dialog at a point 3 pixels inside its lower right
    // corner.
    QContextMenuEvent event(QContextMenuEvent::Mouse, background, dialog.mapToGlobal(background));
    QApplication::sendEvent(&dialog, &event);

    // The About item must come last, just after a separator, which is recorded as "-".
    QVERIFY(menuTexts.size() >= 2);
    QCOMPARE(menuTexts.at(menuTexts.size() - 2), QStringLiteral("-"));
    QCOMPARE(menuTexts.last(), QStringLiteral("关于 DADezura(&A)..."));
    QTRY_COMPARE(aboutTitle, QStringLiteral("关于 DADezura"));
    const DialogBaseUnits units = BaseUnitsOf(dialog.font());
    // The About box's size is 170 by 62 dialog units, in the main dialog's font.
    QCOMPARE(aboutSize, DialogUnitsToPixels(units, 170, 62));
    // Back to the main dialog, unchanged.
    QVERIFY(dialog.isVisible());
    // Only the two start-up boxes from the empty folder were seen; the menu and the About box
    // added none.
    QVERIFY(driver.boxes.size() == 2);
}

DZ_WINDOW_TEST_MAIN(StartupTest)
#include "StartupTest.moc"
