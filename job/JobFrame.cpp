/*
 * Drives one job over the work list. BeginJob resets the count, the progress and the tally, and
 * sets the progress range. WalkWorkList hands each entry, from the last to the first, to the job's
 * callback and files the outcome in the tally. EndJob folds in late commit failures and writes the
 * status line. Every entry adds 20 steps, whatever becomes of it, but the bar itself moves only on
 * finished files and at the end. ReportProblemFiles builds its one box from the same tally.
 */
#include "job/JobFrame.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "job/JobResume.h"
#include "system/Paths.h"
#include "system/Platform.h"
#include "system/Utf.h"
#include "textfile/Leftovers.h"

JobFrame::JobFrame(JobContext& context, const std::vector<std::u16string>& files)
    : m_context(context), m_files(files) {}

std::int32_t JobFrame::BeginJob() {
    m_count = static_cast<std::int32_t>(m_files.size());
    m_progress = 0;
    m_tally = JobTally{};
    // A baseline: EndJob reports only the difference, the leftovers removed while this job ran.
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

void JobFrame::EndJob(const std::vector<FailedFile>& late) {
    m_tally = CountLateFailures(std::move(m_tally), late);
    // The full range is set whatever happened, so skipped, failed and unreached entries still fill
    // the bar.
    m_context.SetProgressPos(m_count * kProgressStepsPerFile);
    m_context.SetBusy(false);
    // For example, 3 done, 1 skipped and 0 failed give "转换完毕。完成 3，跳过 1，失败 0。". After a stop with 5
    // left, the text is "已停止。完成 3，跳过 1，失败 0，未处理 5。".
    std::u16string status = (m_tally.Stopped() ? jobtext::kStopped : jobtext::kDone) + TallyText(m_tally);
    if (m_tally.unchanged > 0) {
        std::u16string told = jobtext::kUnchanged;
        // find must succeed here: each of these texts holds a %1.
        told.replace(told.find(u"%1"), 2, FromUtf8(std::to_string(m_tally.unchanged)));
        status += told;
    }
    if (!m_tally.doneBefore.empty()) {
        std::u16string told = jobtext::kDoneBefore;
        told.replace(told.find(u"%1"), 2, FromUtf8(std::to_string(m_tally.doneBefore.size())));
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

namespace {
// Only the first %1 and %2 are replaced, and a missing placeholder is left alone, so texts with
// one number ignore `b`.
std::u16string Filled(std::u16string text, std::size_t a, std::size_t b = 0) {
    if (const auto at = text.find(u"%1"); at != std::u16string::npos) text.replace(at, 2, FromUtf8(std::to_string(a)));
    if (const auto at = text.find(u"%2"); at != std::u16string::npos) text.replace(at, 2, FromUtf8(std::to_string(b)));
    return text;
}
}  // namespace

void JobFrame::WalkWorkList(const std::function<FileOutcome(const std::u16string&)>& process) {
    // The files taken so far, by device and inode (the path a link names, so a
    // link and its target, a hard link and the same path written twice ways
    // all meet here). An entry with no file behind it is processed as it
    // stands, and fails or is skipped on its own.
    std::set<std::pair<std::uint64_t, std::uint64_t>> taken;
    for (std::int32_t i = m_count - 1; i >= 0; --i) {
        if (StopRequested()) {
            // Entry i itself was not started, so it joins the unreached ones. A stop noticed only
            // after entry 0 leaves notReached empty, and the job counts as not stopped.
            for (std::int32_t j = i; j >= 0; --j) m_tally.notReached.push_back(m_files[static_cast<std::size_t>(j)]);
            break;
        }
        const std::u16string& path = m_files[static_cast<std::size_t>(i)];
        // An entry whose identity cannot be read skips both the duplicate check and the resume
        // check.
        if (const FileIdentity id = platform::IdentityAt(ToFsPath(path), true); id.valid) {
            // A second entry for a taken file goes in neither done nor any list, but it still
            // advances the bar as finished.
            if (!taken.emplace(id.device, id.inode).second) {
                ++m_tally.sameFileAgain;
                FinishFile();
                continue;
            }
            // Checked after the identity is taken, so a repeated entry for a file done before is
            // counted in sameFileAgain and not listed twice.
            if (m_resume && m_resume->DoneBefore(id)) {
                m_tally.doneBefore.push_back(path);
                FinishFile();
                continue;
            }
        }
        FileOutcome outcome = process(path);
        switch (outcome.kind) {
            // Unchanged falls through, so each unchanged file is also counted in done.
            case FileOutcome::Unchanged:
                ++m_tally.unchanged;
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
    // The ids of the interrupted runs met, which fill the %1 of the done-before header.
    if (m_resume) m_tally.doneBeforeBy = m_resume->JobsMet();
}

// For example, 5 done and 2 late failures leave 3 done and 2 more failed. A negative done, when
// `late` outnumbers it, is shown as 0 by TallyText.
JobTally CountLateFailures(JobTally tally, const std::vector<FailedFile>& late) {
    tally.done -= static_cast<int>(late.size());
    tally.failed.insert(tally.failed.end(), late.begin(), late.end());
    return tally;
}

std::u16string TallyText(const JobTally& tally) {
    std::u16string text = Filled(jobtext::kTallyDone, static_cast<std::size_t>(std::max(tally.done, 0))) +
                          Filled(jobtext::kTallySkippedFailed, tally.skipped.size(), tally.failed.size());
    if (tally.Stopped()) text += Filled(jobtext::kTallyNotReached, tally.notReached.size());
    return text + u"。";
}

void ReportProblemFiles(JobContext& context, const JobTally& tally, const std::u16string& skippedReason) {
    // Unchanged files and repeated entries alone never bring up the box.
    if (tally.AllDone() && !tally.Stopped() && tally.doneBefore.empty()) return;
    // One line per file, "path：reason", so that the list can be copied from
    // the box as it stands.
    std::u16string text;
    auto section = [&text](const std::u16string& header) {
        // Sections are parted by a blank line, written as CRLF pairs.
        if (!text.empty()) text += u"\r\n\r\n";
        text += header;
    };
    if (!tally.failed.empty()) {
        section(jobtext::kFailedHeader);
        for (const FailedFile& f : tally.failed) text += u"\r\n" + f.path + u"：" + f.reason;
    }
    if (!tally.skipped.empty()) {
        section(jobtext::kSkippedHeader);
        for (const std::u16string& path : tally.skipped) text += u"\r\n" + path + u"：" + skippedReason;
    }
    if (!tally.doneBefore.empty()) {
        std::u16string jobs;
        // Two runs with ids a and b fill %1 as "a、b".
        for (const std::string& id : tally.doneBeforeBy) jobs += (jobs.empty() ? u"" : u"、") + FromUtf8(id);
        std::u16string header = jobtext::kDoneBeforeHeader;
        header.replace(header.find(u"%1"), 2, jobs);
        section(header);
        for (const std::u16string& path : tally.doneBefore) text += u"\r\n" + path;
    }
    if (tally.Stopped()) {
        section(jobtext::kNotReachedHeader);
        for (const std::u16string& path : tally.notReached) text += u"\r\n" + path;
    }
    context.ShowMessageBox(text, jobtext::kFailedCaption, MsgButtons::Ok, MsgIcon::Warning);
}
