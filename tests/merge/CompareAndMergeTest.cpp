#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>

#include "merge/CompareAndMerge.h"
#include "merge/MergeReview.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "tests/support/RecordingJobContext.h"
#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"
#include "textfile/CodePage.h"

namespace fs = std::filesystem;

namespace {

// GBK bytes of 中 and 文.
const std::string kZhong = "\xD6\xD0", kWen = "\xCE\xC4";

std::string Lines(int count, const std::string& prefix) {
    std::string text;
    for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + "\r\n";
    return text;
}

class CompareAndMergeTest : public ::testing::Test {
protected:
    void SetUp() override { SetAnsiCodePageOverride(936); }
    void TearDown() override { SetAnsiCodePageOverride(-1); }

    MergeOutcome Run(const std::u16string& source, const std::u16string& translation, const std::u16string& difference,
                     const std::u16string& mergedName) {
        return CompareAndMerge(MergeRequest{source, translation, difference, mergedName}, ops);
    }
    void ExpectDone() {
        EXPECT_TRUE(ops.boxes.empty());
        EXPECT_EQ(ops.calls, (std::vector<std::string>{"status 合并完毕。", "beep"}));
    }

    TempDir dir;
    RecordingJobContext ops;
};

TEST_F(CompareAndMergeTest, WorkedExampleWithBlankLinesAndLineEnds) {
    const auto S = dir.Write("src.txt", "a\r\n\r\n  \t\r\nb\r\nc\nd");
    const auto T = dir.Write(
        "tr.txt", "\r\n" + kZhong + "a  \r\n" + kZhong + "b \t\r\n \r\n" + kZhong + "c\r\n" + kZhong + "d\r\n\r\n");
    const auto D = dir.Write("diff.lngs", "a \r\nx\r\n\r\n\tc\r\ne\r\nd\r\n");
    EXPECT_EQ(Run(S, T, D, u"merged.lngs"), MergeOutcome::Done);
    ExpectDone();
    // A matched translation keeps its trailing blanks; a superseded one loses them.
    EXPECT_EQ(dir.Read("merged.lngs"),
              kZhong + "a  \r\n;" + kZhong + "b*\r\nx\r\n" + kZhong + "c\r\ne\r\n" + kZhong + "d\r\n");
}

TEST_F(CompareAndMergeTest, EqualFilesGiveTheTranslation) {
    const auto S = dir.Write("src.txt", "one\r\n two \r\nthree\r\n");
    const auto T = dir.Write("tr.txt", "1\r\n2\r\n3");
    const auto D = dir.Write("diff.txt", "\r\none\r\ntwo\r\n\r\nthree\t\r\n");
    EXPECT_EQ(Run(S, T, D, u"out.txt"), MergeOutcome::Done);
    EXPECT_EQ(dir.Read("out.txt"), "1\r\n2\r\n3\r\n");
}

TEST_F(CompareAndMergeTest, EmptyInputsGiveAnEmptyFile) {
    const auto empty = dir.Write("empty.txt", "\r\n \r\n\t\n");
    const auto one = dir.Write("one.txt", "a\r\n");
    EXPECT_EQ(Run(empty, empty, empty, u"out1.txt"), MergeOutcome::Done);
    EXPECT_EQ(Run(one, one, empty, u"out2.txt"), MergeOutcome::Done);
    EXPECT_EQ(Run(empty, empty, one, u"out3.txt"), MergeOutcome::Done);
    ASSERT_TRUE(fs::exists(dir.File("out1.txt")));
    EXPECT_EQ(dir.Read("out1.txt"), "");
    ASSERT_TRUE(fs::exists(dir.File("out2.txt")));
    EXPECT_EQ(dir.Read("out2.txt"), "");
    EXPECT_EQ(dir.Read("out3.txt"), "a\r\n");  // a new line comes untranslated
}

TEST_F(CompareAndMergeTest, MixedEncodingsInAnsiOut) {
    // Source ANSI, translation UTF-16LE with a character that code page 936
    // lacks (Thai ko kai), difference UTF-16LE.
    const auto S = dir.Write("src.txt", "a\r\nb\r\n");
    const auto T = dir.Write("tr.txt", Utf16File(u"中a\r\n文b\u0E01  \r\n"));
    const auto D = dir.Write("diff.txt", Utf16File(u"a\r\nx\r\nnew\r\n"));
    EXPECT_EQ(Run(S, T, D, u"out.txt"), MergeOutcome::Done);
    EXPECT_EQ(dir.Read("out.txt"), kZhong + "a\r\n;" + kWen + "b#*\r\nx\r\nnew\r\n");

    SetAnsiCodePageOverride(kCodePageUtf8);
    EXPECT_EQ(Run(S, T, D, u"out8.txt"), MergeOutcome::Done);
    EXPECT_EQ(dir.Read("out8.txt"), "中a\r\n;文b\u0E01*\r\nx\r\nnew\r\n");
}

// Lone halves of UTF-16 inputs belong to their lines' keys (keys that differ
// only in one do not match), are written as the code page writes them, and
// reach the review as they were read.
TEST_F(CompareAndMergeTest, LoneSurrogatesOfUtf16Inputs) {
    const auto S = dir.Write("src.txt", Utf16File(u"a\xD800\r\nb\xDC00\r\n"));
    const auto T = dir.Write("tr.txt", Utf16File(u"A\xD800\r\nB\r\n"));
    const auto D = dir.Write("diff.txt", Utf16File(u"a\xDC00\r\n b\xDC00\u3000\r\n"));
    MergeReport report;
    report.perLine = true;
    EXPECT_EQ(CompareAndMerge(MergeRequest{S, T, D, u"out.txt"}, ops, &report), MergeOutcome::Done);
    EXPECT_EQ(dir.Read("out.txt"), ";A#*\r\na#\r\nB\r\n");
    const std::vector<ReviewRow> rows = ReviewRows(report);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].oldSource, u"a\xD800");
    EXPECT_EQ(rows[0].newSource, u"a\xDC00");
    EXPECT_EQ(rows[0].oldTranslation, u"A\xD800");

    SetAnsiCodePageOverride(kCodePageUtf8);
    EXPECT_EQ(Run(S, T, D, u"out8.txt"), MergeOutcome::Done);
    EXPECT_EQ(dir.Read("out8.txt"), ";A\xEF\xBF\xBD*\r\na\xEF\xBF\xBD\r\nB\r\n");
}

// A merged name that names one of the inputs (by its path, or as the same
// file) is refused before anything is read: its box, the status, and every
// file as it was. A link at the merged path is replaced, never written
// through, so one that names an input leaves that input alone.
TEST_F(CompareAndMergeTest, AMergedNameThatNamesAnInputIsRefused) {
    const std::string source = "a\r\n", translation = "\xD6\xD0\r\n", difference = "a\r\nb\r\n";
    const auto S = dir.Write("src.txt", source);
    const auto T = dir.Write("tr.txt", translation);
    const auto D = dir.Write("menu.lngs", difference);
    fs::create_directory(dir.File("sub"));
    fs::create_hard_link(dir.File("tr.txt"), dir.File("hard.txt"));
    const std::u16string sep(1, kPathSeparator);
    const struct {
        const char* name;
        std::u16string mergedName;
    } cases[] = {
        {"the difference file", u"menu.lngs"},
        {"the translation", u"tr.txt"},
        {"the source by another path", u"sub" + sep + u".." + sep + u"src.txt"},
        {"a hard link to the translation", u"hard.txt"},
    };
    for (const auto& c : cases) {
        RecordingJobContext rec;
        EXPECT_EQ(CompareAndMerge(MergeRequest{S, T, D, c.mergedName}, rec), MergeOutcome::MergedIsInput) << c.name;
        ASSERT_EQ(rec.boxes.size(), 1u) << c.name;
        EXPECT_EQ(rec.boxes[0].text, mergetext::kMergedIsInput) << c.name;
        EXPECT_EQ(rec.boxes[0].icon, MsgIcon::Error) << c.name;
        EXPECT_EQ(rec.calls, (std::vector<std::string>{"box 错误", "status 合并失败！"})) << c.name;
    }
    EXPECT_EQ(dir.Read("src.txt"), source);
    EXPECT_EQ(dir.Read("tr.txt"), translation);
    EXPECT_EQ(dir.Read("menu.lngs"), difference);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 5);
}

TEST_F(CompareAndMergeTest, ALinkAtTheMergedPathIsReplacedNotWrittenThrough) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: links need an administrator";
#endif
    const auto S = dir.Write("src.txt", "a\r\n");
    const auto T = dir.Write("tr.txt", "A\r\n");
    const auto D = dir.Write("menu.lngs", "a\r\n");
    dir.Write("victim.conf", "keep me\n");
    fs::create_symlink(dir.File("victim.conf"), dir.File("merged.txt"));
    fs::create_symlink(dir.File("nowhere.conf"), dir.File("dangling.txt"));
    fs::create_symlink(dir.File("tr.txt"), dir.File("to-input.txt"));
    for (const char16_t* name : {u"merged.txt", u"dangling.txt", u"to-input.txt"}) {
        EXPECT_EQ(Run(S, T, D, name), MergeOutcome::Done) << ToUtf8(name);
        const std::string utf8 = ToUtf8(name);
        EXPECT_FALSE(fs::is_symlink(dir.File(utf8))) << utf8;
        EXPECT_EQ(dir.Read(utf8), "A\r\n") << utf8;
    }
    EXPECT_EQ(dir.Read("victim.conf"), "keep me\n");
    EXPECT_FALSE(fs::exists(dir.File("nowhere.conf")));
    EXPECT_EQ(dir.Read("tr.txt"), "A\r\n");
}

TEST_F(CompareAndMergeTest, DifferencePathWithoutSeparatorWritesIntoTheCurrentFolder) {
    dir.Write("src.txt", "a\r\n");
    dir.Write("tr.txt", "A\r\n");
    dir.Write("diff.txt", "a\r\n");
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    const MergeOutcome outcome = Run(u"src.txt", u"tr.txt", u"diff.txt", u"out.txt");
    fs::current_path(previous);
    EXPECT_EQ(outcome, MergeOutcome::Done);
    EXPECT_EQ(dir.Read("out.txt"), "A\r\n");
}

TEST(ComposeMergedPath, FolderOfTheDifferenceFile) {
    const std::u16string sep(1, kPathSeparator);
    EXPECT_EQ(ComposeMergedPath(u"a" + sep + u"b" + sep + u"diff.lngs", u"m.lngs"),
              u"a" + sep + u"b" + sep + u"m.lngs");
    EXPECT_EQ(ComposeMergedPath(u"diff.lngs", u"m.lngs"), u"m.lngs");
    EXPECT_EQ(ComposeMergedPath(sep + u"diff.lngs", u"m.lngs"), u"m.lngs");  // a separator at index 0 only
    EXPECT_EQ(ComposeMergedPath(u"d" + sep, u""), u"d" + sep);
#ifdef _WIN32
    // "/" separates on Windows too: a path typed with it keeps its folder.
    EXPECT_EQ(ComposeMergedPath(u"C:/游戏/diff.lngs", u"m.lngs"), u"C:/游戏/m.lngs");
#else
    // On POSIX "\\" is a character of a name.
    EXPECT_EQ(ComposeMergedPath(u"a\\diff.lngs", u"m.lngs"), u"m.lngs");
#endif
}

// Every failure: its box (text, title, icon, a single OK button), then the
// status, and no merged file; a file already at the merged path stays as it was.
TEST_F(CompareAndMergeTest, Failures) {
    const auto ten = dir.Write("ten.txt", Lines(10, "s"));
    const auto eleven = dir.Write("eleven.txt", "\r\n" + Lines(11, "t") + "  \r\n");
    const auto tenToo = dir.Write("ten2.txt", "\r\n" + Lines(10, "t"));
    const auto diff = dir.Write("diff.txt", Lines(10, "s"));
    dir.Write("existing.txt", "keep me\r\n");
    fs::create_directory(dir.File("folder"));
    dir.Write("readonly.txt", "read only\r\n");
    fs::permissions(dir.File("readonly.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto missing = dir.U16("missing.txt");

    struct FailureCase {
        const char* name;
        std::u16string source, translation, difference, mergedName;
        MergeOutcome outcome;
        std::u16string text, title;
        MsgIcon icon;
    };
    const std::u16string kError = u"错误";
    const FailureCase cases[] = {
        {"source missing", missing, tenToo, diff, u"existing.txt", MergeOutcome::SourceUnreadable, u"无法读取原文！",
         kError, MsgIcon::Error},
        {"source is a folder", dir.U16("folder"), tenToo, diff, u"existing.txt", MergeOutcome::SourceUnreadable,
         u"无法读取原文！", kError, MsgIcon::Error},
        {"translation missing", ten, missing, diff, u"existing.txt", MergeOutcome::TranslationUnreadable,
         u"无法读取译文！", kError, MsgIcon::Error},
        // The counts are compared before the difference file is opened: it
        // does not even exist here.
        {"10 against 11 lines", ten, eleven, missing, u"existing.txt", MergeOutcome::CountsDiffer,
         u"原文的有效行数与译文不同，合并无法完成。", u"警告", MsgIcon::Warning},
        {"difference missing", ten, tenToo, missing, u"existing.txt", MergeOutcome::DifferenceUnreadable,
         u"无法读取差异文件！", kError, MsgIcon::Error},
        {"empty merged name", ten, tenToo, diff, u"", MergeOutcome::CannotCreate, u"无法创建合并文本！", kError,
         MsgIcon::Error},
        {"merged name is a folder", ten, tenToo, diff, u"folder", MergeOutcome::CannotCreate, u"无法创建合并文本！",
         kError, MsgIcon::Error},
        {"merged file in a missing folder", ten, tenToo, diff,
         u"nowhere" + std::u16string(1, kPathSeparator) + u"m.txt", MergeOutcome::CannotCreate, u"无法创建合并文本！",
         kError, MsgIcon::Error},
        {"read-only merged file", ten, tenToo, diff, u"readonly.txt", MergeOutcome::CannotCreate, u"无法创建合并文本！",
         kError, MsgIcon::Error},
    };
    for (const FailureCase& c : cases) {
        RecordingJobContext rec;
        EXPECT_EQ(CompareAndMerge(MergeRequest{c.source, c.translation, c.difference, c.mergedName}, rec), c.outcome)
            << c.name;
        ASSERT_EQ(rec.boxes.size(), 1u) << c.name;
        EXPECT_EQ(ToUtf8(rec.boxes[0].text), ToUtf8(c.text)) << c.name;
        EXPECT_EQ(ToUtf8(rec.boxes[0].caption), ToUtf8(c.title)) << c.name;
        EXPECT_EQ(rec.boxes[0].icon, c.icon) << c.name;
        EXPECT_EQ(rec.boxes[0].buttons, MsgButtons::Ok) << c.name;
        // Only a merged file that cannot be made has a cause worth telling.
        EXPECT_EQ(rec.boxes[0].detail.empty(), c.outcome != MergeOutcome::CannotCreate) << c.name;
        EXPECT_EQ(rec.calls, (std::vector<std::string>{"box " + ToUtf8(c.title), "status 合并失败！"})) << c.name;
    }
    EXPECT_EQ(dir.Read("existing.txt"), "keep me\r\n");
    EXPECT_EQ(dir.Read("readonly.txt"), "read only\r\n");
    EXPECT_TRUE(fs::is_directory(dir.File("folder")));
    EXPECT_TRUE(fs::is_empty(dir.File("folder")));
    // Only the files made above: no merged or temporary file anywhere.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 7);
}

// A difference file with bytes that the code page cannot decode is merged
// with replacement characters (it can never be replaced by the merged text:
// no input can).
TEST_F(CompareAndMergeTest, GarbledInputIsMergedWithReplacementCharacters) {
    SetAnsiCodePageOverride(kCodePageUtf8);
    const auto S = dir.Write("src.txt", "a\r\n");
    const auto T = dir.Write("tr.txt", "A\r\n");
    const std::string garbled = "a\r\nb\xFF\xFE\r\n";
    const auto D = dir.Write("menu.lngs", garbled);
    EXPECT_EQ(Run(S, T, D, u"other.lngs"), MergeOutcome::Done);
    EXPECT_EQ(dir.Read("other.lngs"), "A\r\nb\xEF\xBF\xBD\xEF\xBF\xBD\r\n");
}

#ifdef __linux__
// A merged file that replaces an earlier merged file and cannot be written to
// the end (here the file size limit cuts it off) must leave the earlier file
// as it was, and report the merged text as not created.
TEST_F(CompareAndMergeTest, WriteFailureKeepsTheEarlierMergedFile) {
    const std::string big = Lines(20000, "line ");
    const auto S = dir.Write("src.txt", "a\r\n");
    const auto T = dir.Write("tr.txt", "A\r\n");
    const auto D = dir.Write("diff.lngs", big);
    dir.Write("menu.lngs", big);

    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 64 * 1024;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const MergeOutcome outcome = Run(S, T, D, u"menu.lngs");
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(outcome, MergeOutcome::CannotCreate);
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"box 错误", "status 合并失败！"}));
    EXPECT_EQ(dir.Read("menu.lngs"), big);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

// Inputs larger than the memory there is (an address-space limit in a child
// process): the merge ends with its box and status, and leaves no temporary
// file; an earlier merged file stays.
TEST_F(CompareAndMergeTest, RunningOutOfMemoryEndsTheMergeCleanly) {
    DZ_SKIP_UNDER_ASAN("an address-space limit");
    std::string big;
    for (int i = 0; i < 400000; ++i) big += "line number " + std::to_string(i) + " of a long text file\r\n";
    const auto S = dir.Write("src.txt", big);
    const auto T = dir.Write("tr.txt", big);
    const auto D = dir.Write("diff.txt", big);
    dir.Write("out.txt", "earlier\r\n");
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Room for what the process holds now and a little more, not for the inputs.
        long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const rlimit limit{static_cast<rlim_t>(pages) * 4096 + (48u << 20), RLIM_INFINITY};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(90);
        RecordingJobContext rec;
        const MergeOutcome outcome = CompareAndMerge(MergeRequest{S, T, D, u"out.txt", MergeMode::Aligned}, rec);
        const bool told = rec.boxes.size() == 1 && rec.boxes[0].text == mergetext::kOutOfMemory &&
                          rec.statusTexts.back() == u"合并失败！";
        ::_exit(outcome == MergeOutcome::OutOfMemory ? (told ? 0 : 2) : 1);
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    EXPECT_EQ(dir.Read("out.txt"), "earlier\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

// An input that opens but fails while being read is not merged as if it had
// ended there: reading this process's memory file from its start fails at once.
TEST_F(CompareAndMergeTest, ReadErrorCountsAsUnreadable) {
    const auto ok = dir.Write("ok.txt", "a\r\n");
    EXPECT_FALSE(ReadEffectiveLines(u"/proc/self/mem").has_value());
    EXPECT_EQ(Run(ok, u"/proc/self/mem", ok, u"out.txt"), MergeOutcome::TranslationUnreadable);
    EXPECT_FALSE(fs::exists(dir.File("out.txt")));
}
#else
TEST_F(CompareAndMergeTest, WriteFailureKeepsTheEarlierMergedFile) { GTEST_SKIP() << "Linux only: needs setrlimit"; }
TEST_F(CompareAndMergeTest, RunningOutOfMemoryEndsTheMergeCleanly) { GTEST_SKIP() << "Linux only: needs setrlimit"; }
TEST_F(CompareAndMergeTest, ReadErrorCountsAsUnreadable) { GTEST_SKIP() << "Linux only: needs /proc/self/mem"; }
#endif

}  // namespace
