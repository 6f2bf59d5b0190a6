// End-to-end runs of "dadezura-cli replace": the files it rewrites and its
// exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

std::string Quoted(const std::filesystem::path& p) { return ShellQuote(p.string()); }

class ReplaceCli : public ::testing::Test {
protected:
    // Runs the companion with `arguments` (already quoted); returns its exit status.
    int Run(const std::string& arguments) {
        // Standard output and error go to files in `out`, read back with Stderr() or out.Read. The
        // returned int is the exit status, compared with 0, 1 or 2.
        return RunCommand(CompanionCommand() + " replace " + arguments + " >" + Quoted(out.File("stdout")) + " 2>" +
                          Quoted(out.File("stderr")));
    }
    std::string Stderr() const { return out.Read("stderr"); }

    TempDir dir;
    TempDir out;  // the captured output, outside the folder being walked
};

TEST_F(ReplaceCli, RewritesTheFilesOfAFolderInBothDirections) {
    dir.Write("dict.db", "汉;漢\n语;語\n");
    std::filesystem::create_directory(dir.File("game"));
    dir.Write("game/a.lngs", "text \"汉语\"\n");
    dir.Write("game/b.infos", "语\r\n");
    dir.Write("game/notes.txt", "汉语\n");  // not a game text file: left alone

    // --s2t replaces each left side of a dict.db line with its right side. The rewritten files
    // come out in the form Utf16File builds, with CRLF line ends, although the inputs were UTF-8
    // with LF or CRLF.
    EXPECT_EQ(Run("--s2t --codepage 65001 --dict " + Quoted(dir.File("dict.db")) + " " + Quoted(dir.File("game"))), 0)
        << Stderr();
    EXPECT_EQ(dir.Read("game/a.lngs"), Utf16File(u"text \"漢語\"\r\n"));
    EXPECT_EQ(dir.Read("game/b.infos"), Utf16File(u"語\r\n"));
    EXPECT_EQ(dir.Read("game/notes.txt"), "汉语\n");

    // --t2s maps right sides back to left ones, and the --name=value spelling is accepted for both
    // options.
    EXPECT_EQ(
        Run("--t2s --codepage=65001 --dict=" + Quoted(dir.File("dict.db")) + " " + Quoted(dir.File("game/a.lngs"))), 0);
    EXPECT_EQ(dir.Read("game/a.lngs"), Utf16File(u"text \"汉语\"\r\n"));
}

TEST_F(ReplaceCli, PassedOverFilesGiveStatusOneAndAreNamed) {
    dir.Write("dict.db", "汉;漢\n");
    dir.Write("readonly.lngs", "汉\n");
    std::filesystem::permissions(dir.File("readonly.lngs"), std::filesystem::perms::owner_read);
    dir.Write("ok.lngs", "汉\n");

    // The read-only file is passed over and left as it was, while ok.lngs is still rewritten. One
    // passed-over file makes the status 1, and its name appears on standard error.
    EXPECT_EQ(Run("--s2t --codepage 65001 --dict " + Quoted(dir.File("dict.db")) + " " +
                  Quoted(dir.File("readonly.lngs")) + " " + Quoted(dir.File("ok.lngs"))),
              1);
    EXPECT_EQ(dir.Read("readonly.lngs"), "汉\n");
    EXPECT_EQ(dir.Read("ok.lngs"), Utf16File(u"漢\r\n"));
    EXPECT_NE(Stderr().find("readonly.lngs"), std::string::npos);
}

TEST_F(ReplaceCli, BadUsageAndAMissingDictionaryGiveStatusTwo) {
    const std::string file = Quoted(dir.File("x.lngs"));
    dir.Write("x.lngs", "汉\n");
    dir.Write("dict.db", "汉;漢\n");
    const std::string dict = " --dict " + Quoted(dir.File("dict.db")) + " ";
    const std::string cases[] = {
        file + dict,                                                 // no direction
        "--s2t --t2s" + dict + file,                                 // both directions
        "--s2t" + dict,                                              // no path
        "--s2t --frobnicate" + dict + file,                          // unknown option
        "--s2t --codepage 12345678" + dict + file,                   // unusable code page
        "--s2t --dict " + Quoted(dir.File("none.db")) + " " + file,  // dictionary missing
    };
    // Each case must fail with status 2 and leave x.lngs with its original bytes.
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args), 2);
        EXPECT_EQ(dir.Read("x.lngs"), "汉\n");
    }
    // --help exits with 0 and its usage text on standard output must mention --s2t.
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_NE(out.Read("stdout").find("--s2t"), std::string::npos);
}

}  // namespace
