// End-to-end runs of "dadezura-cli merge": the real executable on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Shell.h"
#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"

namespace {

struct RunResult {
    int status;
    std::string out, err;
};

std::string Quote(const std::string& s) { return ShellQuote(s); }

RunResult RunMerge(const TempDir& dir, const std::string& arguments) {
    const std::string cmd = CompanionCommand() + " merge " + arguments + " >" + Quote(dir.File("stdout").string()) +
                            " 2>" + Quote(dir.File("stderr").string());
    return {RunCommand(cmd), dir.Read("stdout"), dir.Read("stderr")};
}

class MergeCli : public ::testing::Test {
protected:
    std::string P(const char* name) { return Quote(dir.File(name).string()); }
    TempDir dir;
};

TEST_F(MergeCli, MergesIntoTheDifferenceFilesFolder) {
    dir.Write("src.txt", "a\r\nb\r\nc\r\n");
    dir.Write("tr.txt",
              "\xD6\xD0"
              "a\r\n\xD6\xD0"
              "b\r\n\xD6\xD0"
              "c\r\n");
    dir.Write("diff.lngs", "a\r\nx\r\nc\r\nnew\r\n");
    const RunResult r =
        RunMerge(dir, "--codepage 936 " + P("src.txt") + " " + P("tr.txt") + " " + P("diff.lngs") + " diff_u.lngs");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "合并完毕。\n");
    EXPECT_EQ(dir.Read("diff_u.lngs"),
              "\xD6\xD0"
              "a\r\n;\xD6\xD0"
              "b*\r\nx\r\n\xD6\xD0"
              "c\r\nnew\r\n");

    // The same merge with UTF-8 as the ANSI code page.
    dir.Write("tr8.txt", "中a\r\n中b\r\n中c\r\n");
    const RunResult r8 =
        RunMerge(dir, "--codepage 65001 -- " + P("src.txt") + " " + P("tr8.txt") + " " + P("diff.lngs") + " out8.lngs");
    EXPECT_EQ(r8.status, 0) << r8.err;
    EXPECT_EQ(dir.Read("out8.lngs"), "中a\r\n;中b*\r\nx\r\n中c\r\nnew\r\n");
}

TEST_F(MergeCli, FailuresGoToStandardErrorWithStatusOne) {
    dir.Write("ten.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    dir.Write("eleven.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n");
    const RunResult counts = RunMerge(dir, P("ten.txt") + " " + P("eleven.txt") + " " + P("missing.txt") + " out.txt");
    EXPECT_EQ(counts.status, 1);
    EXPECT_NE(counts.err.find("原文的有效行数与译文不同，合并无法完成。"), std::string::npos) << counts.err;
    EXPECT_EQ(counts.out, "");

    const RunResult missing = RunMerge(dir, P("missing.txt") + " " + P("ten.txt") + " " + P("ten.txt") + " out.txt");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("无法读取原文！"), std::string::npos) << missing.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
}

// A recurring line before a change: the greedy walk loses "b", the aligned
// merge keeps it; both say what they did, and the report names the lines by
// their numbers in the files (blank lines count).
TEST_F(MergeCli, AlignedMergeWithReportAndCounts) {
    dir.Write("s.txt", "a\r\n\r\nring\r\nb\r\nring\r\nc\r\n");
    dir.Write("t.txt", "A\r\nR1\r\nB\r\nR2\r\nC\r\n");
    dir.Write("d.txt", "a\r\nrings\r\nb\r\n\r\nring\r\nc\r\nn\r\n");
    const std::string inputs = P("s.txt") + " " + P("t.txt") + " " + P("d.txt");

    const std::string kMergeSummary = "dadezura-cli merge：完成 1 个文件，跳过 0 个，失败 0 个\n";
    const RunResult greedy = RunMerge(dir, "--codepage 65001 " + inputs + " greedy.txt");
    EXPECT_EQ(greedy.status, 0) << greedy.err;
    EXPECT_EQ(greedy.out, "合并完毕。\n");
    // The counts, then the closing summary line.
    // "b" came out untranslated: the walk says so, and what keeps it.
    EXPECT_EQ(greedy.err,
              "3 carried, 0 moved, 0 changed, 3 new, 2 deleted\n"
              "lines left untranslated although TRANSLATION translates them: 1 (--align keeps them)\n" +
                  kMergeSummary);
    EXPECT_EQ(dir.Read("greedy.txt"), "A\r\nrings\r\nb\r\nR1\r\nC\r\nn\r\n");

    const RunResult aligned =
        RunMerge(dir, "--codepage 65001 --align --json --report " + P("report.tsv") + " " + inputs + " aligned.txt");
    EXPECT_EQ(aligned.status, 0) << aligned.err;
    EXPECT_EQ(aligned.out, "{\"mode\":\"aligned\",\"carried\":4,\"moved\":0,\"changed\":1,\"suggested\":1,\"new\":1,"
              "\"deleted\":0}\n");
    EXPECT_EQ(aligned.err, "4 carried, 0 moved, 1 changed, 1 new, 0 deleted\n" + kMergeSummary);
    EXPECT_EQ(dir.Read("aligned.txt"), "A\r\n;R1*\r\nrings\r\nB\r\nR2\r\nC\r\nn\r\n");
    // A suggestion names its old line and how like it the new one is.
    EXPECT_EQ(dir.Read("report.tsv"),
              "carried\t1\t1\ta\n"
              "changed\t2\t3\trings\tring\t0.800\n"
              "carried\t3\t4\tb\n"
              "carried\t5\t5\tring\n"
              "carried\t6\t6\tc\n"
              "new\t7\t-\tn\n");

    const RunResult status = RunMerge(dir, "--codepage 65001 --align " + inputs + " aligned.txt");
    EXPECT_EQ(status.out, "合并完毕。保留 4，移动 0，建议 1，新增 1，删除 0\n");
    EXPECT_EQ(RunMerge(dir, "--report").status, 2);
    EXPECT_EQ(RunMerge(dir, "--align --similarity 101 " + inputs + " aligned.txt").status, 2);
    // Nothing is as like as 90%: the changed line comes out new.
    EXPECT_EQ(RunMerge(dir, "--align --similarity 90 --codepage 65001 " + inputs + " strict.txt").status, 0);
    EXPECT_EQ(dir.Read("strict.txt"), "A\r\nrings\r\nB\r\nR2\r\nC\r\nn\r\n");
    EXPECT_EQ(RunMerge(dir, inputs + " x.txt --report " + P("no/such/folder/r.tsv")).status, 1);
}

// The report's name is taken as every other path operand: its bytes are kept
// even where the locale cannot decode them (a lone 0xE9 under UTF-8), and a
// link standing at its path is replaced, never written through.
TEST_F(MergeCli, ReportKeepsItsNameAndReplacesALink) {
    DZ_SKIP_ON_WINDOWS("arguments are UTF-16 there; links need an administrator");
    dir.Write("src.txt", "a\r\n");
    dir.Write("tr.txt", "A\r\n");
    dir.Write("diff.txt", "a\r\n");
    const std::string inputs = P("src.txt") + " " + P("tr.txt") + " " + P("diff.txt");
    const std::string latin1Name = "r\xE9.tsv";
    const RunResult named =
        RunMerge(dir, "--codepage 65001 --report " + P(latin1Name.c_str()) + " " + inputs + " m.txt");
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(dir.Read(latin1Name), "carried\t1\t1\ta\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("r\xEF\xBF\xBD.tsv")));

    dir.Write("elsewhere.tsv", "not the report\n");
    std::filesystem::create_symlink(dir.File("elsewhere.tsv"), dir.File("link.tsv"));
    const RunResult linked = RunMerge(dir, "--codepage 65001 --report " + P("link.tsv") + " " + inputs + " m.txt");
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("link.tsv")));
    EXPECT_EQ(dir.Read("link.tsv"), "carried\t1\t1\ta\n");
    EXPECT_EQ(dir.Read("elsewhere.tsv"), "not the report\n");
}

// The report and the merged file never take an input's place: bad usage,
// status 2, nothing written.
TEST_F(MergeCli, AnOutputThatNamesAnInputIsBadUsage) {
    dir.Write("s.txt", "a\r\n");
    dir.Write("t.txt", "A\r\n");
    dir.Write("d.txt", "a\r\n");
    const std::string inputs = P("s.txt") + " " + P("t.txt") + " " + P("d.txt");
    const struct {
        const char* name;
        std::string arguments;
    } cases[] = {
        {"merged name is the translation", inputs + " t.txt"},
        {"merged name is the difference file", inputs + " d.txt"},
        {"report is the translation", "--report " + P("t.txt") + " " + inputs + " m.txt"},
        {"report is the merged file", "--report " + P("m.txt") + " " + inputs + " m.txt"},
    };
    for (const auto& c : cases) {
        const RunResult r = RunMerge(dir, "--codepage 65001 " + c.arguments);
        EXPECT_EQ(r.status, 2) << c.name << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("m.txt"))) << c.name;
    }
    EXPECT_EQ(dir.Read("s.txt"), "a\r\n");
    EXPECT_EQ(dir.Read("t.txt"), "A\r\n");
    EXPECT_EQ(dir.Read("d.txt"), "a\r\n");
}

// A report that cannot be written (a read-only file, a full disk) leaves what
// stood at its path and counts as failed in the summary, status 1.
TEST_F(MergeCli, AReportThatCannotBeWrittenCountsAsFailed) {
    DZ_SKIP_ON_WINDOWS("file size limits");
    std::string lines, translations;
    for (int i = 0; i < 50; ++i) {
        lines += "a long line of the game's text, number " + std::to_string(i) + "\r\n";
        translations += "T\r\n";
    }
    dir.Write("s.txt", lines);
    dir.Write("t.txt", translations);
    dir.Write("d.txt", lines);
    const std::string inputs = P("s.txt") + " " + P("t.txt") + " " + P("d.txt");
    dir.Write("readonly.tsv", "kept\n");
    std::filesystem::permissions(dir.File("readonly.tsv"), std::filesystem::perms::owner_read);
    dir.Write("old.tsv", "kept\n");
    const std::string kFailedOne = "完成 1 个文件，跳过 0 个，失败 1 个";
    const RunResult readOnly =
        RunMerge(dir, "--codepage 65001 --report " + P("readonly.tsv") + " " + inputs + " m1.txt");
    EXPECT_EQ(readOnly.status, 1) << readOnly.err;
    EXPECT_NE(readOnly.err.find(kFailedOne), std::string::npos) << readOnly.err;
    EXPECT_EQ(dir.Read("readonly.tsv"), "kept\n");
    EXPECT_EQ(dir.Read("m1.txt").substr(0, 3), "T\r\n");

    // Room for the merged file (150 bytes) but not for the report (about 2.5 kB).
    const std::string full = "trap '' XFSZ; ulimit -f 2; " + CompanionCommand() + " merge --codepage 65001 --report " +
                             P("old.tsv") + " " + inputs + " m2.txt 2>" + P("stderr");
    EXPECT_EQ(RunCommand("sh -c " + Quote(full)), 1);
    EXPECT_NE(dir.Read("stderr").find(kFailedOne), std::string::npos) << dir.Read("stderr");
    EXPECT_EQ(dir.Read("old.tsv"), "kept\n");
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) EXPECT_NE(e.path().extension(), ".tmp");
}

TEST_F(MergeCli, Usage) {
    EXPECT_EQ(RunMerge(dir, "--help").status, 0);
    EXPECT_NE(dir.Read("stdout").find("usage: dadezura-cli merge"), std::string::npos);
    EXPECT_EQ(RunMerge(dir, "a b c").status, 2);
    EXPECT_EQ(RunMerge(dir, "a b c d e").status, 2);
    EXPECT_EQ(RunMerge(dir, "--frobnicate a b c d").status, 2);
    EXPECT_EQ(RunMerge(dir, "--codepage 99999 a b c d").status, 2);
}

}  // namespace
