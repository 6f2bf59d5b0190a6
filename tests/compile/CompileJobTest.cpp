#include "compile/CompileJob.h"

#include <gtest/gtest.h>

#include "ExampleTable.h"
#include "job/JobJournal.h"
#include "system/Utf.h"
#include "tests/support/RecordingJobContext.h"
#include "tests/support/TempDir.h"
#include "textfile/CodePage.h"

namespace {

std::string Utf16File(std::u16string_view text) { return Utf16LeBytes(u"\uFEFF" + std::u16string(text)); }

// A file whose only text is `text`.
std::u16string TextFile(const TempDir& dir, const std::string& name, std::u16string_view text) {
    return dir.Write(name, Utf16File(u"\"k\" \"" + std::u16string(text) + u"\"\r\n"));
}

CompileRequest Request(std::vector<std::u16string> files, bool vorrin = false, bool oskelt = false) {
    CompileRequest request;
    request.files = std::move(files);
    request.options.vorrin = vorrin;
    request.options.oskelt = oskelt;
    return request;
}

// The characters α, β and γ are missing from the table, so the order in
// which they are reported is the order in which the files were compiled.
TEST(CompileJob, WalksFromTheLastEntryAndReportsOnce) {
    TempDir dir;
    RecordingJobContext ops;
    const CompileRequest request =
        Request({TextFile(dir, "a.lngs", u"α你β"), TextFile(dir, "b.lngs", u"β"), TextFile(dir, "c.lngs", u"γ")});
    ops.answers = {MsgResult::Yes};

    const CompileResult result = CompileJob(request, example::Table(), ops);
    EXPECT_EQ(result.tally.done, 3);
    EXPECT_EQ(result.outOfRange.chars(), u"γβα");

    ASSERT_EQ(ops.boxes.size(), 1u);
    const RecordedBox& box = ops.boxes[0];
    EXPECT_EQ(box.text, u"以下字符超出范围，将无法在游戏中显示：\r\nγβα\r\n\r\n是否复制以上内容至剪贴板？");
    EXPECT_EQ(box.caption, u"警告！");
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);
    EXPECT_EQ(box.icon, MsgIcon::Information);
    // β was met in b first (b comes before a), on its first line.
    EXPECT_NE(box.detail.find(u"“β”（U+03B2）：" + request.files[1] + u" 第 1 行"), std::u16string::npos);
    EXPECT_TRUE(ops.clipboardSet);
    EXPECT_EQ(ops.clipboard, u"γβα");

    // The box comes after the job has ended.
    const auto& calls = ops.calls;
    const auto beep = std::find(calls.begin(), calls.end(), "beep");
    const auto boxCall = std::find(calls.begin(), calls.end(), "box 警告！");
    EXPECT_LT(beep - calls.begin(), boxCall - calls.begin());
    EXPECT_TRUE(ops.statusTexts.back().starts_with(jobtext::kDone));
}

TEST(CompileJob, NoAnswerLeavesTheClipboardAlone) {
    TempDir dir;
    RecordingJobContext ops;
    ops.answers = {MsgResult::No};
    CompileJob(Request({TextFile(dir, "a.lngs", u"α")}), example::Table(), ops);
    ASSERT_EQ(ops.boxes.size(), 1u);
    EXPECT_FALSE(ops.clipboardSet);
}

TEST(CompileJob, ACallerThatReportsOnItsOwnGetsTheListWithoutABox) {
    TempDir dir;
    RecordingJobContext ops;
    CompileRequest request = Request({TextFile(dir, "a.lngs", u"α")});
    request.askAboutOutOfRange = false;
    const CompileResult result = CompileJob(request, example::Table(), ops);
    EXPECT_TRUE(ops.boxes.empty());
    EXPECT_EQ(result.outOfRange.chars(), u"α");
    EXPECT_EQ(ListOutOfRange(result.outOfRange, OutOfRangeLayout::Table), u"α\tU+03B1\t" + request.files[0] + u":1\n");
}

// The tally and the compiled files of a table of requests.
TEST(CompileJob, RequestsAndTheirTallies) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::u16string>> files;  // name, text ("" = missing)
        bool vorrin, oskelt;
        int done;
        std::vector<std::string> skipped;
        std::string firstCompiled;  // what the first file compiles to
    };
    const Case cases[] = {
        {"plain", {{"a.lngs", u"你"}}, false, false, 1, {}, "\"k\" \"<s(1)>\x01<s(8)>\"\r\n"},
        {"options from the request", {{"a.lngs", u"你"}}, true, true, 1, {}, "\"k\" \"\x01<s(2)>\x01<s(8)>\"\r\n"},
        {"a missing entry is skipped",
         {{"a.lngs", u"A"}, {"missing.lngs", u""}, {"c.lngs", u"A"}},
         false,
         false,
         2,
         {"missing.lngs"},
         ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RecordingJobContext ops;
        std::vector<std::u16string> files;
        for (const auto& [name, text] : c.files) {
            files.push_back(text.empty() ? dir.U16(name) : TextFile(dir, name, text));
        }
        const CompileResult result = CompileJob(Request(files, c.vorrin, c.oskelt), example::Table(), ops);
        EXPECT_EQ(result.tally.done, c.done) << c.name;
        std::vector<std::u16string> skipped;
        for (const std::string& name : c.skipped) skipped.push_back(dir.U16(name));
        EXPECT_EQ(result.tally.skipped, skipped) << c.name;
        if (!c.firstCompiled.empty()) {
            EXPECT_EQ(dir.Read("a.lng"), c.firstCompiled) << c.name;
        }
        EXPECT_FALSE(ops.busy) << c.name;
    }
}

TEST(CompileJob, NothingOutOfRangeShowsNoBox) {
    TempDir dir;
    RecordingJobContext ops;
    CompileJob(Request({TextFile(dir, "a.lngs", u"你好")}), example::Table(), ops);
    EXPECT_TRUE(ops.boxes.empty());
    EXPECT_EQ(ops.beeps, 1);
}

TEST(CompileJob, MissingEntryIsSkippedInTheProgress) {
    TempDir dir;
    RecordingJobContext ops;
    const CompileRequest request = Request({TextFile(dir, "a.lngs", u"A"), dir.U16("missing.lngs"),
                                            TextFile(dir, "c.lngs", u"A"), TextFile(dir, "d.lngs", u"A")});
    const JobTally result = CompileJob(request, example::Table(), ops).tally;
    EXPECT_EQ(ops.CallsStartingWith("range"), std::vector<std::string>{"range 0 80"});
    EXPECT_EQ(ops.progressPositions, (std::vector<std::int32_t>{0, 20, 40, 80, 80}));
    // The missing file is named with the reason, in one box after the job.
    ASSERT_EQ(ops.boxes.size(), 1u);
    EXPECT_EQ(ops.boxes[0].text,
              jobtext::kSkippedHeader + u"\r\n" + dir.U16("missing.lngs") + u"：" + jobtext::kSkippedCompile);
    EXPECT_EQ(ops.statusTexts.back(), jobtext::kDone + u"完成 3，跳过 1，失败 0。");
    EXPECT_EQ(result.done, 3);
    EXPECT_EQ(result.skipped, std::vector<std::u16string>{dir.U16("missing.lngs")});
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.lng")));
}

// A file that fails is named after the job with its reason, its earlier
// compiled file stays, and the files after it are still compiled.
TEST(CompileJob, FailedFileIsNamedAndKeepsItsCompiledFile) {
    SetAnsiCodePageOverride(kCodePageUtf8);
    TempDir dir;
    RecordingJobContext ops;
    dir.Write("bad.lng", "earlier\r\n");
    // An ANSI file in UTF-8 with a stray byte.
    const CompileRequest request = Request(
        {TextFile(dir, "a.lngs", u"α"), dir.Write("bad.lngs", "\"k\" \"A\xFF\"\r\n"), TextFile(dir, "c.lngs", u"A")});
    ops.answers = {MsgResult::No};

    CompileJob(request, example::Table(), ops);
    SetAnsiCodePageOverride(-1);

    EXPECT_EQ(dir.Read("bad.lng"), "earlier\r\n");
    EXPECT_FALSE(dir.Read("a.lng").empty());
    EXPECT_FALSE(dir.Read("c.lng").empty());
    EXPECT_EQ(ops.progressPositions, (std::vector<std::int32_t>{0, 20, 60, 60}));
    ASSERT_EQ(ops.boxes.size(), 2u);
    EXPECT_EQ(ops.boxes[0].caption, u"警告！");  // the out-of-range report first
    const RecordedBox& failed = ops.boxes[1];
    EXPECT_EQ(failed.caption, jobtext::kFailedCaption);
    EXPECT_NE(failed.text.find(request.files[1]), std::u16string::npos);
    EXPECT_NE(failed.text.find(jobtext::kReasonInvalidEncoding), std::u16string::npos);
}

TEST(CompileJob, UndecodableBytesNameTheFileInsteadOfReportingSubstitutes) {
    SetAnsiCodePageOverride(kCodePageUtf8);
    TempDir dir;
    RecordingJobContext ops;
    dir.Write("bad.lng", "earlier\r\n");
    // An ANSI file in UTF-8 with a stray byte: "A" then 0xFF.
    const CompileRequest request =
        Request({dir.Write("bad.lngs", "\"k\" \"A\xFF\"\r\n"), TextFile(dir, "c.lngs", u"A")});
    const JobTally tally = CompileJob(request, example::Table(), ops).tally;
    SetAnsiCodePageOverride(-1);

    EXPECT_EQ(tally.done, 1);
    ASSERT_EQ(tally.failed.size(), 1u);
    EXPECT_EQ(tally.failed[0].path, request.files[0]);
    EXPECT_EQ(tally.failed[0].reason, jobtext::kReasonInvalidEncoding);
    EXPECT_EQ(dir.Read("bad.lng"), "earlier\r\n");
    // One box: the file named, no out-of-range list of substitutes.
    ASSERT_EQ(ops.boxes.size(), 1u);
    EXPECT_EQ(ops.boxes[0].caption, jobtext::kFailedCaption);
    EXPECT_NE(ops.boxes[0].text.find(request.files[0] + u"：" + jobtext::kReasonInvalidEncoding), std::u16string::npos);
}

// UTF-8 text without a mark read in GBK would compile to mojibake: the file
// is named with the advice and keeps its earlier compiled file.
TEST(CompileJob, Utf8TextReadInAnotherCodePageIsNamed) {
    SetAnsiCodePageOverride(936);
    TempDir dir;
    RecordingJobContext ops;
    dir.Write("utf8.lng", "earlier\r\n");
    const CompileRequest request = Request({dir.Write("utf8.lngs", "\"k\" \"A\xE4\xB8\xAD\xE6\x96\x87\"\r\n")});
    const CompileResult result = CompileJob(request, example::Table(), ops);
    SetAnsiCodePageOverride(-1);

    ASSERT_EQ(result.tally.failed.size(), 1u);
    EXPECT_NE(result.tally.failed[0].reason.find(u"--codepage 65001"), std::u16string::npos);
    EXPECT_TRUE(result.outOfRange.empty()) << "mojibake is not reported as characters of the text";
    EXPECT_EQ(dir.Read("utf8.lng"), "earlier\r\n");
}

// A list that goes on past the last page a font tag can name: the compile says so.
TEST(CompileJob, AListCutAfterItsLastNameablePageIsTold) {
    TempDir dir;
    std::string list;
    for (unsigned i = 0; i < kNameablePages * kCodesPerPage + 10; ++i) list += "0x4E00\n";
    CharTable table;
    ASSERT_TRUE(LoadCharacterListFile(dir.Write("QEL.db", list), table));
    ASSERT_GT(table.unnamed(), 0u);
    RecordingJobContext ops;
    CompileJob(Request({TextFile(dir, "a.lngs", u"A")}), table, ops);
    ASSERT_FALSE(ops.boxes.empty());
    EXPECT_EQ(ops.boxes[0].text, compiletext::ListCutText(table.unnamed()));
    EXPECT_EQ(ops.boxes[0].icon, MsgIcon::Warning);
}

TEST(CompileJob, StopRequestEndsBetweenFiles) {
    TempDir dir;
    RecordingJobContext ops;
    ops.stop = true;
    CompileJob(Request({TextFile(dir, "a.lngs", u"A"), TextFile(dir, "b.lngs", u"A")}), example::Table(), ops);
    EXPECT_TRUE(dir.Read("b.lng").empty());
    // The job still ends, and says what it left undone.
    EXPECT_TRUE(ops.statusTexts.back().starts_with(jobtext::kStopped));
}

TEST(CompileJob, AStoppedCompileIsWrittenDownAsStoppedInTheJournal) {
    TempDir dir;
    auto journal = std::make_shared<UndoJournal>(dir.File("journal"));
    SetJobJournal(journal);
    // Stops once the first file (the last entry) is compiled, as Ctrl-C does.
    struct StoppingContext : RecordingJobContext {
        void SetProgressPos(std::int32_t pos) override {
            RecordingJobContext::SetProgressPos(pos);
            if (pos >= kProgressStepsPerFile) stop = true;
        }
    } ops;
    dir.Write("a.lng", "old a");
    dir.Write("b.lng", "old b");
    const CompileResult result =
        CompileJob(Request({TextFile(dir, "a.lngs", u"A"), TextFile(dir, "b.lngs", u"A")}), example::Table(), ops);
    SetJobJournal(nullptr);
    EXPECT_EQ(result.tally.done, 1);
    EXPECT_TRUE(result.tally.Stopped());
    EXPECT_EQ(dir.Read("a.lng"), "old a");
    const std::vector<JobSummary> jobs = journal->List();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].kind, JobKind::Compile);
    EXPECT_EQ(jobs[0].files, 1u);
    EXPECT_EQ(jobs[0].end, JobEnd::Stopped);
}

TEST(CompileJob, AnEmptyTableCompilesNothingAndEndsTheBusyState) {
    TempDir dir;
    RecordingJobContext ops;
    const CompileResult result = CompileJob(Request({TextFile(dir, "a.lngs", u"A")}), CharTable{}, ops);
    EXPECT_EQ(result.tally.done, 0);
    EXPECT_TRUE(dir.Read("a.lng").empty());
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"busy 0", "box 错误"}));
}

}  // namespace
