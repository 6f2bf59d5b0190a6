#pragma once
// The main dialog (template 102): the work list and the two jobs on the left,
// the merge panel on the right. It implements the dialog operations of its
// own procedures (work list, project file, status); a job gets a request
// built from the controls and a CWindowJobContext. A call from a job's
// worker thread runs on the window's thread while the worker waits for it.
#include <QDialog>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "compile/CharTable.h"
#include "worklist/WorkListStore.h"
#include "job/JobContext.h"
#include "worklist/WorkList.h"
#include "glyph/GlyphCount.h"
#include "merge/MergeReview.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplacePreviewJob.h"
#include "window/CommandLine.h"
#include "window/DataFileLoader.h"
#include "window/JobThread.h"
#include "window/WindowJobContext.h"

// What start-up did (the data files read, the named paths added): shown
// with QT_LOGGING_RULES="dadezura.startup.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

class QLabel;
class QProgressBar;
class CWorkListBox;

// The box shown when core code broke off with an exception (on the worker
// thread or in a handler).
inline const std::u16string kUnexpectedError = u"处理过程中出现意外错误，任务已中止。";
inline const std::u16string kUnexpectedErrorCaption = u"错误";

class CZUDezevorDlg : public QDialog, public WorkListStore {
    Q_OBJECT
public:
    // `programFolder` is the first place QEL.db and dict.db are looked for
    // (then the user's data folder and the installed data folder); empty
    // means the executable's own folder.
    explicit CZUDezevorDlg(const QString& programFolder = QString(), QWidget* parent = nullptr);
    ~CZUDezevorDlg() override;

    // How start-up reads the data files: the program shows its window at
    // once and reads them on a thread of their own (a job started meanwhile
    // waits for them); tests and tools may wait for them instead.
    enum class DataFiles { Wait, InBackground };

    // Start-up: the start states of the controls, then the character list and
    // the dictionary, one error box for each file that cannot be read. Call
    // once, before the dialog is shown.
    bool OnInitDialog(DataFiles how = DataFiles::Wait);
    // True once both data files have been read (or found missing) and taken in.
    bool DataFilesLoaded() const { return m_dataLoaded; }

    // The files and folders named on the command line: put on the work list
    // as a drop of them would be, after the list of the last session, and
    // shown (the first entry they brought, or the entry of a named file that
    // was there already, is selected and scrolled into view). The paths
    // where nothing is are named in the drop's warning box.
    void AddNamedPaths(const NamedPaths& named);

    // The control with a template id (one of ids::k...), or null.
    QWidget* Control(int id) const;

    QString ProgramFolder() const { return m_programFolder; }
    bool JobRunning() const { return m_jobs.Running(); }
    const CharTable& charTable() const { return m_charTable; }
    // The glyph count over the work list (the work list's context menu item
    // "字符统计…"); its dialog opens when the count has ended.
    void StartGlyphCount() { StartJob(Job::GlyphCount); }
    // The preview of the replacement (the context menu's "预览替换…"); its
    // dialog opens when the count has ended.
    void StartPreview() { StartJob(Job::Preview); }
    // The replacement of exactly this request (the preview dialog's "替换").
    void StartReplace(const ReplaceRequest& request);
    // "撤销上次作业…": shows the journal's last job and takes it back once confirmed (UndoLastJob.cpp).
    void UndoLastJob();
    const Dictionary& dictionary() const { return m_dictionary; }

    // The dialog operations of the work list and the status line.
    void SetStatusText(const std::u16string& text) override;
    bool IsWorkListEnabled() override;
    int ListCount() override;
    std::u16string ListText(int index) override;
    void ListAppend(const std::u16string& text) override;
    void ListDelete(int index) override;
    int ListSelection() override;
    void ListSelect(int index) override;
    void ListSetScrollWidth(int pixels) override;
    int ListTextWidth(const std::u16string& text) override;

    // The controls by template id, from any thread (a call from another
    // thread runs on the window's thread while the caller waits).
    void SetMergeStatusText(const std::u16string& text);
    std::u16string GetText(int id);
    void SetText(int id, const std::u16string& text);
    void EnableControl(int id, bool enable);
    bool IsControlEnabled(int id);
    void CheckButton(int id, int state);
    int IsChecked(int id);
    // The controls a running job disables: the five busy controls (in
    // that order) and the controls that hold a job's options.
    void EnableJobControls(bool enable);
    void SetProgressRange(std::int32_t low, std::int32_t high);
    void SetProgressPos(std::int32_t pos);
    MsgResult ShowMessageBox(const std::u16string& text, const std::u16string& caption, MsgButtons buttons,
                             MsgIcon icon, const std::u16string& detail = {});
    void Beep();
    void SetClipboardText(const std::u16string& text);

    // Runs core code from a slot: an exception never leaves a Qt slot (Qt
    // cannot carry it back through its event loop, the program would end).
    // What the worker thread would catch is caught here too and shows the same
    // error box; the busy controls are enabled again.
    void RunGuarded(const std::function<void()>& action);

public slots:
    // Closing: while a job runs, the job is asked to stop after the file in
    // hand, and the dialog closes once it has ended.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The About item of the system menu (window/SystemMenu.h).
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    enum class Job { Compile, ReplaceVocabulary, GlyphCount, Preview };

    void CreateControls();
    // The window a message box stands on.
    QWidget* BoxParent();
    void WidenClippedLabels();
    void ConnectHandlers();
    void ShowAbout();
    void StartJob(Job job);
    ReplaceRequest ReplaceRequestFromControls();
    void ShowPreview();
    void OnJobEnded(Job job, bool aborted);
    void OnDataFilesRead();
    std::vector<std::u16string> WorkListFiles();
    void OnAutoNameClicked();
    void OnDifferencePathChanged();
    void OnMergeClicked();
    // The review of the last merge ("审阅…"), a window of its own.
    void ShowMergeReview();
    void ReportUnexpectedError();
    void BrowseInto(int editId);
    void OnPathsDropped(const QStringList& paths);
    // What a drop adds (a project file in it opened); the folders the walk
    // could not take in are returned for the caller's box.
    std::vector<WalkProblem> AddDroppedItems(const QStringList& paths);
    // Selects and shows the first entry from `firstNew` on, else the first
    // entry that is one of `paths` or lies below one of them.
    void ShowNamedEntries(int firstNew, const std::vector<std::u16string>& paths);
    void ApplyProgress();
    void ShowWorkListMenu(const QPoint& pos);
    void ShowGlyphReport();
    QString CharacterListPath() const;
    void TellDataFile(const QString& name, const DataFileRead& file, const std::u16string& missingText);

    QString m_programFolder;
    QString m_characterListPath;  // where QEL.db was read from at start-up
    QString m_dictionaryPath;     // where dict.db was read from at start-up (empty: not read)
    CharTable m_charTable;
    Dictionary m_dictionary;
    CWorkListBox* m_workList = nullptr;
    QLabel* m_status = nullptr;
    // The status line when a count or a preview started: put back when its dialog opens.
    QString m_statusBeforeCount;
    QLabel* m_mergeStatus = nullptr;
    QProgressBar* m_progress = nullptr;
    QHash<int, QWidget*> m_controls;
    // The control that had the focus when it was disabled (a job started
    // from it); it gets the focus back when it is enabled again.
    QPointer<QWidget> m_focusBeforeDisable;

    std::int32_t m_progressLow = 0, m_progressHigh = 0, m_progressPos = 0;

    CDataFileLoader m_dataFiles;
    bool m_dataLoaded = false;
    std::optional<Job> m_jobAfterLoading;  // started before the data files were read

    CJobThread m_jobs{this};
    CWindowJobContext m_jobContext{*this, CWindowJobContext::StatusLine::Jobs, &m_jobs.StopFlag()};
    CWindowJobContext m_mergeContext{*this, CWindowJobContext::StatusLine::Merge, nullptr};
    bool m_reloadCharacterList = false;   // characters were appended while a job ran
    GlyphReport m_glyphReport;            // written by the count's worker, read once it has ended
    std::vector<ReviewRow> m_reviewRows;  // of the last merge that succeeded
    QString m_reviewSummary;
    ReplaceRequest m_previewRequest;  // what the preview counted
    ReplacePreview m_preview;         // written by the preview's worker, read once it has ended
};
