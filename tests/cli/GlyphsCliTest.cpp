// End-to-end runs of the built companion's glyphs command.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

#include "system/Utf.h"
#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

struct CliRun {
    int status = -1;
    std::string out;
};

// POSIX single-quoting: each ' becomes '\'' (close the quote, add an escaped quote, reopen), so
// it's turns into 'it'\''s' and any path reaches the command as one word.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Standard output only (standard error is dropped unless `withErr`).
CliRun Glyphs(const std::string& arguments, bool withErr = false) {
    // Code page 65001 is passed on every run so the fixtures, written as UTF-8 bytes, are read as
    // UTF-8. Standard error goes to /dev/null unless `withErr` merges it into `out`.
    const std::string command = Quote(std::string(DZ_BIN_DIR) + "/dadezura-cli") + " glyphs --codepage 65001 " +
                                arguments + (withErr ? " 2>&1" : " 2>/dev/null");
    const ShellRun shell = RunCapturingOutput(command);
    CliRun run;
    run.status = shell.status;
    run.out = shell.out;
    return run;
}

class GlyphsCli : public ::testing::Test {
protected:
    void SetUp() override {
        m_qel = Quote(m_dir.File("QEL.db").string());
        m_dir.Write("QEL.db", "0x20\n0x61 a\n0x4F60 你\n");
        m_dir.Write("a.lngs", "\"k\" \"你好\"\n\"k\" \"a好吗\"\n");
    }
    TempDir m_dir;
    std::string m_qel;
};

TEST_F(GlyphsCli, JsonReport) {
    const CliRun run = Glyphs("--json --qel " + m_qel + " " + Quote(m_dir.File("a.lngs").string()));
    EXPECT_EQ(run.status, 3);
    const std::string a = m_dir.File("a.lngs").string();
    const std::string expected =
        "{\"files\":1,\"converted\":5,"
        "\"budget\":{\"codesPerPage\":256,\"usableOnBasePage\":252,\"usableOnLaterPages\":251,\"nameablePages\":254,"
        "\"listed\":3,\"nextSlot\":4,\"pages\":1,\"lastPageIndex\":0,\"freeOnLastPage\":249,"
        "\"freeLaterPages\":63503,\"free\":63752,\"unnamedLines\":0,\"missing\":2,\"fitting\":2},"
        "\"characters\":["
        "{\"char\":\"a\",\"codePoint\":\"U+0061\",\"count\":1,\"files\":1,\"page\":8,\"pageIndex\":0,\"code\":2},"
        "{\"char\":\"你\",\"codePoint\":\"U+4F60\",\"count\":1,\"files\":1,\"page\":8,\"pageIndex\":0,\"code\":3},"
        "{\"char\":\"吗\",\"codePoint\":\"U+5417\",\"count\":1,\"files\":1,\"page\":null,\"pageIndex\":null,\"code\":"
        "null},"
        "{\"char\":\"好\",\"codePoint\":\"U+597D\",\"count\":2,\"files\":1,\"page\":null,\"pageIndex\":null,\"code\":"
        "null}],"
        "\"missing\":["
        "{\"char\":\"好\",\"codePoint\":\"U+597D\",\"count\":2,\"files\":1,\"where\":[{\"file\":\"" +
        a + "\",\"line\":1},{\"file\":\"" + a +
        "\",\"line\":2}]},"
        "{\"char\":\"吗\",\"codePoint\":\"U+5417\",\"count\":1,\"files\":1,\"where\":[{\"file\":\"" +
        a +
        "\",\"line\":2}]}],"
        "\"unconverted\":[],\"skipped\":[],\"failed\":[]}\n";
    // The output is compared whole, so any change of key order, spacing or the closing newline
    // fails the test.
    EXPECT_EQ(run.out, expected);
}

TEST_F(GlyphsCli, PlainTextAndExitStatus) {
    const std::string a = m_dir.File("a.lngs").string();
    CliRun run = Glyphs("--qel " + m_qel + " " + Quote(a));
    EXPECT_EQ(run.status, 3);
    // A plain-text row holds the character, code point, count and number of files, then every
    // place the character was met, all tab-separated.
    EXPECT_NE(run.out.find("好\tU+597D\t2\t1\t" + a + ":1\t" + a + ":2\n吗\tU+5417\t1\t1\t" + a + ":2\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("缺少的 2 个字符中，可加入字符表的有 2 个。"), std::string::npos) << run.out;

    m_dir.Write("b.lngs", "\"k\" \"你a\"\n");
    // b.lngs uses only listed characters, so nothing is missing and the status is 0.
    EXPECT_EQ(Glyphs("--qel " + m_qel + " " + Quote(m_dir.File("b.lngs").string())).status, 0);
    EXPECT_EQ(Glyphs("--qel " + Quote(m_dir.File("none.db").string()) + " " + Quote(a)).status, 2);
    EXPECT_EQ(Glyphs("--limit 3 " + Quote(a)).status, 2);  // --limit without --add-missing
    EXPECT_EQ(Glyphs("--bogus " + Quote(a)).status, 2);
}

TEST_F(GlyphsCli, AddMissingThenNothingIsMissing) {
    const std::string a = Quote(m_dir.File("a.lngs").string());
    // --limit 1 adds just 好, the first missing character, appended as its code followed by the
    // character. The old list is kept as QEL.db.bak, and the output names that file.
    CliRun run = Glyphs("--add-missing --limit 1 --qel " + m_qel + " " + a, true);
    EXPECT_EQ(run.status, 3) << run.out;  // 吗 is left out by the limit
    EXPECT_EQ(m_dir.Read("QEL.db"), "0x20\n0x61 a\n0x4F60 你\n0x597D 好\n");
    EXPECT_EQ(m_dir.Read("QEL.db.bak"), "0x20\n0x61 a\n0x4F60 你\n");
    EXPECT_NE(run.out.find("QEL.db.bak"), std::string::npos) << run.out;

    // Without a limit the remaining 吗 is added. Because QEL.db.bak already exists, the list as it
    // stood before this run goes to QEL.db.bak.1.
    EXPECT_EQ(Glyphs("--add-missing --qel " + m_qel + " " + a).status, 0);
    EXPECT_EQ(m_dir.Read("QEL.db"), "0x20\n0x61 a\n0x4F60 你\n0x597D 好\n0x5417 吗\n");
    // The second run keeps the first one's backup, the original list.
    EXPECT_EQ(m_dir.Read("QEL.db.bak"), "0x20\n0x61 a\n0x4F60 你\n");
    EXPECT_EQ(m_dir.Read("QEL.db.bak.1"), "0x20\n0x61 a\n0x4F60 你\n0x597D 好\n");
    EXPECT_EQ(Glyphs("--qel " + m_qel + " " + a).status, 0);
}

TEST_F(GlyphsCli, PagePictures) {
    const CliRun run = Glyphs("--pages " + Quote(m_dir.File("pages").string()) + " --qel " + m_qel + " " +
                              Quote(m_dir.File("a.lngs").string()));
    EXPECT_EQ(run.status, 3);
    for (const char* name : {"pages/page-000.png", "pages/index.png"}) {
        const std::string png = m_dir.Read(name);
        ASSERT_GT(png.size(), 8u) << name;
        // Bytes 1 to 3 of a PNG signature are the letters PNG. Only page-000 is expected, matching
        // "pages":1 in the JSON report.
        EXPECT_EQ(png.substr(1, 3), "PNG") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("pages/page-001.png")));

    // A link at a page's name is replaced, never written through.
#ifndef _WIN32
    m_dir.Write("victim.conf", "keep me\n");
    std::filesystem::remove(m_dir.File("pages/page-000.png"));
    std::filesystem::create_symlink(m_dir.File("victim.conf"), m_dir.File("pages/page-000.png"));
    EXPECT_EQ(Glyphs("--pages " + Quote(m_dir.File("pages").string()) + " --qel " + m_qel + " " +
                     Quote(m_dir.File("a.lngs").string()))
                  .status,
              3);
    // The second run must leave a regular file where the link stood and keep victim.conf
    // unchanged.
    EXPECT_FALSE(std::filesystem::is_symlink(m_dir.File("pages/page-000.png")));
    EXPECT_EQ(m_dir.Read("pages/page-000.png").substr(1, 3), "PNG");
    EXPECT_EQ(m_dir.Read("victim.conf"), "keep me\n");
#endif
}

// A file the count cannot open is named on standard error with the job's
// reason, on one line: a line end in its name is escaped, like every file
// name the companion prints.
TEST_F(GlyphsCli, ASkippedFileIsNamedEscaped) {
    const std::string fifo = m_dir.File("p\nq.lngs").string();
    // mkfifo needs a POSIX system. The expected message is built from "p\\nq.lngs", a literal
    // backslash and n, which is the escaped form of the real name.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const CliRun run = Glyphs("--qel " + m_qel + " " + Quote(m_dir.File("a.lngs").string()) + " " + Quote(fifo), true);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("已跳过（无法打开）：" + m_dir.File("p\\nq.lngs").string() + "\n"), std::string::npos)
        << run.out;
}

}  // namespace
