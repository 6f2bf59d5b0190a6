// What a user expects of any command-line program, checked on the built
// companion: --version, one closing summary line, messages in the console's
// code set, file names with control characters escaped, and a report that
// cannot be written counted as a failure.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "system/Utf.h"
#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

struct CliResult {
    int status = -1;
    std::string out, err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs `env... dadezura-cli args` through the shell; standard error is kept
// apart in a file of `dir`. `stdoutTo` replaces the captured standard output.
CliResult Cli(const TempDir& dir, const std::string& args, const std::string& env = "",
              const std::string& stdoutTo = "") {
    const std::string errFile = dir.File("stderr.txt").string();
    std::string command =
        env + " " + Quote(std::string(DZ_BIN_DIR) + "/dadezura-cli") + " " + args + " 2>" + Quote(errFile);
    if (!stdoutTo.empty()) command += " >" + stdoutTo;
    const ShellRun shell = RunCapturingOutput(command);
    CliResult run;
    run.status = shell.status;
    run.out = shell.out;
    run.err = dir.Read("stderr.txt");
    return run;
}

std::string Utf16Text(std::u16string_view text) { return Utf16LeBytes(u"\uFEFF" + std::u16string(text)); }

// A character list without 你, so a compile reports it.
std::string WriteQel(const TempDir& dir) {
    dir.Write("QEL.db", "0x20\n0x23\n0x41\n");
    return dir.File("QEL.db").string();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ConventionsCli, VersionComesFromTheProject) {
    TempDir dir;
    const CliResult run = Cli(dir, "--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "dadezura-cli " DZ_VERSION "\n");
}

TEST(ConventionsCli, EveryJobEndsWithOneSummaryLine) {
    TempDir dir;
    const std::string qel = WriteQel(dir);
    dir.Write("a.lngs", Utf16Text(u"\"你A\"\r\n"));
    dir.Write("b.lngs", Utf16Text(u"\"A\"\r\n"));
    const CliResult compile = Cli(dir, "compile --qel " + Quote(qel) + " " + Quote(dir.path().string()));
    EXPECT_EQ(compile.status, 3) << compile.err;
    EXPECT_EQ(Count(compile.err, "dadezura-cli compile："), 1) << compile.err;
    EXPECT_NE(compile.err.find("完成 2 个文件，跳过 0 个，失败 0 个；超出范围的字符 1 个\n"), std::string::npos)
        << compile.err;

    dir.Write("dict.db", "简;簡\n");
    const CliResult replace =
        Cli(dir, "replace --s2t --dict " + Quote(dir.File("dict.db").string()) + " " + Quote(dir.path().string()));
    EXPECT_EQ(replace.status, 0) << replace.err;
    // Nothing to replace in either file, already written as the replacement writes: neither is rewritten.
    EXPECT_EQ(replace.err, "dadezura-cli replace：完成 2 个文件（其中内容未变、未改写 2 个），跳过 0 个，失败 0 个\n");
}

TEST(ConventionsCli, TheProgressLineIsWrittenOnceOnATerminal) {
    // `script` gives the companion a terminal on standard error.
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script (util-linux) is missing";
    TempDir dir;
    const std::string qel = WriteQel(dir);
    dir.Write("a.lngs", Utf16Text(u"\"A\"\r\n"));
    dir.Write("b.lngs", Utf16Text(u"\"A\"\r\n"));
    const std::string inner = Quote(std::string(DZ_BIN_DIR) + "/dadezura-cli") + " compile --qel " + Quote(qel) + " " +
                              Quote(dir.path().string());
    const CliResult run = Cli(dir, "", "script -qec " + Quote(inner) + " /dev/null; true #");
    // Each count once, rewritten in place; the line ended once, before the summary.
    EXPECT_EQ(Count(run.out, "1/2 files"), 1) << run.out;
    EXPECT_EQ(Count(run.out, "2/2 files"), 1) << run.out;
    EXPECT_NE(run.out.find("2/2 files\r\ndadezura-cli compile："), std::string::npos) << run.out;
}

TEST(ConventionsCli, AFailedWriteToStandardOutputIsAnError) {
    TempDir dir;
    const std::string qel = WriteQel(dir);
    dir.Write("a.lngs", Utf16Text(u"\"你\"\r\n"));
    const std::string args = "compile --qel " + Quote(qel) + " " + Quote(dir.File("a.lngs").string());
    const CliResult full = Cli(dir, args, "", "/dev/full");
    EXPECT_EQ(full.status, 1) << full.err;
    EXPECT_NE(full.err.find("无法写入标准输出"), std::string::npos) << full.err;
    EXPECT_EQ(Cli(dir, "--version", "", "/dev/full").status, 1);
    // The same run with a working standard output keeps its own status.
    EXPECT_EQ(Cli(dir, args).status, 3);
}

TEST(ConventionsCli, FileNamesWithControlCharactersAreEscaped) {
    TempDir dir;
    const std::string qel = WriteQel(dir);
    const std::string name = "bad\x1b[31m\nname.lngs";
    dir.Write(name, Utf16Text(u"\"你\"\r\n"));
    const CliResult run = Cli(dir, "compile --qel " + Quote(qel) + " " + Quote(dir.File(name).string()));
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.out.find("bad\\x1B[31m\\nname.lngs:1"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

TEST(ConventionsCli, MessagesAreInTheConsolesCodeSet) {
    // A GBK console: the locale is generated for this test (its definition
    // and charmap ship with the C library's locale data).
    TempDir dir;
    const std::string locales = dir.File("locales").string();
    const std::string make = "localedef -i zh_CN -f GBK " + Quote(locales + "/zh_CN.GBK") + " >/dev/null 2>&1";
    if (std::system(("mkdir -p " + Quote(locales) + " && " + make).c_str()) != 0)
        GTEST_SKIP() << "cannot generate the zh_CN.GBK locale (localedef, locale data missing)";
    dir.Write("dict.db", "简;簡\n");
    dir.Write("a.lngs", Utf16Text(u"简\r\n"));
    const CliResult run = Cli(
        dir, "replace --s2t --dict " + Quote(dir.File("dict.db").string()) + " " + Quote(dir.File("a.lngs").string()),
        "LOCPATH=" + Quote(locales) + " LC_ALL=zh_CN.GBK");
    EXPECT_EQ(run.status, 0) << run.err;
    // "完成" in GBK is CD EA B3 C9 (and not its UTF-8 bytes).
    EXPECT_NE(run.err.find("\xCD\xEA\xB3\xC9"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("完成"), std::string::npos);
}

}  // namespace
