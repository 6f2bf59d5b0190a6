#include "compile/CompileJob.h"

#include <gtest/gtest.h>

#include "ExampleTable.h"
#include "dialog/ControlIds.h"
#include "system/Utf.h"
#include "tests/support/RecordingDialogOps.h"
#include "tests/support/TempDir.h"
#include "textfile/CodePage.h"

namespace {

std::string Utf16File(std::u16string_view text) { return Utf16LeBytes(u"\uFEFF" + std::u16string(text)); }

// A file whose only text is `text`.
std::u16string TextFile(const TempDir& dir, const std::string& name, std::u16string_view text) {
    return dir.Write(name, Utf16File(u"\"k\" \"" + std::u16string(text) + u"\"\r\n"));
}

// The characters α, β and γ are missing from the table, so the order in
// which they are reported is the order in which the files were compiled.
TEST(CompileJob, WalksFromTheLastEntryAndReportsOnce) {
    TempDir dir;
    RecordingDialogOps ops;
    ops.list = {TextFile(dir, "a.lngs", u"α你β"), TextFile(dir, "b.lngs", u"β"), TextFile(dir, "c.lngs", u"γ")};
    ops.answers = {MsgResult::Yes};

    EXPECT_EQ(CompileJob(ops, example::Table(), nullptr).done, 3);

    ASSERT_EQ(ops.boxes.size(), 1u);
    const RecordedBox& box = ops.boxes[0];
    EXPECT_EQ(box.text, u"以下字符超出范围，将无法在游戏中显示：\r\nγβα\r\n\r\n是否复制以上内容至剪贴板？");
    EXPECT_EQ(box.caption, u"警告！");
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);
    EXPECT_EQ(box.icon, MsgIcon::Information);
    // β was met in b first (b comes before a), on its first line.
    EXPECT_NE(box.detail.find(u"“β”（U+03B2）：" + ops.list[1] + u" 第 1 行"), std::u16string::npos);
    EXPECT_TRUE(ops.clipboardSet);
    EXPECT_EQ(ops.clipboard, u"γβα");

    // The box comes after the job has ended.
    const auto& calls = ops.calls;
    const auto beep = std::find(calls.begin(), calls.end(), "beep");
    const auto boxCall = std::find(calls.begin(), calls.end(), "box 警告！");
    EXPECT_LT(beep - calls.begin(), boxCall - calls.begin());
    EXPECT_EQ(ops.statusTexts.back(), jobtext::kDone);
}

TEST(CompileJob, NoAnswerLeavesTheClipboardAlone) {
    TempDir dir;
    RecordingDialogOps ops;
    ops.list = {TextFile(dir, "a.lngs", u"α")};
    ops.answers = {MsgResult::No};
    CompileJob(ops, example::Table(), nullptr);
    ASSERT_EQ(ops.boxes.size(), 1u);
    EXPECT_FALSE(ops.clipboardSet);
}

TEST(CompileJob, NothingOutOfRangeShowsNoBox) {
    TempDir dir;
    RecordingDialogOps ops;
    ops.list = {TextFile(dir, "a.lngs", u"你好")};
    CompileJob(ops, example::Table(), nullptr);
    EXPECT_TRUE(ops.boxes.empty());
    EXPECT_EQ(ops.beeps, 1);
}

TEST(CompileJob, MissingEntryIsSkippedInTheProgress) {
    TempDir dir;
    RecordingDialogOps ops;
    ops.list = {TextFile(dir, "a.lngs", u"A"), dir.U16("missing.lngs"), TextFile(dir, "c.lngs", u"A"),
                TextFile(dir, "d.lngs", u"A")};
    const JobTally result = CompileJob(ops, example::Table(), nullptr);
    EXPECT_EQ(ops.CallsStartingWith("range"), std::vector<std::string>{"range 0 80"});
    EXPECT_EQ(ops.progressPositions, (std::vector<std::int32_t>{0, 20, 40, 80, 80}));
    EXPECT_TRUE(ops.boxes.empty());  // a missing file is passed over silently
    EXPECT_EQ(result.done, 3);
    EXPECT_EQ(result.skipped, std::vector<std::u16string>{dir.U16("missing.lngs")});
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.lng")));
}

TEST(CompileJob, OptionsComeFromTheCheckBoxes) {
    TempDir dir;
    RecordingDialogOps ops;
    ops.checks[ids::kVorrin] = 1;
    ops.checks[ids::kOskelt] = 1;
    ops.list = {TextFile(dir, "a.lngs", u"你")};
    CompileJob(ops, example::Table(), nullptr);
    EXPECT_EQ(dir.Read("a.lng"), "\"k\" \"\x01<s(2)>\x01<s(8)>\"\r\n");
}

// A file that fails is named after the job with its reason, its earlier
// compiled file stays, and the files after it are still compiled.
TEST(CompileJob, FailedFileIsNamedAndKeepsItsCompiledFile) {
    TempDir dir;
    RecordingDialogOps ops;
    std::u16string bad;
    for (int i = 0; i < 10000; ++i) bad += u"\"a";
    dir.Write("bad.lng", "earlier\r\n");
    ops.list = {TextFile(dir, "a.lngs", u"α"), dir.Write("bad.lngs", Utf16File(bad)), TextFile(dir, "c.lngs", u"A")};
    ops.answers = {MsgResult::No};

    CompileJob(ops, example::Table(), nullptr);

    EXPECT_EQ(dir.Read("bad.lng"), "earlier\r\n");
    EXPECT_FALSE(dir.Read("a.lng").empty());
    EXPECT_FALSE(dir.Read("c.lng").empty());
    EXPECT_EQ(ops.progressPositions, (std::vector<std::int32_t>{0, 20, 60, 60}));
    ASSERT_EQ(ops.boxes.size(), 2u);
    EXPECT_EQ(ops.boxes[0].caption, u"警告！");  // the out-of-range report first
    const RecordedBox& failed = ops.boxes[1];
    EXPECT_EQ(failed.caption, jobtext::kFailedCaption);
    EXPECT_NE(failed.text.find(ops.list[1]), std::u16string::npos);
    EXPECT_NE(failed.text.find(jobtext::kReasonTooComplex), std::u16string::npos);
}

TEST(CompileJob, UndecodableBytesNameTheFileInsteadOfReportingSubstitutes) {
    SetAnsiCodePageOverride(kCodePageUtf8);
    TempDir dir;
    RecordingDialogOps ops;
    dir.Write("bad.lng", "earlier\r\n");
    // An ANSI file in UTF-8 with a stray byte: "A" then 0xFF.
    ops.list = {dir.Write("bad.lngs", "\"k\" \"A\xFF\"\r\n"), TextFile(dir, "c.lngs", u"A")};
    const JobTally tally = CompileJob(ops, example::Table(), nullptr);
    SetAnsiCodePageOverride(-1);

    EXPECT_EQ(tally.done, 1);
    ASSERT_EQ(tally.failed.size(), 1u);
    EXPECT_EQ(tally.failed[0].path, ops.list[0]);
    EXPECT_EQ(tally.failed[0].reason, jobtext::kReasonInvalidEncoding);
    EXPECT_EQ(dir.Read("bad.lng"), "earlier\r\n");
    // One box: the file named, no out-of-range list of substitutes.
    ASSERT_EQ(ops.boxes.size(), 1u);
    EXPECT_EQ(ops.boxes[0].caption, jobtext::kFailedCaption);
    EXPECT_NE(ops.boxes[0].text.find(ops.list[0] + u"：" + jobtext::kReasonInvalidEncoding), std::u16string::npos);
}

TEST(CompileJob, StopRequestEndsBetweenFiles) {
    TempDir dir;
    RecordingDialogOps ops;
    ops.list = {TextFile(dir, "a.lngs", u"A"), TextFile(dir, "b.lngs", u"A")};
    const std::atomic<bool> stop{true};
    CompileJob(ops, example::Table(), &stop);
    EXPECT_TRUE(dir.Read("b.lng").empty());
    EXPECT_EQ(ops.statusTexts.back(), jobtext::kDone);  // the job still ends
}

}  // namespace
