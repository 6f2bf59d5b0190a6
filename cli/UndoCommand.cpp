// dadezura-cli undo: lists the jobs in the undo journal, or takes the last
// job (or a named one) back, putting the old version of each file it
// replaced in place again.
#include <string>
#include <vector>

#include "cli/CommandFrame.h"
#include "cli/Commands.h"
#include "cli/ConsoleJournal.h"
#include "cli/ConsoleText.h"
#include "job/JobJournal.h"
#include "system/Utf.h"

namespace {

std::u16string Num(std::uint64_t n) { return FromUtf8(std::to_string(n)); }

std::u16string KindText(JobKind kind) { return FromUtf8(std::string(JobKindName(kind))); }

// Prints one tab-separated line per job from journal.List(); a damaged job shows "-" for kind and
// time and has no files count, only its bytes.
int ListJobs(const UndoJournal& journal) {
    for (const JobSummary& job : journal.List()) {
        std::u16string line = FromUtf8(job.id) + u"\t";
        if (job.damaged) {
            line += u"damaged\t-\t-\t" + Num(job.bytes);
        } else {
            line +=
                KindText(job.kind) + u"\t" + JobTimeText(job.timeNs) + u"\t" + Num(job.files) + u"\t" + Num(job.bytes);
            // A job not finished gets only "interrupted"; a finished one may get "stopped" or
            // "partial", and "resumed" can follow any of these.
            if (!job.finished) line += u"\tinterrupted";
            if (job.finished && job.end == JobEnd::Stopped) line += u"\tstopped";
            // It did part of what an interrupted job left; a rerun does the rest.
            if (job.finished && job.end == JobEnd::Partial) line += u"\tpartial";
            // A rerun of the same request did the rest.
            if (job.resumed) line += u"\tresumed";
        }
        PrintOut(line + u"\n");
    }
    // Always succeeds, even when the journal is empty and nothing is printed.
    return kExitOk;
}

// An empty `id` is what RunUndo passes when --job was not given; Restore decides what that picks.
int RestoreJob(UndoJournal& journal, const std::string& id) {
    const RestoreReport report = journal.Restore(id);
    // A journal-level error ends the command before any file line is printed; the detail, when
    // present, goes in brackets after the error text.
    if (report.error != RestoreError::None) {
        std::u16string line = u"dadezura-cli undo：" + RestoreErrorText(report.error);
        if (!report.detail.empty()) line += u"（" + report.detail + u"）";
        PrintErr(line + u"\n");
        return kExitFailed;
    }
    std::size_t restored = 0, left = 0;
    for (const RestoreOutcome& file : report.files) {
        // AlreadyOld counts as success alongside Restored; every other status is printed to stderr
        // and counted as left.
        const bool ok = file.status == RestoreStatus::Restored || file.status == RestoreStatus::AlreadyOld;
        std::u16string line = RestoreStatusText(file.status);
        if (!file.detail.empty()) line += u"（" + file.detail + u"）";
        line += u"\t" + EscapeControls(file.path) + u"\n";
        if (ok) {
            ++restored;
            PrintOut(line);
        } else {
            ++left;
            PrintErr(line);
        }
    }
    // The summary goes to stderr, so stdout holds only the lines of files that count as restored.
    std::u16string summary = u"dadezura-cli undo：作业 " + FromUtf8(report.jobId) + u"，恢复 " + Num(restored) +
                             u" 个文件，未恢复 " + Num(left) + u" 个";
    // Named only when Restore reports an id for the undo itself, so the user knows which --job
    // takes it back.
    if (!report.undoJobId.empty()) summary += u"；此次撤销本身可用 --job " + FromUtf8(report.undoJobId) + u" 撤销";
    PrintErr(summary + u"\n");
    // For example, 3 restored and 1 left exits kExitFailed; a job with no files exits kExitOk.
    return left == 0 ? kExitOk : kExitFailed;
}

int RunUndo(CommandFrame& frame) {
    const bool list = frame.Flag("--list");
    const std::optional<std::string>& job = frame.Value("--job");
    // The empty-id check keeps an explicit "--job" with no value from being taken as the no-id
    // case that means the default job.
    if (list && job) return frame.UsageError("give --list or --job, not both");
    if (job && job->empty()) return frame.UsageError("an empty job id was given");

    // Undo works on the user's journal even when new jobs keep none.
    std::shared_ptr<UndoJournal> journal = ConsoleJournal();
    // When ConsoleJournal gives null, a journal over the default folder is used instead.
    if (!journal) journal = std::make_shared<UndoJournal>(UndoJournal::DefaultFolder());
    if (list) return ListJobs(*journal);
    return RestoreJob(*journal, job.value_or(std::string()));
}

}  // namespace

// The table row for "undo": its help texts and RunUndo as the handler.
const CommandRow kUndoCommand = {
    .name = "undo",
    .summary = "take the last job (or job ID) back",
    .options = {{.name = "--list",
                 .help = "list the jobs in the journal, newest first: id, kind, time,\n"
                         "files, bytes kept (tab-separated), then \"interrupted\" or\n"
                         "\"stopped\" for a job that did not reach its end, \"partial\"\n"
                         "for a rerun over part of what such a job left, and \"resumed\"\n"
                         "once a rerun did the rest",
                 .overview = true},
                {.name = "--job",
                 .value = "ID",
                 .needs = "a job id",
                 .help = "take back job ID instead of the last one",
                 .overview = true}},
    .description =
        "Takes the last job that replaced files back: each file gets its old\n"
        "version again, unless it was changed after the job (it is then left as it\n"
        "is and named). The undo is itself a job and can be taken back in turn.\n"
        "\n",
    .epilogue =
        "\n"
        "The journal is in the user's state folder; DADEZURA_UNDO_JOBS (default 10,\n"
        "0: no journal) and DADEZURA_UNDO_MAX_MB (default 1024) set its limits.\n"
        "exit status: 0 every file restored, 1 a file not restored or no such job,\n"
        "2 bad usage.\n",
    .run = RunUndo,
};
