/*
 * Exercises JobFrame as a job drives it: BeginJob sets the progress range and the busy state,
 * WalkWorkList calls the per-file callback from the last entry to the first and tallies each
 * FileOutcome, and EndJob clears the busy state, writes the summary status and beeps.
 * RecordingJobContext records every call the frame makes, so the tests can compare order, progress
 * positions and texts. ReportProblemFiles turns a finished tally into at most one message box, and
 * WriteFailureReason builds the text for a failed rewrite.
 */
#include <gtest/gtest.h>
#include <atomic>

#include "job/FailureReason.h"
#include "job/JobFrame.h"
#include "job/JobRewrites.h"
#include "tests/support/RecordingJobContext.h"
#include "tests/support/TempDir.h"

#include <filesystem>

namespace {
// Walks the work list with a job that skips the entries named in `missing`.
std::vector<std::u16string> RunWalk(RecordingJobContext& ops, const std::vector<std::u16string>& files,
                                    const std::vector<std::u16string>& missing) {
    std::vector<std::u16string> visited;
    // RunWalk keeps the order BeginJob, WalkWorkList, EndJob that every test here uses.
    JobFrame frame(ops, files);
    frame.BeginJob();
    frame.WalkWorkList([&](const std::u16string& path) {
        visited.push_back(path);
        // A path named in missing is reported skipped, so it is counted without a progress step of
        // its own.
        for (const auto& m : missing)
            if (m == path) return FileOutcome::skipped();
        return FileOutcome::done();
    });
    frame.EndJob();
    return visited;
}
}  // namespace

TEST(JobFrame, WalksFromTheLastEntryToTheFirst) {
    RecordingJobContext ops;
    EXPECT_EQ(RunWalk(ops, {u"A", u"B", u"C"}, {}), (std::vector<std::u16string>{u"C", u"B", u"A"}));
}

TEST(JobFrame, SkippedFileShowsOnlyWithTheNextFinishedOne) {
    RecordingJobContext ops;
    RunWalk(ops, {u"A", u"missing", u"C", u"D"}, {u"missing"});
    EXPECT_EQ(ops.progressLow, 0);
    EXPECT_EQ(ops.progressHigh, 80);
    // The walk meets D, C, missing, A at 20 steps each: 0 at the start, 20 after D, 40 after C,
    // nothing for the skipped entry, then 80 after A, and EndJob posts 80 once more.
    EXPECT_EQ(ops.progressPositions, (std::vector<std::int32_t>{0, 20, 40, 80, 80}));
}

TEST(JobFrame, BusyStateOrderAndTexts) {
    RecordingJobContext ops;
    RunWalk(ops, {u"A"}, {});
    // Range and position come first, then busy and the working text; after the only file the walk
    // posts 20 and EndJob posts it again before busy clears, the summary appears and the beep
    // sounds.
    const std::vector<std::string> expected = {
        "range 0 20", "pos 0",  "busy 1", "status 转换中，请稍候……",
        "pos 20",     "pos 20", "busy 0", "status 转换完毕。完成 1，跳过 0，失败 0。",
        "beep"};
    EXPECT_EQ(ops.calls, expected);
}

TEST(JobFrame, EmptyWorkListEndsAtOnce) {
    RecordingJobContext ops;
    // With no entries the range top is 0, yet EndJob still writes a summary with zero counts and
    // beeps once.
    EXPECT_TRUE(RunWalk(ops, {}, {}).empty());
    EXPECT_EQ(ops.progressHigh, 0);
    EXPECT_EQ(ops.statusTexts.back(), u"转换完毕。完成 0，跳过 0，失败 0。");
    EXPECT_EQ(ops.beeps, 1);
}

TEST(JobFrame, RangeIsThirtyTwoBit) {
    RecordingJobContext ops;
    // 5000 files at 20 steps each give 100000, so the range must hold more than 16 bits; BeginJob
    // returns the entry count.
    const std::vector<std::u16string> files(5000, u"x");  // 100000 > 65535
    JobFrame frame(ops, files);
    EXPECT_EQ(frame.BeginJob(), 5000);
    EXPECT_EQ(ops.progressHigh, 100000);
}

TEST(JobFrame, StopRequestFinishesTheFileInHandAndStillEnds) {
    RecordingJobContext ops;
    const std::vector<std::u16string> files = {u"A", u"B", u"C"};
    std::vector<std::u16string> visited;
    JobFrame frame(ops, files);
    frame.BeginJob();
    frame.WalkWorkList([&](const std::u16string& path) {
        visited.push_back(path);
        // Stop is asked inside the callback, so C is finished and the walk ends before B.
        ops.stop = true;  // the window asks to stop while this file is being processed
        return FileOutcome::done();
    });
    frame.EndJob();
    EXPECT_EQ(visited, (std::vector<std::u16string>{u"C"}));
    EXPECT_FALSE(ops.busy);
    // The job ends saying that it stopped, and names the entries it never reached.
    EXPECT_EQ(frame.tally().notReached, (std::vector<std::u16string>{u"B", u"A"}));
    // The stopped text adds the not-reached count, and the box lists those entries in walk order,
    // B before A, under the not-reached header.
    EXPECT_EQ(ops.statusTexts.back(), u"已停止。完成 1，跳过 0，失败 0，未处理 2。");
    ReportProblemFiles(ops, frame.tally(), jobtext::kSkippedReplace);
    ASSERT_EQ(ops.boxes.size(), 1u);
    EXPECT_EQ(ops.boxes[0].text, jobtext::kNotReachedHeader + u"\r\nB\r\nA");
}

TEST(JobFrame, FailedFilesAreNamedOnceAfterTheJob) {
    RecordingJobContext ops;
    const std::vector<std::u16string> files = {u"/a.lngs", u"/b.lngs"};
    JobFrame frame(ops, files);
    frame.BeginJob();
    frame.WalkWorkList([](const std::u16string& path) {
        // /b.lngs is walked first and done; /a.lngs then fails with the write reason.
        return path == u"/a.lngs" ? FileOutcome::failed(jobtext::kReasonWrite) : FileOutcome::done();
    });
    frame.EndJob();
    ASSERT_EQ(frame.tally().failed.size(), 1u);
    EXPECT_EQ(frame.tally().done, 1);
    EXPECT_EQ(ops.progressPositions, (std::vector<std::int32_t>{0, 20, 40}));
    ReportProblemFiles(ops, frame.tally(), jobtext::kSkippedReplace);
    ASSERT_EQ(ops.boxes.size(), 1u);
    // A failed line joins path and reason with a full-width colon below the failed header, and the
    // box carries a warning icon.
    EXPECT_EQ(ops.boxes[0].text, jobtext::kFailedHeader + u"\r\n/a.lngs：" + jobtext::kReasonWrite);
    EXPECT_EQ(ops.boxes[0].icon, MsgIcon::Warning);
    // An empty tally adds no box.
    ReportProblemFiles(ops, JobTally{}, jobtext::kSkippedReplace);
    EXPECT_EQ(ops.boxes.size(), 1u);
}

TEST(JobFrame, TheStatusAndOneBoxTellEveryFileThatWasNotDone) {
    RecordingJobContext ops;
    const std::vector<std::u16string> files = {u"/ok.lngs", u"/gone.lngs", u"/bad.lngs", u"/late.lngs"};
    JobFrame frame(ops, files);
    frame.BeginJob();
    frame.WalkWorkList([](const std::u16string& path) {
        if (path == u"/gone.lngs") return FileOutcome::skipped();
        if (path == u"/bad.lngs") return FileOutcome::failed(jobtext::kReasonRead);
        return FileOutcome::done();
    });
    // A commit that failed after the walk turns a done file into a failed one.
    frame.EndJob({{u"/late.lngs", jobtext::kReasonWrite}});
    EXPECT_EQ(ops.statusTexts.back(), jobtext::kDone + u"完成 1，跳过 1，失败 2。");
    EXPECT_EQ(ops.beeps, 1);
    ReportProblemFiles(ops, frame.tally(), jobtext::kSkippedCompile);
    ASSERT_EQ(ops.boxes.size(), 1u);
    // Failed entries come first, then a blank line and the skipped section, whose reason is the
    // one passed to ReportProblemFiles.
    EXPECT_EQ(ops.boxes[0].text, jobtext::kFailedHeader + u"\r\n/bad.lngs：" + jobtext::kReasonRead +
                                     u"\r\n/late.lngs：" + jobtext::kReasonWrite + u"\r\n\r\n" +
                                     jobtext::kSkippedHeader + u"\r\n/gone.lngs：" + jobtext::kSkippedCompile);
}

TEST(JobFrame, EntriesNamingOneFileAreProcessedOnce) {
    TempDir dir;
    const std::u16string file = dir.Write("t.lngs", "x");
    std::filesystem::create_directory(dir.File("sub"));
    const std::u16string other = dir.Write("other.lngs", "y");
    std::vector<std::u16string> files = {file, dir.U16("sub/../t.lngs")};
    // Links need a privilege on Windows: the cases that can be made are tried.
    std::error_code failed;
    // With an error_code, create_symlink reports failure instead of throwing, so a missing
    // privilege drops only that entry.
    std::filesystem::create_symlink(dir.File("t.lngs"), dir.File("link.lngs"), failed);
    if (!failed) files.push_back(dir.U16("link.lngs"));
    std::filesystem::create_hard_link(dir.File("t.lngs"), dir.File("hard.lngs"), failed);
    if (!failed) files.push_back(dir.U16("hard.lngs"));
    // Every t.lngs entry counted here comes before the last one appended below, which the walk
    // meets first; these earlier ones resolve to the same file and are tallied as sameFileAgain
    // instead of being run.
    const int again = static_cast<int>(files.size());  // all but the last entry of t.lngs
    files.insert(files.end(), {other, file, u"/missing/none.lngs", u"/missing/none.lngs"});
    RecordingJobContext ops;
    std::vector<std::u16string> visited;
    JobFrame frame(ops, files);
    frame.BeginJob();
    frame.WalkWorkList([&](const std::u16string& path) {
        visited.push_back(path);
        return path.find(u"missing") != std::u16string::npos ? FileOutcome::skipped() : FileOutcome::done();
    });
    frame.EndJob();
    // The last entry of each file is the one the walk meets first. Entries
    // with no file behind them are each told on their own.
    EXPECT_EQ(visited, (std::vector<std::u16string>{u"/missing/none.lngs", u"/missing/none.lngs", file, other}));
    // Only file and other are done; the two missing entries have no file to match, so each is
    // skipped on its own.
    EXPECT_EQ(frame.tally().done, 2);
    EXPECT_EQ(frame.tally().sameFileAgain, again);
    EXPECT_EQ(ops.statusTexts.back(), jobtext::kDone + u"完成 2，跳过 2，失败 0。");
    // Progress still reaches the full range, entries passed over as the same file included.
    EXPECT_EQ(ops.progressPositions.back(), static_cast<std::int32_t>(files.size()) * kProgressStepsPerFile);
}

// One reason for a rewrite that failed, in every job: the system's cause is
// kept; a target that another program changed keeps that program's version.
TEST(JobRewrites, WriteFailureReasonKeepsTheCause) {
    // A rename failure keeps the system text after a full-width colon; with no detail the bare
    // write reason remains, and a changed target gets its own reason, dropping the detail.
    EXPECT_EQ(WriteFailureReason(IoResult::Fail(IoError::Rename, u"rename: Permission denied")),
              jobtext::kReasonWrite + u"：rename: Permission denied");
    EXPECT_EQ(WriteFailureReason(IoResult::Fail(IoError::Write)), jobtext::kReasonWrite);
    EXPECT_EQ(WriteFailureReason(IoResult::Fail(IoError::Changed, u"ignored")), jobtext::kReasonChanged);
}
