/*
 * Drives a batch job's progress bar, busy state and status line over a fixed list of files, and
 * tallies how each file turned out. BeginJob has to come first: it resets the count, progress and
 * tally, and records the leftover-temporaries counter. WalkWorkList hands each path to the given
 * processor and moves the bar one fixed step per file. EndJob fills the bar and writes a summary.
 * CountLateFailures and ReportFailedFiles add failures passed in afterwards and show all failures
 * in one message box.
 */
#include "dialog/JobFrame.h"

#include "system/Utf.h"
#include "textfile/Leftovers.h"

JobFrame::JobFrame(JobContext& context, const std::vector<std::u16string>& files)
    : m_context(context), m_files(files) {}

std::int32_t JobFrame::BeginJob() {
    m_count = static_cast<std::int32_t>(m_files.size());
    m_progress = 0;
    m_tally = JobTally{};
    // EndJob subtracts this snapshot, so the summary counts only temporaries removed during this
    // job.
    m_leftoversBefore = LeftoverTemporariesRemoved();
    // N * 20 can exceed 65535: the range is a full 32-bit one.
    m_context.SetProgressRange(0, m_count * kProgressStepsPerFile);
    m_context.SetProgressPos(0);
    m_context.SetBusy(true);
    m_context.SetStatusText(jobtext::kBusy);
    return m_count;
}

void JobFrame::FinishFile() {
    m_progress += kProgressStepsPerFile;
    m_context.SetProgressPos(m_progress);
}

void JobFrame::SkipFile() {
    // A skipped file shows only with the next finished file, or at the end.
    m_progress += kProgressStepsPerFile;
}

void JobFrame::EndJob() {
    // Fills the bar even after an early stop or trailing skipped files, since SkipFile never moves
    // the shown position.
    m_context.SetProgressPos(m_count * kProgressStepsPerFile);
    m_context.SetBusy(false);
    std::u16string status = jobtext::kDone;
    if (m_tally.unchanged > 0) {
        std::u16string told = jobtext::kUnchanged;
        // Puts the count in place of the first %1; for example, 3 unchanged files turn %1 into
        // "3".
        told.replace(told.find(u"%1"), 2, FromUtf8(std::to_string(m_tally.unchanged)));
        status += told;
    }
    if (const std::size_t removed = LeftoverTemporariesRemoved() - m_leftoversBefore; removed > 0) {
        std::u16string told = jobtext::kLeftoversRemoved;
        told.replace(told.find(u"%1"), 2, FromUtf8(std::to_string(removed)));
        status += told;
    }
    m_context.SetStatusText(status);
    m_context.Beep();
}

bool JobFrame::StopRequested() const { return m_context.StopRequested(); }

void JobFrame::WalkWorkList(const std::function<FileOutcome(const std::u16string&)>& process) {
    // Runs from the last entry to the first. A stop is checked before each file, so a file already
    // started finishes but no later one begins.
    for (std::int32_t i = m_count - 1; i >= 0; --i) {
        if (StopRequested()) break;
        const std::u16string& path = m_files[static_cast<std::size_t>(i)];
        FileOutcome outcome = process(path);
        switch (outcome.kind) {
            case FileOutcome::Unchanged:
                ++m_tally.unchanged;
                // An unchanged file also counts as done and moves the bar like a finished one.
                [[fallthrough]];
            case FileOutcome::Done:
                ++m_tally.done;
                FinishFile();
                break;
            case FileOutcome::Skipped:
                m_tally.skipped.push_back(path);
                SkipFile();
                break;
            case FileOutcome::Failed:
                m_tally.failed.push_back({path, outcome.reason});
                SkipFile();
                break;
        }
    }
}

JobTally CountLateFailures(JobTally tally, const std::vector<FailedFile>& late) {
    // Each late failure is taken off done and added after the walk's failures; for example, done 5
    // with 2 late failures becomes 3.
    tally.done -= static_cast<int>(late.size());
    tally.failed.insert(tally.failed.end(), late.begin(), late.end());
    return tally;
}

void ReportFailedFiles(JobContext& context, const std::vector<FailedFile>& failures) {
    // No message box appears when nothing failed.
    if (failures.empty()) return;
    std::u16string text = jobtext::kFailedHeader;
    for (const FailedFile& f : failures) {
        // Each failure gets its own CRLF line, with the path and reason split by a full-width
        // colon.
        text += u"\r\n";
        text += f.path;
        text += u"：";
        text += f.reason;
    }
    context.ShowMessageBox(text, jobtext::kFailedCaption, MsgButtons::Ok, MsgIcon::Warning);
}
