/*
 * Checks JobFrame against a recording job context. The work list is walked from the last entry to
 * the first, each file adds 20 to a 32-bit progress range, and a skipped file moves the bar only
 * together with the next finished one. A stop request ends the walk after the file in hand. The
 * busy state, status texts and beep come in a fixed order. It also checks that failed files are
 * gathered in the tally and reported in one warning box, and how WriteFailureReason words a failed
 * rewrite.
 */
#include <gtest/gtest.h>
#include <atomic>

#include "dialog/FailureReason.h"
#include "dialog/JobFrame.h"
#include "dialog/JobRewrites.h"
#include "tests/support/RecordingJobContext.h"

namespace {
// Walks the work list with a job that skips the entries named in `missing`.
std::vector<std::u16string> RunWalk(RecordingJobContext& ops, const std::vector<std::u16string>& files,
                                    const std::vector<std::u16string>& missing) {
    std::vector<std::u16string> visited;
    JobFrame frame(ops, files);
    // Every run of RunWalk brackets the walk with BeginJob and EndJob, so the tests see both the
    // start and the end calls in `ops`.
    frame.BeginJob();
    frame.WalkWorkList([&](const std::u16string& path) {
        visited.push_back(path);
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
    // Four entries at 20 each give the range 0 to 80.
    EXPECT_EQ(ops.progressHigh, 80);
    // Trace: BeginJob sets 0, D finishes at 20 and C at 40. "missing" is skipped and sets nothing.
    // A then jumps to 80, covering the skipped file too, and EndJob sets 80 once more.
    EXPECT_EQ(ops.progressPositions, (std::vector<std::int32_t>{0, 20, 40, 80, 80}));
}

TEST(JobFrame, BusyStateOrderAndTexts) {
    RecordingJobContext ops;
    RunWalk(ops, {u"A"}, {});
    // One entry gives range 0 to 20. The file's own step and EndJob's final step both set 20, and
    // busy is cleared before the closing text and beep.
    const std::vector<std::string> expected = {"range 0 20", "pos 0",  "busy 1", "status 转换中，请稍候……",
                                               "pos 20",     "pos 20", "busy 0", "status 转换完毕。",
                                               "beep"};
    EXPECT_EQ(ops.calls, expected);
}

TEST(JobFrame, EmptyWorkListEndsAtOnce) {
    RecordingJobContext ops;
    EXPECT_TRUE(RunWalk(ops, {}, {}).empty());
    // With no entries the range top stays 0, yet EndJob still writes the closing text and beeps
    // exactly once.
    EXPECT_EQ(ops.progressHigh, 0);
    EXPECT_EQ(ops.statusTexts.back(), u"转换完毕。");
    EXPECT_EQ(ops.beeps, 1);
}

TEST(JobFrame, RangeIsThirtyTwoBit) {
    RecordingJobContext ops;
    const std::vector<std::u16string> files(5000, u"x");  // 100000 > 65535
    JobFrame frame(ops, files);
    // BeginJob returns the entry count, and 5000 × 20 = 100000 must reach the range unclipped.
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
        ops.stop = true;  // the window asks to stop while this file is being processed
        return FileOutcome::done();
    });
    frame.EndJob();
    // The stop is checked only between files: C, the first processed, is finished, and B and A are
    // never visited.
    EXPECT_EQ(visited, (std::vector<std::u16string>{u"C"}));
    EXPECT_EQ(ops.statusTexts.back(), u"转换完毕。");
    EXPECT_FALSE(ops.busy);
}

TEST(JobFrame, FailedFilesAreNamedOnceAfterTheJob) {
    RecordingJobContext ops;
    const std::vector<std::u16string> files = {u"/a.lngs", u"/b.lngs"};
    JobFrame frame(ops, files);
    frame.BeginJob();
    frame.WalkWorkList([](const std::u16string& path) {
        return path == u"/a.lngs" ? FileOutcome::failed(jobtext::kReasonWrite) : FileOutcome::done();
    });
    frame.EndJob();
    ASSERT_EQ(frame.tally().failed.size(), 1u);
    EXPECT_EQ(frame.tally().done, 1);
    // A failed file still moves the bar: B finishes at 20, then A fails at 40.
    EXPECT_EQ(ops.progressPositions, (std::vector<std::int32_t>{0, 20, 40}));
    ReportFailedFiles(ops, frame.tally().failed);
    ASSERT_EQ(ops.boxes.size(), 1u);
    // The box holds the header, then a CRLF and one line per failed file, made of path, full-width
    // colon and reason.
    EXPECT_EQ(ops.boxes[0].text, jobtext::kFailedHeader + u"\r\n/a.lngs：" + jobtext::kReasonWrite);
    EXPECT_EQ(ops.boxes[0].icon, MsgIcon::Warning);
    // An empty list shows no box at all.
    ReportFailedFiles(ops, {});
    EXPECT_EQ(ops.boxes.size(), 1u);
}

// One reason for a rewrite that failed, in every job: the system's cause is
// kept; a target that another program changed keeps that program's version.
TEST(JobRewrites, WriteFailureReasonKeepsTheCause) {
    // The system's text follows the reason after a full-width colon; without a text the reason
    // stands alone, and Changed drops any text given.
    EXPECT_EQ(WriteFailureReason(IoResult::Fail(IoError::Rename, u"rename: Permission denied")),
              jobtext::kReasonWrite + u"：rename: Permission denied");
    EXPECT_EQ(WriteFailureReason(IoResult::Fail(IoError::Write)), jobtext::kReasonWrite);
    EXPECT_EQ(WriteFailureReason(IoResult::Fail(IoError::Changed, u"ignored")), jobtext::kReasonChanged);
}
