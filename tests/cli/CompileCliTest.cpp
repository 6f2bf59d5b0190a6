// End-to-end runs of the built companion's compile command.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "system/Utf.h"
#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

using CliRun = ShellRun;  // out: standard output and standard error

std::string Quote(const std::string& s) { return ShellQuote(s); }

CliRun Cli(const std::string& arguments) {
    // The 2>&1 sends standard error into the same captured stream, so `out` holds the report and
    // any error message together, and `status` is the exit status the tests compare with 0, 1, 2
    // or 3.
    return RunCapturingOutput(CompanionCommand() + " compile " + arguments + " 2>&1");
}

// A character list holding the space, "#", A..Z and 你: 你 lands on the base
// page after them.
std::string WriteQel(const TempDir& dir) {
    // One hex code point per line: the space and "#", then A..Z, then 你, so the list has 29 lines.
    std::string qel = "0x20\n0x23\n";
    for (char c = 'A'; c <= 'Z'; ++c) {
        char line[16];
        // %02X on the promoted char gives two upper-case hex digits, so 'A' (65) becomes "0x41\n";
        // 16 bytes hold that line and its terminator.
        std::snprintf(line, sizeof line, "0x%02X\n", c);
        qel += line;
    }
    qel += "0x4F60\n";
    dir.Write("QEL.db", qel);
    return dir.File("QEL.db").string();
}

TEST(CompileCli, CompilesAndReportsWhereCharactersWereMet) {
    TempDir dir;
    const std::string qel = WriteQel(dir);
    dir.Write("a.lngs", Utf16File(u"{\r\n\"k\" \"你\"\r\n}\r\n"));
    CliRun ok = Cli("--qel " + Quote(qel) + " " + Quote(dir.File("a.lngs").string()));
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_FALSE(dir.Read("a.lng").empty());

    dir.Write("b.lngs", Utf16File(u"\"k\" \"好\"\r\n\"j\" \"好吗\"\r\n"));
    // The folder operand compiles a.lngs again along with b.lngs; 好 and 吗 are not on the list, so
    // the run ends with status 3 rather than 0.
    CliRun report = Cli("--qel " + Quote(qel) + " " + Quote(dir.path().string()));
    EXPECT_EQ(report.status, 3) << report.out;
    const std::string where = dir.File("b.lngs").string();
    EXPECT_NE(report.out.find("以下字符超出范围，将无法在游戏中显示："), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("好\tU+597D\t" + where + ":1\n"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("吗\tU+5417\t" + where + ":2\n"), std::string::npos) << report.out;
}

TEST(CompileCli, MissingFilesAndBadUsage) {
    TempDir dir;
    const std::string qel = WriteQel(dir);
    dir.Write("a.lngs", Utf16File(u"x\r\n"));

    CliRun missing = Cli("--qel " + Quote(qel) + " " + Quote(dir.File("a.lngs").string()) + " " +
                         Quote(dir.File("gone.lngs").string()));
    // A missing operand gives status 1 and puts its name in the output, yet the run goes on with
    // the remaining file.
    EXPECT_EQ(missing.status, 1) << missing.out;
    EXPECT_NE(missing.out.find("gone.lngs"), std::string::npos) << missing.out;
    EXPECT_EQ(dir.Read("a.lng"), "x\r\n");  // the other file is still compiled

    // Status 2 marks usage errors: a --qel list that cannot be read, no PATH operand, or an
    // unknown option.
    EXPECT_EQ(Cli("--qel " + Quote(dir.File("none.db").string()) + " " + Quote(dir.File("a.lngs").string())).status, 2);
    EXPECT_EQ(Cli("--qel " + Quote(qel)).status, 2);  // no PATH
    EXPECT_EQ(Cli("--bogus " + Quote(dir.File("a.lngs").string())).status, 2);
    CliRun help = Cli("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: dadezura-cli compile"), std::string::npos);
}

TEST(CompileCli, VorrinOption) {
    TempDir dir;
    const std::string qel = WriteQel(dir);
    dir.Write("a.lngs", Utf16File(u"f(mid)\r\n"));
    // With --vorrin, f(mid) is copied as is; the next run without the option writes
    // f(arial_narrow) over the same a.lng.
    EXPECT_EQ(Cli("--vorrin --qel " + Quote(qel) + " " + Quote(dir.File("a.lngs").string())).status, 0);
    EXPECT_EQ(dir.Read("a.lng"), "f(mid)\r\n");
    EXPECT_EQ(Cli("--qel " + Quote(qel) + " " + Quote(dir.File("a.lngs").string())).status, 0);
    EXPECT_EQ(dir.Read("a.lng"), "f(arial_narrow)\r\n");
}

}  // namespace
