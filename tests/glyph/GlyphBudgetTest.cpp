// The glyph budget: slot arithmetic at the page boundaries, the count over a
// work list, and appending to the character list without moving a character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "compile/CompileJob.h"
#include "glyph/CharListAppend.h"
#include "glyph/GlyphCount.h"
#include "glyph/GlyphPageModel.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "tests/support/RecordingJobContext.h"
#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"
#include "textfile/CodePage.h"
#include "textfile/StdioFileEx.h"

namespace {

// The n-th listed character (from 0): distinct values from U+0100 on.
char16_t NthChar(unsigned n) { return static_cast<char16_t>(0x100 + n); }

std::string ListOf(unsigned count) {
    std::string list;
    char line[16];
    for (unsigned i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "0x%04X\n", static_cast<unsigned>(NthChar(i)));
        list += line;
    }
    return list;
}

CharTable Load(const std::u16string& path) {
    CharTable table;
    EXPECT_TRUE(LoadCharacterListFile(path, table));
    return table;
}

std::string Utf16File(std::u16string_view text) { return Utf16LeBytes(u"\uFEFF" + std::u16string(text)); }

struct Boundary {
    unsigned count;       // characters listed
    std::uint8_t page;    // page value of the last of them
    std::uint16_t code;   // its code
    unsigned freeOnLast;  // budget: free on the last page
    unsigned freeLater;   // budget: free on the nameable pages after it
};

TEST(GlyphBudget, PageBoundaries) {
    constexpr unsigned kBase = 252, kLater = 251;
    const Boundary cases[] = {
        {1, 8, 1, kBase - 1, 253 * kLater},
        {kBase, 8, 255, 0, 253 * kLater},                           // the base page full
        {kBase + 1, 2, 1, kLater - 1, 252 * kLater},                // slot 256 is skipped
        {kBase + 6 * kLater, 7, 255, 0, 247 * kLater},              // page index 6 full
        {kBase + 6 * kLater + 1, 1, 1, kLater - 1, 246 * kLater},   // page index 7 is page 1
        {kBase + 7 * kLater + 1, 10, 1, kLater - 1, 245 * kLater},  // index 8 is page 10, never 9
        {kBase + 253 * kLater, 255, 255, 0, 0},                     // the last nameable page full
    };
    for (const Boundary& c : cases) {
        SCOPED_TRACE(c.count);
        TempDir dir;
        const CharTable table = Load(dir.Write("QEL.db", ListOf(c.count)));
        const lbs& last = table.LookupChar(NthChar(c.count - 1));
        EXPECT_EQ(last.page, c.page);
        EXPECT_EQ(last.code, c.code);
        const GlyphBudget b = ComputeGlyphBudget(static_cast<unsigned>(table.slotChars().size()), 10);
        EXPECT_EQ(b.listed, c.count);
        EXPECT_EQ(b.freeOnLastPage, c.freeOnLast);
        EXPECT_EQ(b.freeLaterPages, c.freeLater);
        EXPECT_EQ(b.fitting, std::min(10u, c.freeOnLast + c.freeLater));
        // The first free slot is where the next listed character lands.
        const std::vector<unsigned> next = NextFreeSlots(static_cast<unsigned>(table.slotChars().size()), 1);
        if (c.freeOnLast + c.freeLater == 0) {
            EXPECT_TRUE(next.empty());
        } else {
            TempDir more;
            const CharTable grown = Load(more.Write("QEL.db", ListOf(c.count + 1)));
            const lbs& added = grown.LookupChar(NthChar(c.count));
            ASSERT_EQ(next.size(), 1u);
            EXPECT_EQ(PageOfIndex(next[0] / 256), added.page);
            EXPECT_EQ(next[0] % 256, added.code);
        }
    }
    // One more than the pages can name is left out and counted.
    TempDir dir;
    const CharTable over = Load(dir.Write("QEL.db", ListOf(kBase + 253 * kLater + 1)));
    EXPECT_FALSE(over.Contains(NthChar(kBase + 253 * kLater)));
    EXPECT_EQ(over.unnamed(), 1u);
}

class GlyphCountTest : public ::testing::Test {
protected:
    // Listed: the space, "#", ASCII letters, 你 and 好.
    void SetUp() override {
        std::string list = "0x20\n0x23\n";
        for (char c = 'a'; c <= 'z'; ++c) {
            char line[16];
            std::snprintf(line, sizeof line, "0x%02X\n", c);
            list += line;
        }
        list += "0x4F60 你\n0x597D 好\n";
        m_qel = m_dir.Write("QEL.db", list);
        m_table = Load(m_qel);
    }
    TempDir m_dir;
    std::u16string m_qel;
    CharTable m_table;
};

TEST_F(GlyphCountTest, TheReportCarriesTheJobsTally) {
    RecordingJobContext ops;
    const std::u16string missing = m_dir.U16("missing.lngs");
    const GlyphReport report = GlyphJob(
        GlyphCountRequest{{m_dir.Write("a.lngs", Utf16File(u"\"k\" \"你\"\r\n")), missing}, false}, m_table, ops);
    EXPECT_EQ(report.files, 1);
    EXPECT_EQ(report.tally.done, 1);
    EXPECT_EQ(report.tally.skipped, std::vector<std::u16string>{missing});
    EXPECT_TRUE(report.tally.failed.empty());
    EXPECT_TRUE(ops.boxes.empty());
}

TEST_F(GlyphCountTest, CountsOnlyConvertedTextsAndKeepsFirstPlaces) {
    RecordingJobContext ops;
    GlyphCountRequest request;
    // The job walks the last entry first: b, then a.
    request.files = {
        m_dir.Write("a.lngs", Utf16File(u"{\r\n\"键\" \"你吗\"\r\n\"k\" \"<n>呢\"\r\n\"k\" \"吧吗\"\r\n}\r\n")),
        m_dir.Write("b.lngs", Utf16File(u"\"k\" \"你好吗你\"\r\n// 注\r\n\"k\" \"<p(0)嘛>a\"\r\n"))};
    const GlyphReport report = GlyphJob(request, m_table, ops);

    ASSERT_EQ(report.missing.size(), 2u);
    // 吗: three times in two files, first met in b (walked first).
    EXPECT_EQ(report.missing[0].ch, u'吗');
    EXPECT_EQ(report.missing[0].count, 3u);
    EXPECT_EQ(report.missing[0].files, 2u);
    ASSERT_EQ(report.missing[0].where.size(), 3u);
    EXPECT_EQ(report.missing[0].where[0].path, request.files[1]);
    EXPECT_EQ(report.missing[0].where[0].line, 1);
    EXPECT_EQ(report.missing[0].where[1].path, request.files[0]);
    EXPECT_EQ(report.missing[0].where[1].line, 2);
    // 吧 occurs only in the file walked later: its place is there.
    EXPECT_EQ(report.missing[1].ch, u'吧');
    ASSERT_EQ(report.missing[1].where.size(), 1u);
    EXPECT_EQ(report.missing[1].where[0].path, request.files[0]);
    EXPECT_EQ(report.missing[1].where[0].line, 4);

    // The key 键, the "<n>" text, the comment and the "<p(0)...>" marker are copied, not converted.
    std::u16string copied;
    for (const GlyphUse& use : report.unconverted) copied.push_back(use.ch);
    EXPECT_EQ(copied.size(), 4u);
    for (char16_t ch : std::u16string(u"键呢注嘛")) EXPECT_NE(copied.find(ch), std::u16string::npos) << char(ch);
    for (const GlyphUse& use : report.used) EXPECT_EQ(copied.find(use.ch), std::u16string::npos);

    const auto used = [&](char16_t ch) {
        for (const GlyphUse& use : report.used)
            if (use.ch == ch) return use;
        return GlyphUse{};
    };
    EXPECT_EQ(used(u'你').count, 3u);
    EXPECT_EQ(used(u'你').files, 2u);
    EXPECT_EQ(used(u'你').record.page, 8);
    EXPECT_EQ(used(u'a').count, 1u);
    EXPECT_EQ(report.converted, 9u);
    EXPECT_EQ(report.files, 2);
}

TEST_F(GlyphCountTest, NamesWhatTheCompileReports) {
    // The compile's out-of-range list is exactly the missing characters plus
    // the characters above U+00FF in copied parts, whatever the line shapes.
    RecordingJobContext ops;
    const std::vector<std::u16string> files = {
        m_dir.Write("x.lngs", Utf16File(u"\"甲\" \"乙\"\r\n  \"<f>丙\" ;\r\n{desc \"丁\" }\r\n\"a\" \"b\" \"戊\"\r\n"
                                        u"\"<fmn>己\"\r\n#庚\r\n\"#辛\"\r\n\"f(mid)壬\"\r\n")),
        m_dir.Write("desc.lngs", Utf16File(u"\"癸\"\r\n\"<f>子\"\r\n"))};
    for (int vorrin = 0; vorrin < 2; ++vorrin) {
        SCOPED_TRACE(vorrin);
        const GlyphReport report = GlyphJob(GlyphCountRequest{files, vorrin == 1}, m_table, ops);
        std::u16string counted;
        for (const GlyphUse& use : report.missing) counted.push_back(use.ch);
        for (const GlyphUse& use : report.unconverted)
            if (counted.find(use.ch) == std::u16string::npos) counted.push_back(use.ch);

        CompileRequest compile;
        compile.files = files;
        compile.options.vorrin = vorrin == 1;
        compile.askAboutOutOfRange = false;
        std::u16string reported = CompileJob(compile, m_table, ops).outOfRange.chars();
        std::sort(counted.begin(), counted.end());
        std::sort(reported.begin(), reported.end());
        EXPECT_EQ(ToUtf8(counted), ToUtf8(reported));
    }
}

// Every character listed before the append has the same record after it.
void ExpectOldRecordsKept(const CharTable& before, const CharTable& after) {
    for (unsigned ch = 0; ch < 65536; ++ch) {
        const lbs& old = before.LookupChar(static_cast<char16_t>(ch));
        if (old.page == 0) continue;
        const lbs& now = after.LookupChar(static_cast<char16_t>(ch));
        ASSERT_EQ(now.page, old.page) << ch;
        ASSERT_EQ(now.code, old.code) << ch;
        ASSERT_EQ(now.extended, old.extended) << ch;
    }
}

TEST(CharListAppend, KeepsEveryOldRecordInTheListsOwnForm) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string tail;  // what the append must add, in the list's encoding
    };
    // A list with a skipped line, a duplicate and the full stop; the base page
    // ends exactly, so the first new character opens page 2.
    std::string plain = "comment\n0x4F60 你\n" + ListOf(250) + "0x4F60 你\n0x2E";
    const Case cases[] = {
        {"utf8-lf-no-final-end", plain, "\n0x5417 吗\n0x30FB ・\n"},
        {"utf16-crlf", Utf16File(u"0x4F60 你\r\n0x597D 好\r\n"), Utf16LeBytes(u"0x5417 吗\r\n0x30FB ・\r\n")},
    };
    SetAnsiCodePageOverride(kCodePageUtf8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::u16string qel = dir.Write("QEL.db", c.bytes);
        const CharTable before = Load(qel);
        // 吗 twice, the middle dot (drawn as U+30FB, which is missing) and 你 (listed).
        const CharListAppendResult r = AppendToCharacterList(qel, u"吗\u00B7你吗", 0);
        ASSERT_TRUE(r.ok) << ToUtf8(r.error);
        EXPECT_EQ(r.added, u"吗\u30FB");
        EXPECT_EQ(r.backupPath, qel + u".bak");
        EXPECT_EQ(dir.Read("QEL.db.bak"), c.bytes);
        EXPECT_EQ(dir.Read("QEL.db"), c.bytes + c.tail);

        const CharTable after = Load(qel);
        ExpectOldRecordsKept(before, after);
        const std::vector<unsigned> slots = NextFreeSlots(static_cast<unsigned>(before.slotChars().size()), 2);
        EXPECT_EQ(after.LookupChar(u'吗').page, PageOfIndex(slots[0] / 256));
        EXPECT_EQ(after.LookupChar(u'吗').code, slots[0] % 256);
        EXPECT_NE(after.LookupChar(u'\u00B7').page, 0);  // the alias now finds its glyph
    }
    SetAnsiCodePageOverride(-1);
}

TEST(CharListAppend, LimitAndNoRoom) {
    TempDir dir;
    const std::u16string qel = dir.Write("QEL.db", "0x4F60\n");
    CharListAppendResult r = AppendToCharacterList(qel, u"甲乙丙", 2);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.added, u"甲乙");
    EXPECT_TRUE(r.notFitting.empty());

    const std::u16string full = dir.Write("full.db", ListOf(252 + 253 * 251 - 1));
    const CharTable before = Load(full);
    r = AppendToCharacterList(full, u"\uFF01\uFF02\uFF03", 0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.added, u"\uFF01");
    EXPECT_EQ(r.notFitting, u"\uFF02\uFF03");
    ExpectOldRecordsKept(before, Load(full));
    EXPECT_EQ(Load(full).LookupChar(u'\uFF01').page, 255);
}

TEST(CharListAppend, EachAppendKeepsItsOwnBackup) {
    DZ_SKIP_ON_WINDOWS("only administrators may make symbolic links");
    TempDir dir;
    const std::u16string qel = dir.Write("QEL.db", "0x4F60\n");
    EXPECT_EQ(NextBackupPath(qel), qel + u".bak");
    CharListAppendResult r = AppendToCharacterList(qel, u"甲", 0);
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    EXPECT_EQ(r.backupPath, qel + u".bak");
    EXPECT_EQ(NextBackupPath(qel), qel + u".bak.1");
    // A link standing at the next name (dangling here) is neither followed nor
    // replaced: the append takes the name after it.
    std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("QEL.db.bak.1"));
    r = AppendToCharacterList(qel, u"乙", 0);
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    EXPECT_EQ(r.backupPath, qel + u".bak.2");
    EXPECT_EQ(dir.Read("QEL.db.bak"), "0x4F60\n");  // the original list, kept
    EXPECT_EQ(dir.Read("QEL.db.bak.2"), "0x4F60\n0x7532 甲\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere")));
    EXPECT_EQ(dir.Read("QEL.db"), "0x4F60\n0x7532 甲\n0x4E59 乙\n");
}

// The backup is an output: a link standing at its name (here a dangling one
// and one to another file) is replaced, never written through.
TEST(CharListAppend, TheBackupReplacesALinkAtItsPath) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: links need an administrator";
#endif
    for (const bool dangling : {false, true}) {
        TempDir dir;
        const std::u16string qel = dir.Write("QEL.db", "0x4F60\n");
        dir.Write("victim.conf", "keep me\n");
        std::filesystem::create_symlink(dir.File(dangling ? "nowhere.conf" : "victim.conf"), dir.File("QEL.db.bak"));
        const CharListAppendResult r = AppendToCharacterList(qel, u"甲", 0);
        ASSERT_TRUE(r.ok) << ToUtf8(r.error);
        EXPECT_FALSE(std::filesystem::is_symlink(ToFsPath(r.backupPath)));
        EXPECT_EQ(dir.Read(ToUtf8(r.backupPath.substr(r.backupPath.rfind(u'/') + 1))), "0x4F60\n");
        EXPECT_EQ(dir.Read("victim.conf"), "keep me\n");
        EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere.conf")));
    }
}

TEST(CharListAppend, UnreadableListIsNotWritten) {
    TempDir dir;
    const CharListAppendResult r = AppendToCharacterList(dir.U16("none.db"), u"甲", 0);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.db.bak")));
}

TEST(GlyphPageModel, ShowsUsedListedMissingAndFreeSlots) {
    TempDir dir;
    const CharTable table = Load(dir.Write("QEL.db", ListOf(252)));
    GlyphReport report;
    report.used.push_back({NthChar(0), 1, 1, table.LookupChar(NthChar(0)), {}});
    report.missing.push_back({u'甲', 1, 1, {}, {}});
    const GlyphPageModel model(table, report);
    EXPECT_EQ(model.PageCount(), 2u);  // the missing character opens page 2
    EXPECT_EQ(model.Kind(0), SlotKind::Unusable);
    EXPECT_EQ(model.Kind(1), SlotKind::Used);
    EXPECT_EQ(model.Kind(2), SlotKind::Listed);
    EXPECT_EQ(model.Kind(257), SlotKind::Missing);
    EXPECT_EQ(model.CharAt(257), u'甲');
    EXPECT_EQ(model.Kind(258), SlotKind::Free);
    EXPECT_EQ(model.Kind(256 + 46), SlotKind::Unusable);
    const PageFill base = model.Fill(0), second = model.Fill(1);
    EXPECT_EQ(base.usable, 252u);
    EXPECT_EQ(base.listed, 252u);
    EXPECT_EQ(base.used, 1u);
    EXPECT_EQ(second.usable, 251u);
    EXPECT_EQ(second.missing, 1u);
}

}  // namespace
