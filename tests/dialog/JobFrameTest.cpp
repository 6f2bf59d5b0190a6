#include <gtest/gtest.h>
#include <atomic>

#include "dialog/ControlIds.h"
#include "dialog/JobFrame.h"
#include "tests/support/RecordingDialogOps.h"

namespace {
// Walks the work list with a job that skips the entries named in `missing`.
std::vector<std::u16string> RunWalk(RecordingDialogOps& ops, const std::vector<std::u16string>& missing,
                                    const std::atomic<bool>* stop = nullptr) {
    std::vector<std::u16string> visited;
    JobFrame frame(ops, stop);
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
    RecordingDialogOps ops;
    ops.list = {u"A", u"B", u"C"};
    EXPECT_EQ(RunWalk(ops, {}), (std::vector<std::u16string>{u"C", u"B", u"A"}));
}

TEST(JobFrame, SkippedFileShowsOnlyWithTheNextFinishedOne) {
    RecordingDialogOps ops;
    ops.list = {u"A", u"missing", u"C", u"D"};
    RunWalk(ops, {u"missing"});
    EXPECT_EQ(ops.progressLow, 0);
    EXPECT_EQ(ops.progressHigh, 80);
    EXPECT_EQ(ops.progressPositions, (std::vector<std::int32_t>{0, 20, 40, 80, 80}));
}

TEST(JobFrame, BusyStateOrderAndTexts) {
    RecordingDialogOps ops;
    ops.list = {u"A"};
    RunWalk(ops, {});
    const std::vector<std::string> expected = {
        "range 0 20",        "pos 0",         "enable 1001 0",           "enable 1003 0", "enable 1004 0",
        "enable 1017 0",     "enable 1002 0", "status 转换中，请稍候……", "pos 20",        "pos 20",
        "enable 1001 1",     "enable 1003 1", "enable 1004 1",           "enable 1017 1", "enable 1002 1",
        "status 转换完毕。", "beep"};
    EXPECT_EQ(ops.calls, expected);
}

TEST(JobFrame, EmptyWorkListEndsAtOnce) {
    RecordingDialogOps ops;
    EXPECT_TRUE(RunWalk(ops, {}).empty());
    EXPECT_EQ(ops.progressHigh, 0);
    EXPECT_EQ(ops.statusTexts.back(), u"转换完毕。");
    EXPECT_EQ(ops.beeps, 1);
}

TEST(JobFrame, RangeIsThirtyTwoBit) {
    RecordingDialogOps ops;
    ops.list.assign(5000, u"x");  // 100000 > 65535
    JobFrame frame(ops);
    EXPECT_EQ(frame.BeginJob(), 5000);
    EXPECT_EQ(ops.progressHigh, 100000);
}

TEST(JobFrame, StopRequestFinishesTheFileInHandAndStillEnds) {
    RecordingDialogOps ops;
    ops.list = {u"A", u"B", u"C"};
    std::atomic<bool> stop{false};
    std::vector<std::u16string> visited;
    JobFrame frame(ops, &stop);
    frame.BeginJob();
    frame.WalkWorkList([&](const std::u16string& path) {
        visited.push_back(path);
        stop = true;  // the window asks to stop while this file is being processed
        return FileOutcome::done();
    });
    frame.EndJob();
    EXPECT_EQ(visited, (std::vector<std::u16string>{u"C"}));
    EXPECT_EQ(ops.statusTexts.back(), u"转换完毕。");
    EXPECT_TRUE(ops.IsControlEnabled(ids::kCompileAll));
}

TEST(JobFrame, FailedFilesAreNamedOnceAfterTheJob) {
    RecordingDialogOps ops;
    ops.list = {u"/a.lngs", u"/b.lngs"};
    JobFrame frame(ops);
    frame.BeginJob();
    frame.WalkWorkList([](const std::u16string& path) {
        return path == u"/a.lngs" ? FileOutcome::failed(jobtext::kReasonWrite) : FileOutcome::done();
    });
    frame.EndJob();
    ASSERT_EQ(frame.tally().failed.size(), 1u);
    EXPECT_EQ(frame.tally().done, 1);
    EXPECT_EQ(ops.progressPositions, (std::vector<std::int32_t>{0, 20, 40}));
    ReportFailedFiles(ops, frame.tally().failed);
    ASSERT_EQ(ops.boxes.size(), 1u);
    EXPECT_EQ(ops.boxes[0].text, jobtext::kFailedHeader + u"\r\n/a.lngs：" + jobtext::kReasonWrite);
    EXPECT_EQ(ops.boxes[0].icon, MsgIcon::Warning);
    ReportFailedFiles(ops, {});
    EXPECT_EQ(ops.boxes.size(), 1u);
}
