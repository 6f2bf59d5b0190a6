// "dadezura-cli replace --longest / --dry-run" and "dadezura-cli dict check":
// the longest-match mode end to end, a dry run that writes nothing and counts
// what the replacement then does, the dictionary check's two forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

std::string Quoted(const std::filesystem::path& p) { return ShellQuote(p.string()); }

class PreviewCli : public ::testing::Test {
protected:
    int Run(const std::string& arguments) {
        return RunCommand(CompanionCommand() + " " + arguments + " >" + Quoted(out.File("stdout")) + " 2>" +
                          Quoted(out.File("stderr")));
    }
    std::string Stdout() const { return out.Read("stdout"); }
    std::string Stderr() const { return out.Read("stderr"); }
    std::string Dict() const { return " --codepage 65001 --dict " + Quoted(dir.File("dict.db")) + " "; }

    TempDir dir;
    TempDir out;
};

TEST_F(PreviewCli, LongestMatchTakesTheWholeTermAndKeepsProtectedPhrases) {
    // Classic: the later line "征;徵" applies first and wrecks 征服; longest
    // match takes the protecting pair 征服;征服 as a whole.
    dir.Write("dict.db", "征服;征服\n征;徵\n");
    dir.Write("a.lngs", "征服 征\n");
    dir.Write("b.lngs", "征服 征\n");
    ASSERT_EQ(Run("replace --s2t --longest" + Dict() + Quoted(dir.File("a.lngs"))), 0) << Stderr();
    ASSERT_EQ(Run("replace --s2t" + Dict() + Quoted(dir.File("b.lngs"))), 0) << Stderr();
    EXPECT_EQ(dir.Read("a.lngs"), Utf16File(u"征服 徵\r\n"));
    EXPECT_EQ(dir.Read("b.lngs"), Utf16File(u"徵服 徵\r\n"));
}

TEST_F(PreviewCli, DryRunWritesNothingAndCountsWhatTheReplacementDoes) {
    dir.Write("dict.db", "汉;漢\n语;語\n汉语;漢語\n");
    std::filesystem::create_directory(dir.File("game"));
    dir.Write("game/ansi.lngs", "汉语 汉\n语\n");          // ANSI, LF line ends
    dir.Write("game/same.lngs", Utf16File(u"plain\r\n"));  // nothing to replace, already as written
    const std::filesystem::path files[] = {dir.File("game/ansi.lngs"), dir.File("game/same.lngs")};
    std::filesystem::file_time_type times[2];
    std::string bytes[2];
    for (int i = 0; i < 2; ++i) {
        // An old mtime, so that any rewrite would show.
        std::filesystem::last_write_time(files[i],
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        times[i] = std::filesystem::last_write_time(files[i]);
        bytes[i] = dir.Read(i == 0 ? "game/ansi.lngs" : "game/same.lngs");
    }

    for (const char* mode : {"", " --longest"}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(Run(std::string("replace --s2t --dry-run --json") + mode + Dict() + Quoted(dir.File("game"))), 0)
            << Stderr();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(std::filesystem::last_write_time(files[i]), times[i]);
            EXPECT_EQ(dir.Read(i == 0 ? "game/ansi.lngs" : "game/same.lngs"), bytes[i]);
        }
        const std::string json = Stdout();
        // Classic: "语;語" (line 2) fires after "汉语;漢語" (line 3) and "汉;漢"... the
        // counts are those of the pairs that fired; both modes replace 4 units here.
        EXPECT_NE(json.find("\"encodingChanges\":true,\"lineEndsChange\":true"), std::string::npos) << json;
        EXPECT_NE(json.find("\"replacements\":0,\"encodingChanges\":false,\"lineEndsChange\":false,\"changes\":false"),
                  std::string::npos)
            << json;
        EXPECT_NE(json.find("\"summary\":{\"files\":2,\"changing\":1,"), std::string::npos) << json;
    }

    // The text form names each term with its count and ends with the summary.
    ASSERT_EQ(Run("replace --s2t --longest --dry-run" + Dict() + Quoted(dir.File("game"))), 0) << Stderr();
    const std::string text = Stdout();
    EXPECT_NE(text.find("汉语 -> 漢語 ×1"), std::string::npos) << text;
    EXPECT_NE(text.find("汉 -> 漢 ×1"), std::string::npos) << text;
    EXPECT_NE(text.find("语 -> 語 ×1"), std::string::npos) << text;
    EXPECT_NE(text.find("预览：2 个文件，其中 1 个将被改写，共替换 3 处。\n"), std::string::npos) << text;

    // --json without --dry-run is bad usage and writes nothing.
    EXPECT_EQ(Run("replace --s2t --json" + Dict() + Quoted(dir.File("game"))), 2);
    EXPECT_EQ(dir.Read("game/ansi.lngs"), bytes[0]);
}

TEST_F(PreviewCli, DictionaryCheckReportsInTextAndJson) {
    dir.Write("dict.db", "汉;漢\n with blank;x\nnosemicolon\n汉;汗\n");
    ASSERT_EQ(Run("dict check --codepage 65001 " + Quoted(dir.File("dict.db"))), 0) << Stderr();
    const std::string text = Stdout();
    EXPECT_NE(text.find("被忽略的行"), std::string::npos) << text;
    EXPECT_NE(text.find("同一个词对应不同的词"), std::string::npos) << text;

    ASSERT_EQ(Run("dict check --json --codepage 65001 " + Quoted(dir.File("dict.db"))), 0) << Stderr();
    const std::string json = Stdout();
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(json.front(), '{');
    EXPECT_NE(json.find("\"ignored\""), std::string::npos) << json;

    // A file that cannot be opened: status 1; bad usage: 2.
    EXPECT_EQ(Run("dict check " + Quoted(dir.File("none.db"))), 1);
    EXPECT_EQ(Run("dict check a.db b.db"), 2);
    EXPECT_EQ(Run("dict frobnicate"), 2);
}

}  // namespace
