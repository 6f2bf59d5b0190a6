// "撤销上次作业…": the last job of the undo journal, shown in a Yes/No box and
// taken back on the worker thread, then what was restored and what was left.
#include "window/UndoLastJob.h"

#include <initializer_list>
#include <memory>

#include "job/JobJournal.h"
#include "system/Utf.h"
#include "window/AppSettings.h"
#include "window/ZUDezevorDlg.h"

namespace {

// Writes n in decimal digits as UTF-16.
std::u16string Num(std::size_t n) { return FromUtf8(std::to_string(n)); }

// Replaces the first %1 with the first value, then the first %2 with the second, and so on.
// mark[1] steps from '1' to '2' to '3'. Example: "%1 of %2" with {"3", "5"} gives "3 of 5"; a
// marker missing from text leaves its value unused.
std::u16string Filled(std::u16string text, std::initializer_list<std::u16string> values) {
    char16_t mark[] = u"%1";
    for (const std::u16string& value : values) {
        if (const auto at = text.find(mark); at != std::u16string::npos) text.replace(at, 2, value);
        ++mark[1];
    }
    return text;
}

}  // namespace

// A job limit of 0 in the settings turns the journal off (null). A setting that is missing or
// unreadable keeps the default from JournalOptions.
std::shared_ptr<UndoJournal> WindowJournal() {
    const QSettings settings = AppSettings();
    JournalOptions options;
    bool ok = false;
    if (const qulonglong jobs = settings.value(QLatin1String(settingskey::kUndoMaxJobs)).toULongLong(&ok); ok) {
        if (jobs == 0) return nullptr;
        options.limits.maxJobs = static_cast<std::size_t>(jobs);
    }
    // Megabytes become bytes by shifting 20 bits: 100 gives 104857600. The bound below 2^40 keeps
    // the result below 2^60.
    if (const qulonglong mib = settings.value(QLatin1String(settingskey::kUndoMaxMegabytes)).toULongLong(&ok);
        ok && mib < (qulonglong(1) << 40))
        options.limits.maxBytes = std::uint64_t(mib) << 20;
    return std::make_shared<UndoJournal>(UndoJournal::DefaultFolder(), options);
}

const std::u16string& JobKindText(JobKind kind) {
    static const std::u16string kReplace = u"词汇替换", kCompile = u"编译", kMerge = u"合并",
                                kGlyphAppend = u"追加字符", kUndo = u"撤销";
    switch (kind) {
        case JobKind::Replace:
            return kReplace;
        case JobKind::Compile:
            return kCompile;
        case JobKind::Merge:
            return kMerge;
        case JobKind::GlyphAppend:
            return kGlyphAppend;
        // Undo, and any value not listed, falls through to kUndo.
        case JobKind::Undo:
            break;
    }
    return kUndo;
}

std::u16string RestoreReportText(const RestoreReport& report) {
    // With its cause, as the companion says it (a journal folder not used, and why).
    if (report.error != RestoreError::None)
        return RestoreErrorText(report.error) + (report.detail.empty() ? u"" : u"（" + report.detail + u"）");
    std::size_t restored = 0;
    std::u16string left;
    for (const RestoreOutcome& file : report.files) {
        // Files already at their old contents count as restored; every other file gets its own
        // line with its status and detail.
        if (file.status == RestoreStatus::Restored || file.status == RestoreStatus::AlreadyOld) {
            ++restored;
            continue;
        }
        left += u"\n" + file.path + u"：" + RestoreStatusText(file.status);
        if (!file.detail.empty()) left += u"（" + file.detail + u"）";
    }
    std::u16string text = Filled(undotext::kRestored, {Num(restored)});
    if (!left.empty()) text += u"\n\n" + undotext::kLeftAlone + left;
    return text;
}

void CZUDezevorDlg::UndoLastJob() {
    // No undo while another job runs.
    if (m_jobs.Running()) return;
    std::shared_ptr<UndoJournal> journal = JobJournal();
    // With the window's journal turned off, one in the default folder is still opened, so jobs
    // journaled earlier can be taken back.
    if (!journal) journal = std::make_shared<UndoJournal>(UndoJournal::DefaultFolder());
    // The job an undo takes back: the newest that replaced anything.
    const JobSummary* last = nullptr;
    const std::vector<JobSummary> jobs = journal->List();
    // List is taken as newest first; the first entry that is undamaged and touched files is
    // chosen.
    for (const JobSummary& job : jobs)
        if (!job.damaged && job.files > 0) {
            last = &job;
            break;
        }
    if (!last) {
        ShowMessageBox(journaltext::kNoJob, undotext::kCaption, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    const std::u16string question =
        Filled(undotext::kQuestion, {JobKindText(last->kind), JobTimeText(last->timeNs), Num(last->files)});
    if (ShowMessageBox(question, undotext::kCaption, MsgButtons::YesNo, MsgIcon::Warning) != MsgResult::Yes) return;

    EnableJobControls(false);
    SetStatusText(undotext::kBusy);
    // Shared between the work, which fills it on the worker thread, and the completion, which
    // reads it.
    auto report = std::make_shared<RestoreReport>();
    // The id is copied, because last points into the local jobs vector, which is gone once this
    // function returns.
    m_jobs.Start([journal, report, id = last->id] { *report = journal->Restore(id); },
                 [this, report](bool aborted) {
                     EnableJobControls(true);
                     if (aborted) {
                         ReportUnexpectedError();
                         return;
                     }
                     // Each file left alone adds a line that starts with "\n", so a report text
                     // without one means every file was restored.
                     const bool all = report->error == RestoreError::None &&
                                      RestoreReportText(*report).find(u'\n') == std::u16string::npos;
                     SetStatusText(all ? Filled(undotext::kRestored, {Num(report->files.size())}) : std::u16string());
                     // When the window is closing, the message box is skipped and only the status
                     // is set.
                     if (!m_jobs.CloseWanted())
                         ShowMessageBox(RestoreReportText(*report), undotext::kCaption, MsgButtons::Ok,
                                        all ? MsgIcon::Information : MsgIcon::Warning);
                 });
}
