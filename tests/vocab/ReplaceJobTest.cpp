// The vocabulary replacement job over real files: what each file becomes,
// which files are passed over silently, and that a file which cannot be
// rewritten safely keeps every byte it had.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "job/JobFrame.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "tests/support/RecordingJobContext.h"
#include "tests/support/RecordingWorkListStore.h"
#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"
#include "textfile/CodePage.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplacePreviewJob.h"
#include "vocab/ReplaceVocabularyJob.h"
#include "worklist/WorkList.h"

namespace {

Dictionary HanDictionary() {
    Dictionary dict;
    dict.m_arrSimplified = {u"汉", u"语"};
    dict.m_arrTraditional = {u"漢", u"語"};
    return dict;
}

class ReplaceJob : public ::testing::Test {
protected:
    void TearDown() override { SetAnsiCodePageOverride(-1); }

    // Runs the job over `paths` (the work list, the first at the top).
    void Run(std::initializer_list<std::u16string> paths, const Dictionary& dict,
             ReplaceDirection direction = ReplaceDirection::SimplifiedToTraditional) {
        summary = ReplaceVocabularyJob(ReplaceRequest{paths, direction}, dict, ops);
    }

    std::size_t FilesInFolder() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++n;
        return n;
    }

    TempDir dir;
    RecordingJobContext ops;
    JobTally summary;
};

TEST_F(ReplaceJob, EmptyWorkListEndsAtOnce) {
    Run({}, HanDictionary());
    EXPECT_EQ(ops.progressPositions, (std::vector<std::int32_t>{0, 0}));
    EXPECT_TRUE(ops.statusTexts.back().starts_with(jobtext::kDone));
    EXPECT_EQ(ops.beeps, 1);
    EXPECT_TRUE(ops.boxes.empty());
}

TEST_F(ReplaceJob, EveryFileBecomesUtf16WithCrLfAndTermsReplaced) {
    SetAnsiCodePageOverride(936);
    constexpr ReplaceDirection kS2T = ReplaceDirection::SimplifiedToTraditional;
    constexpr ReplaceDirection kT2S = ReplaceDirection::TraditionalToSimplified;
    struct Case {
        const char* name;
        std::string before;
        ReplaceDirection direction;
        std::u16string after;  // without the mark
    } cases[] = {
        {"empty.lngs", "", kS2T, u""},
        // GBK bytes of "汉语", LF line ends and a last line without one.
        {"gbk.lngs", "key \"\xBA\xBA\xD3\xEF\"\nlast", kS2T, u"key \"漢語\"\r\nlast\r\n"},
        {"utf16.lngs", Utf16File(u"漢語 汉\r\n\r\n"), kT2S, u"汉语 汉\r\n\r\n"},
        {"t2s.lngs", Utf16File(u"漢"), kT2S, u"汉\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run({dir.Write(c.name, c.before)}, HanDictionary(), c.direction);
        EXPECT_EQ(dir.Read(c.name), Utf16File(c.after));
        EXPECT_EQ(summary.done, 1);
    }
    EXPECT_EQ(FilesInFolder(), std::size(cases));  // no temporary file left behind
}

TEST_F(ReplaceJob, FileTwiceInTheListIsReplacedOnce) {
    // Applied last pair first: a->b, then b->c does not see it in the same
    // pass; a second pass would turn "a" into "c".
    Dictionary dict;
    dict.m_arrSimplified = {u"a", u"b"};
    dict.m_arrTraditional = {u"b", u"c"};
    const std::u16string path = dir.Write("twice.lngs", "a b\n");
    std::filesystem::create_directory(dir.File("sub"));
    Run({path, dir.U16("sub/../twice.lngs"), path}, dict);
    EXPECT_EQ(dir.Read("twice.lngs"), Utf16File(u"b c\r\n"));
    EXPECT_EQ(summary.done, 1);
    EXPECT_TRUE(ops.boxes.empty());  // nothing blamed on another program
}

TEST_F(ReplaceJob, UnreadableAndReadOnlyFilesAreLeftAloneAndNamed) {
    const std::string original = "汉\n";
    const std::u16string readOnly = dir.Write("readonly.lngs", original);
    std::filesystem::permissions(dir.File("readonly.lngs"), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::group_read |
                                                                std::filesystem::perms::others_read);
    const std::u16string good = dir.Write("good.lngs", "汉\n");
    SetAnsiCodePageOverride(65001);
    Run({dir.U16("missing.lngs"), readOnly, good}, HanDictionary());

    EXPECT_EQ(dir.Read("readonly.lngs"), original);
    EXPECT_EQ(dir.Read("good.lngs"), Utf16File(u"漢\r\n"));
    // Passing them over without a word would report a failure as success.
    ASSERT_EQ(ops.boxes.size(), 1u);
    EXPECT_NE(ops.boxes[0].text.find(readOnly + u"：" + jobtext::kSkippedReplace), std::u16string::npos);
    EXPECT_NE(ops.boxes[0].text.find(dir.U16("missing.lngs") + u"：" + jobtext::kSkippedReplace), std::u16string::npos);
    EXPECT_EQ(ops.statusTexts.back(), jobtext::kDone + u"完成 1，跳过 2，失败 0。");
    EXPECT_EQ(summary.done, 1);
    EXPECT_EQ(summary.skipped.size(), 2u);
    EXPECT_TRUE(summary.failed.empty());
}

TEST_F(ReplaceJob, ALinkStaysALinkAndTheFileItNamesIsRewritten) {
    DZ_SKIP_ON_WINDOWS("only administrators may make symbolic links");
    dir.Write("real.lngs", Utf16File(u"汉"));
    std::filesystem::create_symlink("real.lngs", dir.File("link.lngs"));
    Run({dir.U16("link.lngs")}, HanDictionary());
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.lngs")));
    EXPECT_EQ(dir.Read("real.lngs"), Utf16File(u"漢\r\n"));
    EXPECT_EQ(FilesInFolder(), 2u);
}

// Another program puts links in the place of walked files while the job runs
// (the walk itself took no link): no file outside the tree is read or
// rewritten through them, and each file so replaced is named.
TEST_F(ReplaceJob, ALinkSwappedInAfterTheWalkIsNotFollowed) {
    DZ_SKIP_ON_WINDOWS("only administrators may make symbolic links");
    namespace fs = std::filesystem;
    constexpr int kFiles = 400;
    fs::create_directories(dir.File("pack"));
    fs::create_directories(dir.File("home"));
    for (int i = 0; i < kFiles; ++i) {
        dir.Write("pack/f" + std::to_string(i) + ".lngs", Utf16File(u"汉"));
        dir.Write("home/o" + std::to_string(i), Utf16File(u"汉"));
    }
    RecordingWorkListStore list;
    AddFolderFiles(list, dir.U16("pack"));
    ASSERT_EQ(list.ListCount(), kFiles);
    std::vector<fs::path> entries;
    for (int i = 0; i < kFiles; ++i) entries.push_back(ToFsPath(list.ListText(i)));

    // The entries the job reaches last are swapped first: most swaps come
    // before the job's turn.
    std::thread swapper([&] {
        for (int i = 0; i < kFiles; ++i) {
            fs::path link = entries[static_cast<std::size_t>(i)];
            link += ".new";
            std::error_code ec;
            fs::create_symlink(dir.File("home/o" + std::to_string(i)), link, ec);
            fs::rename(link, entries[static_cast<std::size_t>(i)], ec);
        }
    });
    summary = ReplaceVocabularyJob(ReplaceRequest{list.list, ReplaceDirection::SimplifiedToTraditional},
                                   HanDictionary(), ops);
    swapper.join();

    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(dir.Read("home/o" + std::to_string(i)), Utf16File(u"汉")) << "home/o" << i << " was written";
    EXPECT_GT(summary.failed.size(), 0u) << "no link was swapped in before the job's turn";
    // Swapped before the file was read: not read; after: not replaced.
    for (const FailedFile& f : summary.failed)
        EXPECT_TRUE(f.reason == jobtext::kReasonNotRegular || f.reason == jobtext::kReasonChanged) << ToUtf8(f.reason);
    EXPECT_EQ(summary.done + static_cast<int>(summary.failed.size()), kFiles);
}

// The temporary files a killed run left beside a file are removed by the
// job that rewrites it, and the status line says how many.
TEST_F(ReplaceJob, LeftoversOfAKilledRunAreRemovedAndCounted) {
    DZ_SKIP_ON_WINDOWS("a process that is surely gone is made with fork");
#ifndef _WIN32
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string left = ".a.lngs.dz" + std::to_string(child) + "-1-1.tmp";
    dir.Write(left, "half");
    dir.Write("a.lngs", Utf16File(u"汉"));
    Run({dir.U16("a.lngs")}, HanDictionary());
    EXPECT_FALSE(std::filesystem::exists(dir.File(left)));
    EXPECT_EQ(ops.statusTexts.back(), u"转换完毕。完成 1，跳过 0，失败 0。已删除先前中断的运行留下的临时文件 1 个。");
#endif
}

TEST_F(ReplaceJob, AFailedReadIsNamedWithItsCauseByTheReplacementAndItsPreview) {
    // Reading /proc/self/mem from its start fails after the file was opened.
    DZ_SKIP_ON_WINDOWS("needs /proc and a symbolic link to it");
    if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    std::filesystem::create_symlink("/proc/self/mem", dir.File("m.lngs"));
    const ReplaceRequest request{{dir.U16("m.lngs")}};
    RecordingJobContext quiet;
    const ReplacePreview preview = ReplacePreviewJob(request, HanDictionary(), quiet);
    Run({dir.U16("m.lngs")}, HanDictionary());
    for (const JobTally* tally : {&preview.tally, static_cast<const JobTally*>(&summary)}) {
        if (!tally->skipped.empty()) GTEST_SKIP() << "the file cannot be opened here";
        ASSERT_EQ(tally->failed.size(), 1u);
        // The compile names it so too: the reason and the system's cause.
        EXPECT_TRUE(tally->failed[0].reason.starts_with(jobtext::kReasonRead + u"："));
    }
    EXPECT_EQ(preview.tally.failed[0].reason, summary.failed[0].reason);
}

TEST_F(ReplaceJob, AnsiFileWithBytesInvalidInTheCodePageIsKeptAndNamed) {
    SetAnsiCodePageOverride(65001);
    const std::string gbk = "\xBA\xBA\xD3\xEF abc\n";  // GBK, not UTF-8
    const std::u16string bad = dir.Write("gbk.lngs", gbk);
    const std::u16string good = dir.Write("good.lngs", "汉\n");
    Run({good, bad}, HanDictionary());

    EXPECT_EQ(dir.Read("gbk.lngs"), gbk);
    EXPECT_EQ(dir.Read("good.lngs"), Utf16File(u"漢\r\n"));
    ASSERT_EQ(ops.boxes.size(), 1u);
    EXPECT_EQ(ops.boxes[0].caption, jobtext::kFailedCaption);
    EXPECT_NE(ops.boxes[0].text.find(bad + u"：" + jobtext::kReasonInvalidEncoding), std::u16string::npos);
    // The box comes after the job has ended.
    EXPECT_EQ(ops.calls.back(), "box " + std::string("警告"));
    EXPECT_EQ(summary.failed.size(), 1u);
}

// A dictionary that doubles the text with every pair ("a;aa" 26 times over)
// would make a file of one line 134 MB: the file is left as it was and named
// with the pair, and the job goes on with the next file.
TEST_F(ReplaceJob, AFileTheDictionaryWouldGrowWithoutEndIsKeptAndNamed) {
    SetAnsiCodePageOverride(65001);
    Dictionary dict = HanDictionary();
    for (int j = 0; j < 26; ++j) {
        dict.m_arrSimplified.push_back(u"a");
        dict.m_arrTraditional.push_back(u"aa");
    }
    const std::string runaway = "key \"a\"\n";
    const std::u16string bad = dir.Write("runaway.lngs", runaway);
    const std::u16string good = dir.Write("good.lngs", "汉\n");
    Run({good, bad}, dict);

    EXPECT_EQ(dir.Read("runaway.lngs"), runaway);
    EXPECT_EQ(dir.Read("good.lngs"), Utf16File(u"漢\r\n"));
    EXPECT_EQ(summary.done, 1);
    ASSERT_EQ(summary.failed.size(), 1u);
    EXPECT_EQ(summary.failed[0].reason, u"词典使替换结果无限增长（“a”替换为“aa”）");
    EXPECT_EQ(FilesInFolder(), 2u);
}

// UTF-8 text without a mark read in GBK: "汉语" in UTF-8 is valid GBK too, so
// the job would rewrite it from mojibake for good. It is named and left
// alone, with the advice; a GBK file in GBK is still replaced.
TEST_F(ReplaceJob, Utf8TextReadInAnotherCodePageIsKeptAndNamed) {
    SetAnsiCodePageOverride(936);
    const std::string utf8 = "\"k\" \"\xE6\xB1\x89\xE8\xAF\xAD\"\r\n";
    const std::u16string mistaken = dir.Write("utf8.lngs", utf8);
    const std::u16string gbk = dir.Write("gbk.lngs", "\"k\" \"\xBA\xBA\xD3\xEF\"\r\n");
    Run({gbk, mistaken}, HanDictionary());

    EXPECT_EQ(dir.Read("utf8.lngs"), utf8);
    EXPECT_EQ(dir.Read("gbk.lngs"), Utf16File(u"\"k\" \"漢語\"\r\n"));
    ASSERT_EQ(summary.failed.size(), 1u);
    EXPECT_EQ(summary.failed[0].path, mistaken);
    EXPECT_NE(summary.failed[0].reason.find(u"按代码页 936 读取"), std::u16string::npos);
    EXPECT_NE(summary.failed[0].reason.find(u"--codepage 65001"), std::u16string::npos);
    // The window's end-of-job box says the same.
    ASSERT_EQ(ops.boxes.size(), 1u);
    EXPECT_NE(ops.boxes[0].text.find(mistaken + u"：" + summary.failed[0].reason), std::u16string::npos);
    EXPECT_EQ(summary.done, 1);
}

// With the UTF-8 mark, the file is named as what it is.
TEST_F(ReplaceJob, Utf8TextWithItsMarkInAnotherCodePageIsKeptAndNamedAsMarked) {
    SetAnsiCodePageOverride(936);
    const std::string marked = "\xEF\xBB\xBF\"k\" \"\xE6\xB1\x89\xE8\xAF\xAD\"\r\n";
    const std::u16string path = dir.Write("marked.lngs", marked);
    Run({path}, HanDictionary());

    EXPECT_EQ(dir.Read("marked.lngs"), marked);
    ASSERT_EQ(summary.failed.size(), 1u);
    EXPECT_NE(summary.failed[0].reason.find(u"文件以 UTF-8 字节顺序标记开头，按代码页 936 读取"), std::u16string::npos)
        << ToUtf8(summary.failed[0].reason);
}

// A write that fails midway: the process may not grow any file beyond a few
// kilobytes (the limit holds for an administrator too), so writing the new text
// fails after part of it reached the disk. Run in a child process so the limit
// does not outlive the test.
TEST_F(ReplaceJob, WriteFailureMidwayLeavesTheOriginalByteForByte) {
#ifdef _WIN32
    DZ_SKIP_ON_WINDOWS("needs fork and a file size limit");
#else
    std::string original;
    for (int i = 0; i < 300; ++i) original += "a line with a\n";  // 4200 bytes; 8400+ as UTF-16
    const std::u16string path = dir.Write("big.lngs", original);
    Dictionary dict;
    dict.m_arrSimplified = {u"a"};
    dict.m_arrTraditional = {u"b"};

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        rlimit limit{6000, 6000};
        setrlimit(RLIMIT_FSIZE, &limit);
        Run({path}, dict);
        const bool named = ops.boxes.size() == 1 &&
                           ops.boxes[0].text.find(path + u"：" + jobtext::kReasonWrite) != std::u16string::npos;
        const bool ended = ops.statusTexts.back().starts_with(jobtext::kDone);
        _exit(named && ended && summary.failed.size() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure was not reported as expected";
    EXPECT_TRUE(dir.Read("big.lngs") == original) << "the original was changed";
    EXPECT_EQ(FilesInFolder(), 1u) << "the temporary file was left behind";
#endif
}

}  // namespace
