#include "compile/CharTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <vector>

#include "tests/support/FailingRead.h"
#include "tests/support/TempDir.h"
#include "textfile/StdioFileEx.h"

namespace {

// A character list in UTF-16LE (the mark decides the encoding, so the
// machine's code page plays no part), CR LF after every line.
std::string ListFile(const std::vector<std::u16string>& lines) {
    std::u16string text = u"\uFEFF";
    for (const auto& line : lines) text += line + u"\r\n";
    return Utf16LeBytes(text);
}

std::u16string Hex(char16_t ch) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(ch));
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

// Lines listing `count` distinct characters from `first` upwards.
std::vector<std::u16string> Listing(char16_t first, std::size_t count) {
    std::vector<std::u16string> lines;
    for (std::size_t i = 0; i < count; ++i) lines.push_back(Hex(static_cast<char16_t>(first + i)));
    return lines;
}

CharTable Load(const std::vector<std::u16string>& lines) {
    TempDir dir;
    CharTable table;
    EXPECT_TRUE(LoadCharacterListFile(dir.Write("QEL.db", ListFile(lines)), table));
    return table;
}

void ExpectRecord(const CharTable& t, char16_t ch, int page, int code, int extended) {
    const lbs& r = t.LookupChar(ch);
    EXPECT_EQ(r.page, page) << "U+" << std::hex << static_cast<unsigned>(ch);
    EXPECT_EQ(r.code, code) << "U+" << std::hex << static_cast<unsigned>(ch);
    EXPECT_EQ(r.extended, extended) << "U+" << std::hex << static_cast<unsigned>(ch);
}

}  // namespace

TEST(ParseListedChar, ReadsLikeBase16Wcstol) {
    struct Case {
        std::u16string line;
        char16_t expected;
    } cases[] = {
        {u"0x4E00", 0x4E00},
        {u"  0x4E00 \u4E00", 0x4E00},
        {u"\t0X41", 0x41},
        {u"4e00 0x", 0x4E00},  // the prefix is optional
        {u"+0x41", 0x41},
        {u"-1 0x", 0xFFFF},  // a negative number keeps its low 16 bits
        {u"-0x10", 0xFFF0},
        {u"0x12345", 0x2345},  // wider than 16 bits: low 16 bits
        {u"0x123456789ABCDEF0123", 0x0123},
        {u"0x41zz", 0x41},      // digits end at the first other character
        {u"0xg", 0},            // "0" is the number, "x" ends it
        {u"\u4E00 0x4E00", 0},  // text before the number
        {u"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<unsigned>(ParseListedChar(c.line)), static_cast<unsigned>(c.expected));
}

TEST(CharTable, LookupOfMissingCharacterIsEmptyAndStoresNothing) {
    CharTable t;
    const lbs& r = t.LookupChar(u'A');
    EXPECT_EQ(r.page, 0);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.extended, 0);
    EXPECT_FALSE(t.Contains(u'A'));
    EXPECT_TRUE(t.empty());
}

TEST(LoadCharacterList, ListWithoutEntriesGivesOnlyFixedAndAliasEntries) {
    for (const auto& lines :
         {std::vector<std::u16string>{}, std::vector<std::u16string>{u"0X4E00", u"no number here", u""}}) {
        CharTable t = Load(lines);
        ExpectRecord(t, u'\t', 8, 9, 0);
        ExpectRecord(t, u'\n', 8, 10, 0);
        ExpectRecord(t, u'\r', 8, 13, 0);
        ExpectRecord(t, u'.', 8, 46, 0);
        // The targets are missing, so the aliases are there but out of range.
        for (char16_t alias : {u'\u00B7', u'\u2013', u'\u2014'}) {
            ExpectRecord(t, alias, 0, 0, 1);
            EXPECT_FALSE(t.Contains(alias));
        }
        EXPECT_EQ(t.size(), 7u);
    }
}

TEST(LoadCharacterList, BasePageListedInOrderGivesEveryCharacterItsOwnCode) {
    std::vector<std::u16string> lines;
    for (char16_t ch = 1; ch <= 0xFF; ++ch)
        if (ch != 0x09 && ch != 0x0A && ch != 0x0D) lines.push_back(Hex(ch) + u" x");
    CharTable t = Load(lines);
    for (char16_t ch = 1; ch <= 0xFF; ++ch) {
        if (ch == 0xB7) continue;  // the middle dot is an alias of U+30FB
        const int extended = (ch >= 0x20 && ch <= 0x7E) || ch == 0x09 || ch == 0x0A || ch == 0x0D ? 0 : 1;
        ExpectRecord(t, ch, 8, ch, extended);
    }
    ExpectRecord(t, u'\u00A0', 8, 0xA0, 1);
}

TEST(LoadCharacterList, SlotsSkipReservedCodesAndPagesAreRenumbered) {
    // 252 base-page characters, then enough for page indexes 1..8 and more.
    const std::size_t count = 252 + 8 * 251 + 10;
    CharTable t = Load(Listing(0x4E00, count));
    auto rec = [&](std::size_t line) { return t.LookupChar(static_cast<char16_t>(0x4E00 + line - 1)); };

    EXPECT_EQ(rec(1).page, 8);
    EXPECT_EQ(rec(1).code, 1);  // slot 0 is never given
    EXPECT_EQ(rec(252).code, 255);
    EXPECT_EQ(rec(253).page, 2);  // slot 256 is skipped: slot 257
    EXPECT_EQ(rec(253).code, 1);
    EXPECT_EQ(rec(253 + 41).code, 45);          // 1..8, 11, 12, 14..45
    EXPECT_EQ(rec(253 + 42).code, 47);          // 46 is skipped after the base page
    EXPECT_EQ(rec(252 + 6 * 251 + 1).page, 1);  // page index 7
    EXPECT_EQ(rec(252 + 7 * 251).page, 1);
    EXPECT_EQ(rec(252 + 7 * 251 + 1).page, 10);  // page index 8
    EXPECT_EQ(rec(252 + 7 * 251 + 1).code, 1);
    EXPECT_EQ(rec(252 + 8 * 251 + 1).page, 11);

    std::set<int> pages;
    std::set<std::pair<int, int>> places;
    for (std::size_t line = 1; line <= count; ++line) {
        const lbs& r = rec(line);
        pages.insert(r.page);
        EXPECT_TRUE(places.insert({r.page, r.code}).second) << "two characters on one place, line " << line;
        EXPECT_EQ(r.extended, 1);
        for (int reserved : {0, 9, 10, 13}) {
            EXPECT_NE(r.code, reserved) << "line " << line;
        }
        if (r.page != 8) {
            EXPECT_NE(r.code, 46) << "line " << line;
        }
    }
    EXPECT_EQ(pages, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11}));
}

TEST(LoadCharacterList, OnlyLinesWithLowerCase0xTakeSlots) {
    CharTable t = Load({
        u"0X4E01",                  // capital X only: skipped, no slot
        u"  0x4E00 \u4E00",         // slot 1
        u"comment without number",  // skipped
        u"\u4E00 0x4E02",           // no number at the start: U+0000, slot 2
        u"0x4E03",                  // slot 3
    });
    EXPECT_FALSE(t.Contains(u'\u4E01'));
    ExpectRecord(t, u'\u4E00', 8, 1, 1);
    ExpectRecord(t, u'\0', 8, 2, 1);
    EXPECT_FALSE(t.Contains(u'\u4E02'));
    ExpectRecord(t, u'\u4E03', 8, 3, 1);
}

TEST(LoadCharacterList, RepeatedCharacterKeepsLastRecordAndBothSlots) {
    CharTable t = Load({u"0x4E00", u"0x4E01", u"0x4E00", u"0x4E02"});
    ExpectRecord(t, u'\u4E00', 8, 3, 1);
    ExpectRecord(t, u'\u4E01', 8, 2, 1);
    ExpectRecord(t, u'\u4E02', 8, 4, 1);
}

TEST(LoadCharacterList, FixedEntriesOverrideListedOnesWhoseSlotsStayUsed) {
    // The fixed characters listed on page index 1, after a full base page.
    auto lines = Listing(0x4E00, 252);
    for (char16_t ch : {u'.', u'\t', u'\n', u'\r'}) lines.push_back(Hex(ch));
    lines.push_back(u"0x0041");
    CharTable t = Load(lines);
    ExpectRecord(t, u'.', 8, 46, 0);
    ExpectRecord(t, u'\t', 8, 9, 0);
    ExpectRecord(t, u'\n', 8, 10, 0);
    ExpectRecord(t, u'\r', 8, 13, 0);
    // Their four slots (257..260) stayed used; ASCII off the base page needs a tag.
    ExpectRecord(t, u'A', 2, 5, 1);
}

TEST(LoadCharacterList, AliasesCopyTheirTargetsFinalRecord) {
    CharTable t = Load({
        u"0x00B7",  // listed itself, but the alias replaces it
        u"0x30FB",  // slot 2, replaced below
        u"0x2500",  // slot 3
        u"0x2014",
        u"0x30FB",  // slot 5: the record the alias copies
    });
    ExpectRecord(t, u'\u30FB', 8, 5, 1);
    ExpectRecord(t, u'\u00B7', 8, 5, 1);
    ExpectRecord(t, u'\u2013', 8, 3, 1);
    ExpectRecord(t, u'\u2014', 8, 3, 1);
}

TEST(LoadCharacterList, CharactersPastTheLastNameablePageStayOut) {
    // Page index 253 has `page` 255; index 254 would wrap to 0 and 255 to the
    // base page's number. 252 + 253 * 251 characters fill indexes 0..253.
    const std::size_t fit = 252 + 253 * 251;
    const std::size_t extra = 3 * 251 + 10;  // reaching page indexes 254..256
    auto lines = Listing(0x0100, fit + extra);
    lines.push_back(Hex(0x0100));  // a repeat past the end leaves the first record
    CharTable t = Load(lines);
    ExpectRecord(t, static_cast<char16_t>(0x0100 + fit - 1), 255, 255, 1);
    for (std::size_t i = fit; i < fit + extra; ++i) ASSERT_FALSE(t.Contains(static_cast<char16_t>(0x0100 + i))) << i;
    ExpectRecord(t, u'\u0100', 8, 1, 1);
    for (char16_t ch = 0x0100; ch < 0x0100 + fit; ++ch) ASSERT_NE(t.LookupChar(ch).page, 0);
    // Nothing stored past the end, not even empty records: the listed characters,
    // the four fixed entries and U+00B7 (the listing covers U+2013 and U+2014).
    EXPECT_EQ(t.size(), fit + 5);
}

// What is no list is refused like an empty one: random bytes in which a few
// lines happen to hold "0x" (their starts read as U+0000, or now and then as
// some number), and a list of 0x0000 alone. A list with a few notes that
// mention "0x" is still a list.
TEST(LoadCharacterListFile, ContentThatIsNoListHasNoCharacters) {
    TempDir dir;
    std::string noise;
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, static_cast<char>((seed >> 16) & 0xFF); };
    for (int i = 0; i < 200000; ++i) noise += next();
    // 24 lines that hold "0x", two of them starting with hex digits.
    for (int i = 0; i < 24; ++i)
        noise += std::string("\n") + (i < 2 ? "4e2d" : "") + "\x9C\xE7 0x" + std::to_string(i) + "\n";
    const struct {
        const char* name;
        std::string bytes;
        bool hasCharacters;
    } cases[] = {
        {"random bytes", noise, false},
        {"0x0000 alone", "0x0000\r\n", false},
        {"0x0000 many times", "0x0000\r\n0x0000\r\n0x0000 \xE4\xB8\x80\r\n", false},
        {"a list", "0x4E00\r\n0x4E01\r\n", true},
        {"a list with notes", "# 0x notes\r\nsee 0x...\r\n0x4E00\r\n0x4E01\r\n0x4E02\r\n", true},
    };
    for (const auto& c : cases) {
        CharTable t;
        ASSERT_TRUE(LoadCharacterListFile(dir.Write("QEL.db", c.bytes), t)) << c.name;
        EXPECT_EQ(t.HasCharacters(), c.hasCharacters) << c.name;
    }
}

TEST(LoadCharacterListFile, MissingFileLeavesTableEmpty) {
    TempDir dir;
    CharTable t;
    t.Set(u'A', lbs{8, 65, 0});
    EXPECT_FALSE(LoadCharacterListFile(dir.U16("QEL.db"), t));
    EXPECT_TRUE(t.empty());
}

TEST(LoadCharacterListFile, Utf8ListWithByteOrderMarkKeepsItsFirstEntry) {
    // Saved by an editor as UTF-8 with a mark, read on a UTF-8 system.
    TempDir dir;
    const auto path = dir.Write("QEL.db",
                                "\xEF\xBB\xBF"
                                "0x0041 A\r\n0x4E00 \xE4\xB8\x80\r\n");
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CStdioFileEx::modeRead));
    file.m_nCodePage = 65001;
    CharTable t;
    LoadCharacterList(file, t);
    ExpectRecord(t, u'A', 8, 1, 0);
    ExpectRecord(t, u'\u4E00', 8, 2, 1);
}

TEST(SampleCharacterList, BasePageCodesAreTheCharactersAndAliasesResolve) {
    CharTable t;
    ASSERT_TRUE(LoadCharacterListFile(u"" DZ_BIN_DIR "/QEL.db", t));
    for (char16_t ch = 1; ch <= 0xFF; ++ch) {
        if (ch == 0xB7) continue;  // the middle dot is an alias of U+30FB
        EXPECT_EQ(t.LookupChar(ch).page, 8) << static_cast<unsigned>(ch);
        EXPECT_EQ(t.LookupChar(ch).code, ch) << static_cast<unsigned>(ch);
    }
    for (char16_t ch : {u'\u00B7', u'\u2013', u'\u2014', u'\u4E00', u'\u554A', u'\uFF0C', u'\u3002'})
        EXPECT_TRUE(t.Contains(ch)) << static_cast<unsigned>(ch);
    // 252 + 3755 Chinese characters + the punctuation, all on nameable pages.
    EXPECT_GT(t.size(), 4000u);
}

TEST(LoadCharacterListFile, ReadErrorCountsAsUnreadable) {
    const std::u16string path = PathThatFailsOnRead();
    if (path.empty()) GTEST_SKIP() << "no file here that fails at its first read";
    CharTable t;
    EXPECT_FALSE(LoadCharacterListFile(path, t));
    EXPECT_TRUE(t.empty()) << "no fixed entries for a list that was not read";
}
