#include "dialog/JobFrame.h"

#include "dialog/ControlIds.h"
#include "system/Utf.h"
#include "textfile/Leftovers.h"

JobFrame::JobFrame(DialogOps& ops, const std::atomic<bool>* stopRequest) : m_ops(ops), m_stop(stopRequest) {}

std::int32_t JobFrame::BeginJob() {
    m_count = m_ops.ListCount();
    m_progress = 0;
    m_tally = JobTally{};
    m_leftoversBefore = LeftoverTemporariesRemoved();
    // N * 20 can exceed 65535: the range is a full 32-bit one.
    m_ops.SetProgressRange(0, m_count * kProgressStepsPerFile);
    m_ops.SetProgressPos(0);
    for (int id : ids::kBusyControls) m_ops.EnableControl(id, false);
    m_ops.SetStatusText(jobtext::kBusy);
    return m_count;
}

void JobFrame::FinishFile() {
    m_progress += kProgressStepsPerFile;
    m_ops.SetProgressPos(m_progress);
}

void JobFrame::SkipFile() {
    // A skipped file shows only with the next finished file, or at the end.
    m_progress += kProgressStepsPerFile;
}

void JobFrame::EndJob() {
    m_ops.SetProgressPos(m_ops.ListCount() * kProgressStepsPerFile);
    for (int id : ids::kBusyControls) m_ops.EnableControl(id, true);
    std::u16string status = jobtext::kDone;
    if (const std::size_t removed = LeftoverTemporariesRemoved() - m_leftoversBefore; removed > 0) {
        std::u16string told = jobtext::kLeftoversRemoved;
        told.replace(told.find(u"%1"), 2, FromUtf8(std::to_string(removed)));
        status += told;
    }
    m_ops.SetStatusText(status);
    m_ops.Beep();
}

bool JobFrame::StopRequested() const { return m_stop && m_stop->load(); }

void JobFrame::WalkWorkList(const std::function<FileOutcome(const std::u16string&)>& process) {
    for (std::int32_t i = m_count - 1; i >= 0; --i) {
        if (StopRequested()) break;
        std::u16string path = m_ops.ListText(i);
        FileOutcome outcome = process(path);
        switch (outcome.kind) {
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
    tally.done -= static_cast<int>(late.size());
    tally.failed.insert(tally.failed.end(), late.begin(), late.end());
    return tally;
}

void ReportFailedFiles(DialogOps& ops, const std::vector<FailedFile>& failures) {
    if (failures.empty()) return;
    std::u16string text = jobtext::kFailedHeader;
    for (const FailedFile& f : failures) {
        text += u"\r\n";
        text += f.path;
        text += u"：";
        text += f.reason;
    }
    ops.ShowMessageBox(text, jobtext::kFailedCaption, MsgButtons::Ok, MsgIcon::Warning);
}
