#include "window/ZUDezevorDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <vector>

#include "compile/CompileJob.h"
#include "job/JobJournal.h"
#include "worklist/WorkList.h"
#include "merge/CompareAndMerge.h"
#include "merge/MergePanel.h"
#include "system/DataFolders.h"
#include "system/Paths.h"
#include "vocab/DictionaryCheckText.h"
#include "vocab/ReplaceVocabularyJob.h"
#include "window/AboutDlg.h"
#include "window/AppIcon.h"
#include "window/AppSettings.h"
#include "window/AppSetup.h"
#include "window/ControlIds.h"
#include "window/DialogTemplate.h"
#include "window/DialogUnits.h"
#include "window/DictionaryCheckDlg.h"
#include "window/FreedMemory.h"
#include "window/GlyphDlg.h"
#include "window/MergeReviewDlg.h"
#include "window/OnScreen.h"
#include "window/PreviewDlg.h"
#include "window/ProjectMenu.h"
#include "window/Session.h"
#include "window/StatusLabel.h"
#include "window/SystemMenu.h"
#include "window/UndoLastJob.h"
#include "window/WorkListBox.h"

// Where the data files were read from; shown with
// QT_LOGGING_RULES="dadezura.startup.info=true".
Q_LOGGING_CATEGORY(lcStartup, "dadezura.startup", QtWarningMsg)

namespace {
const std::u16string kMissingCharacterList = u"无法读取\"QEL.db\"，程序部分功能将无法正常使用。";
const std::u16string kMissingDictionary = u"无法读取\"dict.db\"，程序部分功能将无法正常使用。";
const std::u16string kErrorCaption = u"错误！";
const std::u16string kClosingAfterFile = u"正在完成当前文件，随后关闭……";
const std::u16string kStopAndCloseQuestion = u"任务正在进行。是否在当前文件完成后停止任务并关闭？";
const std::u16string kStopAndCloseCaption = u"关闭";
const std::u16string kReadingDataFiles = u"正在读取数据文件……";
const std::u16string kJobWaitsForDataFiles = u"正在读取数据文件，读取完毕后开始……";
const QString kTriedPlaces = QStringLiteral("已查找以下位置：");
// Paths named on the command line where nothing is.
const std::u16string kNamedPathsMissing = u"以下路径不存在，未加入工作列表：";
const std::u16string kNamedPathsTooShort = u"以下路径不足 6 个字符（如磁盘的根目录），不会遍历，未加入工作列表：";

QWidget* MakeControl(const dlgtemplate::ControlDef& def, QWidget* parent) {
    using dlgtemplate::Kind;
    const QString text = QString::fromUtf16(def.text);
    switch (def.kind) {
        case Kind::GroupBox:
            return new QGroupBox(text, parent);
        case Kind::Label: {
            // The status lines break after punctuation and show all they can.
            if (def.id == ids::kStatus || def.id == ids::kMergeStatus) return new CStatusLabel(parent);
            auto* label = new QLabel(text, parent);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            return label;
        }
        case Kind::CheckBox:
            return new QCheckBox(text, parent);
        case Kind::ListBox:
            return new CWorkListBox(parent);
        case Kind::PushButton: {
            auto* button = new QPushButton(text, parent);
            // Enter closes the dialog unless the focus is on a push button:
            // no button may take Enter for itself as a default one.
            button->setAutoDefault(false);
            button->setDefault(false);
            return button;
        }
        case Kind::Edit: {
            auto* edit = new QLineEdit(text, parent);
            // Dropped files change nothing in the edits.
            edit->setAcceptDrops(false);
            return edit;
        }
        case Kind::RadioButton: {
            auto* radio = new QRadioButton(text, parent);
            // The checked one of the pair is a Tab stop; the arrow keys move within the pair.
            radio->setFocusPolicy(Qt::StrongFocus);
            return radio;
        }
        case Kind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setTextVisible(false);
            bar->setRange(0, 1);
            bar->setValue(0);
            return bar;
        }
    }
    return nullptr;
}
}  // namespace

CZUDezevorDlg::CZUDezevorDlg(const QString& programFolder, QWidget* parent)
    : QDialog(parent),
      m_programFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder) {
    setWindowTitle(QString::fromUtf16(dlgtemplate::kMainCaption));
    // Title bar, system menu and minimise box; no maximise box, not resizable.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowIcon(AppIcon());
    CreateControls();
    ConnectHandlers();
    qApp->installEventFilter(this);
    // Every dialog, this one included, stays on its screen as it is shown.
    KeepDialogsOnScreen();
}

CZUDezevorDlg::~CZUDezevorDlg() {
    qApp->removeEventFilter(this);
    // The reading thread writes into the loader: it ends before the loader goes.
    m_dataFiles.Wait();
    // Normally the dialog closes only after the job has ended. If it is
    // destroyed some other way, the job must still end before the members it
    // reads go away.
    m_jobs.Shutdown();
}

void CZUDezevorDlg::CreateControls() {
    QFont dialogFont = QApplication::font();
    dialogFont.setPointSize(dlgtemplate::kDialogFontPointSize);
    // On a screen too small for the dialog at this scale (a 1,280-px screen
    // at 200 %), the font shrinks until the whole dialog is on the screen.
    if (const QScreen* where = screen()) {
        constexpr int kFrameWidth = 16, kFrameHeight = 48;  // what the window manager adds around the dialog
        const QSize room = where->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
        dialogFont = FontFitting(dialogFont, dlgtemplate::kMainDialogSize.cx, dlgtemplate::kMainDialogSize.cy, room);
    }
    setFont(dialogFont);
    const DialogBaseUnits units = BaseUnitsOf(dialogFont);
    setFixedSize(DialogUnitsToPixels(units, dlgtemplate::kMainDialogSize.cx, dlgtemplate::kMainDialogSize.cy));

    std::vector<QWidget*> groups;
    for (const dlgtemplate::ControlDef& def : dlgtemplate::MainDialogControls()) {
        QWidget* control = MakeControl(def, this);
        control->setGeometry(DialogUnitsToPixels(units, def.x, def.y, def.cx, def.cy));
        if (def.hidden) control->hide();
        if (def.id != dlgtemplate::kNoId) {
            control->setObjectName(QString::number(def.id));
            control->setProperty("ctrlId", def.id);
            m_controls.insert(def.id, control);
        }
        if (def.kind == dlgtemplate::Kind::GroupBox) groups.push_back(control);
    }
    // The group frames are drawn behind the controls that stand on them.
    for (QWidget* group : groups) group->lower();
    WidenClippedLabels();

    m_workList = static_cast<CWorkListBox*>(m_controls.value(ids::kWorkList));
    m_status = static_cast<QLabel*>(m_controls.value(ids::kStatus));
    m_mergeStatus = static_cast<QLabel*>(m_controls.value(ids::kMergeStatus));
    m_progress = static_cast<QProgressBar*>(m_controls.value(ids::kProgress));
    // The status line ends above the row below it, with a pixel between.
    for (QWidget* other : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect own = m_status->geometry();
        const QRect r = other->geometry();
        if (other == m_status || qobject_cast<QGroupBox*>(other) || other->isHidden()) continue;
        const bool sameColumn = r.left() < own.right() && r.right() > own.left();
        if (sameColumn && r.top() > own.top() && r.top() <= own.bottom() + 1)
            m_status->resize(own.width(), r.top() - own.top() - 1);
    }

    const auto order = dlgtemplate::MainDialogTabOrder();
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(Control(order[i - 1]), Control(order[i]));
}

void CZUDezevorDlg::ConnectHandlers() {
    auto button = [this](int id) { return static_cast<QAbstractButton*>(Control(id)); };
    // Every handler that runs core code goes through RunGuarded.
    auto guarded = [this](std::function<void()> action) {
        return [this, action = std::move(action)] { RunGuarded(action); };
    };
    m_workList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_workList, &QWidget::customContextMenuRequested, this, &CZUDezevorDlg::ShowWorkListMenu);
    connect(button(ids::kCompileAll), &QAbstractButton::clicked, this, [this] { StartJob(Job::Compile); });
    connect(button(ids::kReplaceAll), &QAbstractButton::clicked, this, [this] { StartJob(Job::ReplaceVocabulary); });
    // project.ini in the current folder; a file written or read is remembered with the others.
    const auto currentProject = [] { return QDir::current().absoluteFilePath(QStringLiteral("project.ini")); };
    connect(button(ids::kSaveProject), &QAbstractButton::clicked, this, guarded([this, currentProject] {
                if (SaveProject(*this)) RememberProject(currentProject());
            }));
    connect(button(ids::kLoadProject), &QAbstractButton::clicked, this, guarded([this, currentProject] {
                if (LoadProject(*this)) RememberProject(currentProject());
            }));
    connect(button(ids::kBrowseSource), &QAbstractButton::clicked, this,
            guarded([this] { BrowseInto(ids::kSourcePath); }));
    connect(button(ids::kBrowseTranslation), &QAbstractButton::clicked, this,
            guarded([this] { BrowseInto(ids::kTranslationPath); }));
    connect(button(ids::kBrowseDifference), &QAbstractButton::clicked, this,
            guarded([this] { BrowseInto(ids::kDifferencePath); }));
    connect(button(ids::kAutoName), &QAbstractButton::clicked, this, guarded([this] { OnAutoNameClicked(); }));
    connect(button(ids::kAlignedMerge), &QAbstractButton::clicked, this,
            [](bool checked) { AppSettings().setValue(QLatin1String(settingskey::kAlignedMerge), checked); });
    connect(button(ids::kTradToSimp), &QAbstractButton::toggled, this,
            [](bool checked) { AppSettings().setValue(QLatin1String(settingskey::kTradToSimp), checked); });
    connect(button(ids::kLongestMatch), &QAbstractButton::clicked, this,
            [](bool checked) { AppSettings().setValue(QLatin1String(settingskey::kLongestMatch), checked); });
    connect(button(ids::kMerge), &QAbstractButton::clicked, this, guarded([this] { OnMergeClicked(); }));
    connect(button(ids::kReviewMerge), &QAbstractButton::clicked, this, guarded([this] { ShowMergeReview(); }));
    connect(static_cast<QLineEdit*>(Control(ids::kDifferencePath)), &QLineEdit::textChanged, this,
            guarded([this] { OnDifferencePathChanged(); }));
    connect(m_workList, &CWorkListBox::PathsDropped, this,
            [this](const QStringList& paths) { RunGuarded([&] { OnPathsDropped(paths); }); });
}

void CZUDezevorDlg::WidenClippedLabels() {
    // A check box or radio button whose text does not fit its template width
    // in this font may grow to the right into free space, never over another
    // control or past the frame of its group.
    const QList<QWidget*> all = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : all) {
        if (!qobject_cast<QCheckBox*>(control) && !qobject_cast<QRadioButton*>(control)) continue;
        const int wanted = control->sizeHint().width();
        if (wanted <= control->width()) continue;
        const QRect own = control->geometry();
        int limit = width();
        for (QWidget* other : all) {
            if (other == control || other->isHidden()) continue;
            const QRect r = other->geometry();
            if (qobject_cast<QGroupBox*>(other)) {
                if (r.contains(own)) limit = std::min(limit, r.right());
                continue;
            }
            const bool sameRow = r.top() < own.bottom() && r.bottom() > own.top();
            if (sameRow && r.left() >= own.right()) limit = std::min(limit, r.left() - 1);
        }
        control->resize(std::max(own.width(), std::min(wanted, limit - own.left())), own.height());
    }
}

QWidget* CZUDezevorDlg::Control(int id) const { return m_controls.value(id, nullptr); }

bool CZUDezevorDlg::OnInitDialog(DataFiles how) {
    systemmenu::AppendAboutItem(*this);
    // Every job that replaces a file keeps its old version here.
    SetJobJournal(WindowJournal());

    CheckButton(ids::kAutoName, 1);
    // The direction is remembered like the other options: a translator
    // working 繁->简 never converts the wrong way after a restart.
    const bool tradToSimp = AppSettings().value(QLatin1String(settingskey::kTradToSimp), false).toBool();
    CheckButton(tradToSimp ? ids::kTradToSimp : ids::kSimpToTrad, 1);
    EnableControl(ids::kMergedName, IsChecked(ids::kAutoName) != 1);
    // The one choice of the panel that outlives a run: the translator picks a
    // merge mode once, not before every merge. The first start offers the
    // merge that keeps every translation it can.
    CheckButton(ids::kAlignedMerge,
                AppSettings().value(QLatin1String(settingskey::kAlignedMerge), true).toBool() ? 1 : 0);
    EnableControl(ids::kReviewMerge, false);
    CheckButton(ids::kLongestMatch,
                AppSettings().value(QLatin1String(settingskey::kLongestMatch), false).toBool() ? 1 : 0);

    // The work list and the merge panel's paths of the last session.
    RunGuarded([this] { RestoreSession(*this); });

    // The focus starts on the work list, where a key starts no job.
    m_workList->setFocus();

    // A dictionary of a million pairs takes seconds to read: the window does
    // not wait for it.
    SetStatusText(kReadingDataFiles);
    m_dataFiles.Start(QDir::toNativeSeparators(m_programFolder).toStdU16String(), this, [this] { OnDataFilesRead(); });
    if (how == DataFiles::Wait) {
        m_dataFiles.Wait();
        OnDataFilesRead();
    }
    return true;
}

void CZUDezevorDlg::OnDataFilesRead() {
    if (m_dataLoaded) return;  // taken in already (a start-up that waited)
    m_dataFiles.Wait();
    m_dataLoaded = true;
    LoadedDataFiles& loaded = m_dataFiles.Loaded();
    m_charTable = std::move(loaded.charTable);
    m_dictionary = std::move(loaded.dictionary);
    if (loaded.characterList.read) m_characterListPath = QString::fromStdU16String(loaded.characterList.path);
    if (loaded.dictionaryFile.read) m_dictionaryPath = QString::fromStdU16String(loaded.dictionaryFile.path);
    if (m_status->text() == QString::fromStdU16String(kReadingDataFiles)) SetStatusText({});
    // Lines of dict.db that are no pair would otherwise vanish without a word.
    if (const std::u16string ignored = IgnoredLinesStatus(m_dictionary.m_ignoredLines); !ignored.empty())
        SetStatusText(ignored);
    TellDataFile(QStringLiteral("QEL.db"), loaded.characterList, kMissingCharacterList);
    TellDataFile(QStringLiteral("dict.db"), loaded.dictionaryFile, kMissingDictionary);
    if (m_jobAfterLoading) {
        const Job job = *m_jobAfterLoading;
        m_jobAfterLoading.reset();
        StartJob(job);
    }
}

void CZUDezevorDlg::TellDataFile(const QString& name, const DataFileRead& file, const std::u16string& missingText) {
    if (file.read) {
        qCInfo(lcStartup).noquote() << name << "read from" << QString::fromStdU16String(file.path);
        return;
    }
    QStringList tried;
    for (const std::u16string& place : file.places) tried.append(QString::fromStdU16String(place));
    qCWarning(lcStartup).noquote() << name << "not read; places tried:" << tried.join(QStringLiteral(", "));
    ShowMessageBox(missingText, kErrorCaption, MsgButtons::Ok, MsgIcon::None,
                   (kTriedPlaces + u'\n' + tried.join(u'\n')).toStdU16String());
}

// ---- The work list ----

void CZUDezevorDlg::OnPathsDropped(const QStringList& paths) {
    const std::vector<WalkProblem> problems = AddDroppedItems(paths);
    if (!problems.empty())
        ShowMessageBox(WalkProblemsText(problems), worklisttext::kWalkProblemsCaption, MsgButtons::Ok,
                       MsgIcon::Warning);
}

std::vector<WalkProblem> CZUDezevorDlg::AddDroppedItems(const QStringList& paths) {
    // A project file in the drop is opened (the first one), which replaces
    // the list; the rest of the drop is added to what it loaded.
    std::vector<std::u16string> dropped;
    dropped.reserve(paths.size());
    bool projectOpened = false;
    for (const QString& path : paths) {
        if (IsProjectFile(path)) {
            if (!projectOpened) projectOpened = OpenProject(*this, path);
            continue;
        }
        dropped.push_back(QDir::toNativeSeparators(path).toStdU16String());
    }
    return AddDroppedPaths(*this, dropped);
}

void CZUDezevorDlg::AddNamedPaths(const NamedPaths& named) {
    // The list of the last session stays: the named files join it, as they
    // would join it if dropped on the window. A project file among them
    // replaces it, as its drop does.
    QStringList paths;
    bool opensProject = false;
    for (const std::u16string& path : named.present) {
        paths.append(QString::fromStdU16String(path));
        opensProject = opensProject || IsProjectFile(paths.back());
    }
    const int before = ListCount();
    const std::vector<WalkProblem> problems = AddDroppedItems(paths);
    if (!opensProject) ShowNamedEntries(before, named.present);

    // Named on purpose, a path the drop would pass over without a word is
    // said to be passed over.
    std::vector<std::u16string> tooShort;
    for (const std::u16string& path : named.present)
        if (TooShortForWorkList(path)) tooShort.push_back(path);
    std::u16string text;
    const auto say = [&text](const std::u16string& header, const std::vector<std::u16string>& paths) {
        if (paths.empty()) return;
        text += (text.empty() ? u"" : u"\r\n\r\n") + header;
        for (const std::u16string& path : paths) text += u"\r\n" + path;
    };
    say(kNamedPathsMissing, named.missing);
    say(kNamedPathsTooShort, tooShort);
    if (!problems.empty()) text += (text.empty() ? u"" : u"\r\n\r\n") + WalkProblemsText(problems);
    if (!text.empty()) ShowMessageBox(text, worklisttext::kWalkProblemsCaption, MsgButtons::Ok, MsgIcon::Warning);
}

void CZUDezevorDlg::ShowNamedEntries(int firstNew, const std::vector<std::u16string>& paths) {
    const int count = ListCount();
    int row = firstNew < count ? firstNew : -1;
    // Named again, a file already on the list is shown where it is.
    const Qt::CaseSensitivity cs = kFileNamesIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto isOrIsBelow = [cs](const QString& entry, const QString& named) {
        if (entry.compare(named, cs) == 0) return true;
        return entry.size() > named.size() && entry.startsWith(named, cs) &&
               IsPathSeparator(entry.at(named.size()).unicode());
    };
    for (int i = 0; row < 0 && i < count; ++i) {
        const QString entry = QString::fromStdU16String(ListText(i));
        for (const std::u16string& path : paths) {
            if (isOrIsBelow(entry, QString::fromStdU16String(path))) {
                row = i;
                break;
            }
        }
    }
    if (row < 0) return;
    ListSelect(row);
    m_workList->scrollToItem(m_workList->item(row), QAbstractItemView::PositionAtTop);
}

bool CZUDezevorDlg::eventFilter(QObject* watched, QEvent* event) {
    // The Delete key is taken from the dialog as a whole, whichever control
    // has the focus: the edits never see it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            if (m_workList->isEnabled()) RunGuarded([this] { DeleteSelectedEntry(*this); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Keys and closing ----

void CZUDezevorDlg::keyPressEvent(QKeyEvent* event) {
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // The focus was parked on the dialog when a job disabled its control:
        // a key meant for that button closes nothing.
        if (focusWidget() == this && m_focusBeforeDisable) return;
        // Enter on a push button presses it; anywhere else it does nothing
        // (a translator confirming an edit or an entry never meant to quit).
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            if (button->isEnabled()) button->click();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape closes the dialog (asking first while a job runs)
}

void CZUDezevorDlg::done(int result) {
    // However the window closes (Escape and Enter included), the work list
    // and the merge panel's paths are there at the next start.
    if (m_jobs.Running()) {
        if (m_jobs.CloseWanted()) return;  // asked already; the window closes when the job ends
        // The user chooses: the job goes on, or it stops after the file in
        // hand and the window closes once its end-of-job box (which names the
        // files left undone) has been seen.
        if (ShowMessageBox(kStopAndCloseQuestion, kStopAndCloseCaption, MsgButtons::YesNo, MsgIcon::Warning) !=
            MsgResult::Yes)
            return;
        if (!m_jobs.Running()) {  // it ended while the question was open
            QDialog::done(result);
            return;
        }
        // The window stays until the job has finished the file in hand; a
        // file rewritten in place is never cut off.
        m_jobs.CloseWhenEnded([this, result] {
            RunGuarded([this] { SaveSession(*this); });
            QDialog::done(result);
        });
        m_status->setText(QString::fromStdU16String(kClosingAfterFile));
        return;
    }
    RunGuarded([this] { SaveSession(*this); });
    QDialog::done(result);
}

// ---- The jobs ----

std::vector<std::u16string> CZUDezevorDlg::WorkListFiles() {
    std::vector<std::u16string> files;
    const int count = ListCount();
    files.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) files.push_back(ListText(i));
    return files;
}

void CZUDezevorDlg::StartJob(Job job) {
    if (m_jobs.Running()) return;
    if (job == Job::GlyphCount || job == Job::Preview) m_statusBeforeCount = m_status->text();
    if (!m_dataLoaded) {
        // The job needs the character list or the dictionary: it starts once
        // they are read, and nothing else can start meanwhile.
        EnableJobControls(false);
        m_jobAfterLoading = job;
        SetStatusText(kJobWaitsForDataFiles);
        return;
    }
    // Disabled here, before the worker exists, so a double click cannot
    // start a second job, and the options read below stay as they were read.
    EnableJobControls(false);
    std::function<void()> work;
    switch (job) {
        case Job::Compile: {
            CompileRequest request;
            request.files = WorkListFiles();
            request.options.vorrin = IsChecked(ids::kVorrin) == 1;
            request.options.oskelt = IsChecked(ids::kOskelt) == 1;
            work = [this, request = std::move(request)] { CompileJob(request, m_charTable, m_jobContext); };
            break;
        }
        case Job::ReplaceVocabulary: {
            work = [this, request = ReplaceRequestFromControls()] {
                ReplaceVocabularyJob(request, m_dictionary, m_jobContext);
            };
            break;
        }
        case Job::Preview: {
            m_previewRequest = ReplaceRequestFromControls();
            work = [this, request = m_previewRequest] {
                PreviewOptions options;
                options.maxTerms = kPreviewTerms;
                options.maxExcerpts = kPreviewExcerpts;
                m_preview = ReplacePreviewJob(request, m_dictionary, m_jobContext, options);
            };
            break;
        }
        case Job::GlyphCount: {
            GlyphCountRequest request;
            request.files = WorkListFiles();
            request.vorrin = IsChecked(ids::kVorrin) == 1;
            work = [this, request = std::move(request)] {
                m_glyphReport = GlyphJob(request, m_charTable, m_jobContext);
            };
            break;
        }
    }
    m_jobs.Start(std::move(work), [this, job](bool aborted) { OnJobEnded(job, aborted); });
}

ReplaceRequest CZUDezevorDlg::ReplaceRequestFromControls() {
    // Direction and mode are read once, here: changing them during the job
    // changes nothing.
    ReplaceRequest request;
    request.files = WorkListFiles();
    request.direction = IsChecked(ids::kSimpToTrad) == 1 ? ReplaceDirection::SimplifiedToTraditional
                                                         : ReplaceDirection::TraditionalToSimplified;
    request.mode = IsChecked(ids::kLongestMatch) == 1 ? ReplaceMode::LongestMatch : ReplaceMode::Classic;
    return request;
}

void CZUDezevorDlg::StartReplace(const ReplaceRequest& request) {
    if (m_jobs.Running()) return;
    EnableJobControls(false);
    m_jobs.Start([this, request] { ReplaceVocabularyJob(request, m_dictionary, m_jobContext); },
                 [this](bool aborted) { OnJobEnded(Job::ReplaceVocabulary, aborted); });
}

void CZUDezevorDlg::OnJobEnded(Job job, bool aborted) {
    ReturnFreedMemory();
    if (m_reloadCharacterList) {
        m_reloadCharacterList = false;
        LoadCharacterListFile(CharacterListPath().toStdU16String(), m_charTable);
    }
    if (aborted) ReportUnexpectedError();
    // A close that waited for the job comes next (CJobThread runs it).
    // A count and a preview convert nothing: their dialog shows what they
    // found, and the status line keeps the tally of the last real job.
    const bool shows = (job == Job::GlyphCount || job == Job::Preview) && !aborted && !m_jobs.CloseWanted();
    if (shows) m_status->setText(m_statusBeforeCount);
    if (job == Job::GlyphCount && shows) ShowGlyphReport();
    if (job == Job::Preview && shows) ShowPreview();
}

void CZUDezevorDlg::ShowPreview() {
    auto* dialog = new CPreviewDlg(
        std::move(m_preview), m_previewRequest,
        [this](const ReplaceRequest& request) { RunGuarded([&] { StartReplace(request); }); }, this);
    m_preview = ReplacePreview{};
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // No other job starts while it is open: "替换" runs what it shows.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
}

// ---- The glyph budget ----

QString CZUDezevorDlg::CharacterListPath() const {
    // The list in use is the one read at start-up, wherever it was found.
    if (!m_characterListPath.isEmpty()) return m_characterListPath;
    const QString folder = m_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_programFolder;
    return QDir(folder).filePath(QStringLiteral("QEL.db"));
}

void CZUDezevorDlg::ShowWorkListMenu(const QPoint& pos) {
    QMenu menu(this);
    QAction* count = menu.addAction(QStringLiteral("字符统计…"), this, &CZUDezevorDlg::StartGlyphCount);
    count->setObjectName(QStringLiteral("glyphCountAction"));
    count->setEnabled(!m_jobs.Running() && m_workList->count() > 0);
    QAction* undo = menu.addAction(QString::fromStdU16String(undotext::kMenuItem), this,
                                   [this] { RunGuarded([this] { UndoLastJob(); }); });
    undo->setObjectName(QStringLiteral("undoLastJobAction"));
    undo->setEnabled(!m_jobs.Running());
    QAction* preview = menu.addAction(QString::fromStdU16String(kPreviewItem), this, &CZUDezevorDlg::StartPreview);
    preview->setObjectName(QStringLiteral("previewAction"));
    preview->setEnabled(!m_jobs.Running() && m_workList->count() > 0);
    QAction* check = menu.addAction(QString::fromStdU16String(kCheckDictionaryItem), this,
                                    [this] { RunGuarded([this] { ShowDictionaryCheck(this, m_dictionaryPath); }); });
    check->setObjectName(QStringLiteral("checkDictionaryAction"));
    menu.addSeparator();
    AddProjectItems(menu, *this, !m_jobs.Running());
    menu.exec(m_workList->viewport()->mapToGlobal(pos));
}

void CZUDezevorDlg::ShowGlyphReport() {
    const QString listPath = CharacterListPath();
    auto* dialog = new CGlyphDlg(
        m_jobContext, m_charTable, std::move(m_glyphReport), listPath,
        [this, listPath] {
            // A running job reads the table: it is reloaded once that job has ended.
            if (m_jobs.Running())
                m_reloadCharacterList = true;
            else
                LoadCharacterListFile(listPath.toStdU16String(), m_charTable);
        },
        this);
    m_glyphReport = GlyphReport{};
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void CZUDezevorDlg::ReportUnexpectedError() {
    // The procedure broke off, perhaps without leaving the busy state.
    EnableJobControls(true);
    ShowMessageBox(kUnexpectedError, kUnexpectedErrorCaption, MsgButtons::Ok, MsgIcon::Error);
}

void CZUDezevorDlg::RunGuarded(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        ReportUnexpectedError();
    }
}

// ---- The merge panel ----

void CZUDezevorDlg::OnAutoNameClicked() { EnableControl(ids::kMergedName, IsChecked(ids::kAutoName) != 1); }

void CZUDezevorDlg::OnDifferencePathChanged() {
    if (auto name = SuggestMergedName(GetText(ids::kDifferencePath), IsChecked(ids::kAutoName) == 1))
        SetText(ids::kMergedName, *name);
}

void CZUDezevorDlg::OnMergeClicked() {
    // The four texts unchanged, in the aligned mode when its check box is checked.
    MergeRequest request;
    request.source = GetText(ids::kSourcePath);
    request.translation = GetText(ids::kTranslationPath);
    request.difference = GetText(ids::kDifferencePath);
    request.mergedName = GetText(ids::kMergedName);
    request.mode = IsChecked(ids::kAlignedMerge) == 1 ? MergeMode::Aligned : MergeMode::Greedy;
    // The review of an earlier run must not pass for this one's.
    m_reviewRows.clear();
    EnableControl(ids::kReviewMerge, false);
    MergeReport report;
    report.perLine = true;
    if (CompareAndMerge(request, m_mergeContext, &report) != MergeOutcome::Done) return;
    // Only the rows are kept: the three files' lines go with the report.
    m_reviewRows = ReviewRows(report);
    m_reviewSummary = QString::fromStdU16String(MergeStatusText(request.mode, report.trace));
    EnableControl(ids::kReviewMerge, true);
}

void CZUDezevorDlg::ShowMergeReview() {
    auto* review = new CMergeReviewDlg(m_reviewRows, m_reviewSummary, this);
    review->setAttribute(Qt::WA_DeleteOnClose);
    review->show();
}

void CZUDezevorDlg::BrowseInto(int editId) {
    // The dialog opens in the folder of the path in the edit, else in the
    // last folder a file was chosen from (kept between runs).
    QString start;
    const QString current = QString::fromStdU16String(GetText(editId)).trimmed();
    if (!current.isEmpty()) {
        const QFileInfo info(QDir::fromNativeSeparators(current));
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        if (QFileInfo(folder).isDir()) start = folder;
    }
    if (start.isEmpty()) {
        const QString last = LastBrowseFolder();
        if (!last.isEmpty() && QFileInfo(last).isDir()) start = last;
    }
    QFileDialog dialog(this);
    if (!start.isEmpty()) dialog.setDirectory(start);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, true);
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;
    SetLastBrowseFolder(QFileInfo(chosen.first()).absolutePath());
    SetText(editId, QDir::toNativeSeparators(chosen.first()).toStdU16String());
}

// ---- The About item ----

void CZUDezevorDlg::ShowAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CZUDezevorDlg::contextMenuEvent(QContextMenuEvent* event) {
    // Where the window system offers no menu of our own in the title bar, the
    // dialog's context menu carries the same items.
    QMenu menu(this);
    menu.setSeparatorsCollapsible(false);
    menu.addAction(QStringLiteral("最小化(&N)"), this, &QWidget::showMinimized);
    menu.addAction(QStringLiteral("关闭(&C)"), this, &QWidget::close);
    menu.addSeparator();
    QAction* about = menu.addAction(QString::fromUtf16(dlgtemplate::kAboutItemText), this, &CZUDezevorDlg::ShowAbout);
    about->setObjectName(QStringLiteral("aboutAction"));
    menu.exec(event->globalPos());
}

bool CZUDezevorDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (systemmenu::IsAboutChosen(eventType, message)) {
        ShowAbout();
        *result = 0;
        return true;
    }
    return QDialog::nativeEvent(eventType, message, result);
}
