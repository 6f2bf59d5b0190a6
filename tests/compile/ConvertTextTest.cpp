/*
 * Checks text conversion against the shared example table. Each case in kCases goes through
 * ConvertText, and the test compares the converted text and the out-of-range characters. The same
 * cases are then run through AppendConvertedText and WriteConvertedBytes, which must agree with
 * ConvertText and with streaming its result one unit at a time through PutCompiledChar. Further
 * tests use tables that lack a space or "#", and check that OutOfRangeList keeps only the first
 * place where each character was met.
 */
#include "compile/ConvertText.h"

#include <gtest/gtest.h>

#include "ExampleTable.h"
#include "compile/CompiledWriter.h"
#include "system/Utf.h"

namespace {

using example::Table;

// One row per conversion: the input, the three options ConvertText takes, the expected output, and
// the expected out-of-range characters. The last field defaults to empty, so only cases with
// missing characters spell it out.
struct Case {
    const char* name;
    std::u16string text;
    bool vorrin;
    TagFamily family;
    bool unbroken;
    std::u16string expected;
    std::u16string outOfRange = {};
};

// Shown when a case fails: control characters made visible.
std::string Visible(const std::u16string& s) {
    // Built in UTF-16 first, so characters at or above 0x20 pass through unchanged before the
    // single conversion to UTF-8 that gtest prints.
    std::u16string v;
    for (char16_t c : s) {
        // A unit below 0x20 becomes "{XX}", so the code 1 prints as "{01}". The string is at most
        // five bytes with its terminator, which fits in buf.
        if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "{%02X}", static_cast<unsigned>(c));
            for (const char* p = buf; *p; ++p) v.push_back(static_cast<char16_t>(*p));
        } else {
            v.push_back(c);
        }
    }
    return ToUtf8(v);
}

// Short names keep each row of the table on one line.
constexpr auto None = TagFamily::None;
constexpr bool Off = false;
constexpr bool On = true;

// Two tests share this table, so a new case is checked both as text and as compiled bytes.
const Case kCases[] = {
    // Pairs of extended characters and break spaces.
    {"two extended", u"你好", Off, None, false, u"<s(1)>\x01<s(22)> <s(1)>\x02<s(8)>"},
    {"two extended, Vorrin", u"你好", On, None, false, u"<s(2)>\x01<s(51)> <s(2)>\x02<s(8)>"},
    {"two extended, unbroken", u"你好", Off, None, true, u"<s(1)>\x01<s(1)>\x02<s(8)>"},
    {"base then extended", u"A1你", Off, None, false, u"<s(8)>A1<s(1)>\x01<s(8)>"},
    {"extended then base", u"你A", Off, None, false, u"<s(1)>\x01<s(22)> <s(8)>A"},
    {"extended then space", u"你 ", Off, None, false, u"<s(1)>\x01<s(8)> "},
    {"missing after extended", u"你龘", Off, None, false, u"<s(1)>\x01<s(22)> <s(8)> ", u"龘"},
    {"missing at the start", u"龘A", Off, None, false, u"<s(8)> A", u"龘"},
    {"missing twice, listed once", u"龘A龘", Off, None, false, u"<s(8)> A ", u"龘"},
    {"empty text", u"", Off, None, false, u""},

    // The closing tag: short texts, or unbroken ones, that end off the base page.
    {"12 characters close", u"ABCDEFGHIJK你", Off, None, false, u"<s(8)>ABCDEFGHIJK<s(1)>\x01<s(8)>"},
    {"13 characters stay open", u"ABCDEFGHIJKL你", Off, None, false, u"<s(8)>ABCDEFGHIJKL<s(1)>\x01"},
    {"13 characters unbroken close", u"ABCDEFGHIJKL你", Off, None, true, u"<s(8)>ABCDEFGHIJKL<s(1)>\x01<s(8)>"},

    // Tag families in both modes.
    {"family fb", u"你", Off, TagFamily::Fb, false, u"<f(impact)s(1)>\x01<s(8)>"},
    {"family fb, Vorrin", u"你", On, TagFamily::Fb, false, u"<f(big)s(2)>\x01<s(8)>"},
    {"family fmb", u"你", Off, TagFamily::Fmb, false, u"<f(impact)s(1)>\x01<s(8)>"},
    {"family fmb, Vorrin", u"你", On, TagFamily::Fmb, false, u"<f(mid_b)s(2)>\x01<s(8)>"},
    {"family fmn", u"你A", Off, TagFamily::Fmn, false,
     u"<f(arial_narrow)e(none)s(1)>\x01<s(22)> <f(arial_narrow)e(none)s(8)>A"},
    {"family fmn, Vorrin", u"你", On, TagFamily::Fmn, false, u"<f(mid)e(none)s(2)>\x01<s(8)>"},

    // Size numbers of the unusual pages.
    {"page 1", u"甲", Off, None, false, u"<s(7)>\x05<s(8)>"},
    {"page 1, Vorrin", u"甲", On, None, false, u"<s(1)>\x05<s(8)>"},
    {"page 10", u"乙", Off, None, false, u"<s(31)>\x06<s(8)>"},
    {"page 10, Vorrin", u"乙", On, None, false, u"<s(10)>\x06<s(8)>"},

    // A leading "#" is its code alone.
    {"leading hash", u"#你", Off, None, false, u"#<s(1)>\x01<s(8)>"},
    {"hash alone", u"#", Off, None, false, u"#"},
    {"hash not leading", u"A#", Off, None, false, u"<s(8)>A#"},

    // The "<p(0)" marker is copied through its first ">".
    {"p0 then extended", u"<p(0)>你", Off, None, false, u"<p(0)><s(8)><s(1)>\x01<s(8)>"},
    {"p0 then base", u"<p(0)>A", Off, None, false, u"<p(0)><s(8)>A"},
    {"p0 alone", u"<p(0)>", Off, None, false, u"<p(0)><s(8)>"},
    {"p0 marker keeps its characters", u"<p(0)你>A", Off, None, false, u"<p(0)你><s(8)>A"},
    {"p0 without a closing bracket", u"<p(0)x", Off, None, false, u"<s(8)><s(8)><p(0)x"},
    {"p-marker is case-sensitive", u"<P(0)>A", Off, None, false, u"<s(8)><P(0)>A"},

    // Reserved codes off the base page are escaped.
    {"quote on page 2", u"一", Off, None, false, u"<s(1)>\\\"<s(8)>"},
    {"quote on page 2, Vorrin", u"一", On, None, false, u"<s(52)>0<s(8)>"},
    {"quote on page 10, Vorrin", u"丙", On, None, false, u"<s(52)>7<s(8)>"},
    {"less-than on page 3", u"二", Off, None, false, u"<s(2)><<<s(8)>"},
    {"less-than on page 3, Vorrin", u"二", On, None, false, u"<s(3)><<<s(8)>"},
    {"backslash on page 3", u"三", Off, None, false, u"<s(2)>\\\\<s(8)>"},
    {"backslash on page 3, Vorrin", u"三", On, None, false, u"<s(3)>\\<s(8)>"},
    // Base-page reserved characters pass as themselves (tags inside texts survive).
    {"base-page tag characters", u"a<b\"c\\", Off, None, false, u"<s(8)>a<b\"c\\"},
    {"base-page quote, Vorrin", u"a\"", On, None, false, u"<s(8)>a/"},
    {"base-page quote first, Vorrin", u"\"a", On, None, false, u"<s(52)>/a"},
    {"base-page quote after extended, Vorrin", u"你\"", On, None, false, u"<s(2)>\x01<s(51)> <s(52)>/"},
    {"base-page backslash, Vorrin", u"a\\", On, None, false, u"<s(8)>a\\"},
};

TEST(ConvertText, ExampleTable) {
    const CharTable table = Table();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        OutOfRangeList list;
        const std::u16string out = ConvertText(c.text, c.vorrin, c.family, c.unbroken, table, list);
        // Both sides go through Visible, so a mismatch shows its control codes instead of raw
        // invisible bytes.
        EXPECT_EQ(Visible(out), Visible(c.expected));
        EXPECT_EQ(ToUtf8(list.chars()), ToUtf8(c.outOfRange));
    }
}

// The compile writes converted texts straight as bytes: they must be the
// bytes that the stream makes of the converted text.
TEST(ConvertText, CompiledBytesMatchTheConvertedText) {
    const CharTable table = Table();
    // The table is turned into codes once and reused by both the appending and the byte-writing
    // paths for every case.
    const CharCodes codes(table);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each path gets its own list, so out-of-range characters from one path cannot hide those
        // of another.
        OutOfRangeList a, b, c2;
        // The text starts as "prefix" to show that AppendConvertedText appends to what is already
        // there rather than replacing it.
        std::u16string viaCodes = u"prefix";
        AppendConvertedText(viaCodes, c.text, ConvertOptions{c.vorrin, c.family, c.unbroken}, codes, a);
        const std::u16string converted = ConvertText(c.text, c.vorrin, c.family, c.unbroken, table, b);
        EXPECT_EQ(viaCodes, u"prefix" + converted);
        EXPECT_EQ(a.chars(), b.chars());

        // The buffer allows two bytes per converted unit. After the loop it is cut back to the end
        // pointer that PutCompiledChar returned for the last unit.
        std::string expected(2 * converted.size(), '\0');
        char* end = expected.data();
        OutOfRangeList streamList;
        for (char16_t ch : converted) end = PutCompiledChar(end, ch, streamList);
        expected.resize(static_cast<std::size_t>(end - expected.data()));

        // The direct writer gets a buffer sized by MaxConvertedBytes from the input length. Its
        // returned end pointer, minus the start, is the number of bytes written.
        std::string bytes(MaxConvertedBytes(c.text.size()), '\0');
        bytes.resize(static_cast<std::size_t>(
            WriteConvertedBytes(bytes.data(), c.text, ConvertOptions{c.vorrin, c.family, c.unbroken}, codes, c2) -
            bytes.data()));
        // Writing bytes directly must give exactly what converting first and then streaming would
        // give.
        EXPECT_EQ(bytes, expected);
    }
}

// Without a space or "#" in the table (no character list at all), replaced
// characters and a leading "#" must still produce a whole line: the code 0
// would end the compiled piece.
TEST(ConvertText, TableWithoutSpaceOrHash) {
    // A default CharTable has no entries at all, not even printable ASCII.
    const CharTable empty;
    struct {
        std::u16string text;
        std::u16string expected;
        std::u16string outOfRange;
    } cases[] = {
        {u"你好", u"<s(8)>  ", u"你好"},
        {u"#A", u"# ", u"#A"},
        {u"#", u"#", u"#"},
        {u" x", u"<s(8)>  ", u" x"},
    };
    // Each row expects the same output and list with Vorrin off and on.
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        for (bool vorrin : {false, true}) {
            OutOfRangeList list;
            const std::u16string out = ConvertText(c.text, vorrin, TagFamily::None, false, empty, list);
            // A NUL is looked for on its own, so its absence is a direct check rather than
            // something read out of the text comparison.
            EXPECT_EQ(out.find(u'\0'), std::u16string::npos);
            EXPECT_EQ(Visible(out), Visible(c.expected));
            EXPECT_EQ(ToUtf8(list.chars()), ToUtf8(c.outOfRange));
        }
    }

    // A table that has 你 but no space: the break space, then a base-page space.
    CharTable noSpace;
    // 你 gets page 2, code 1, as in the example table, so a break space still follows it even
    // though the table has no space.
    noSpace.Set(u'你', lbs{2, 1, 1});
    OutOfRangeList list;
    EXPECT_EQ(Visible(ConvertText(u"你龘", false, TagFamily::None, false, noSpace, list)),
              Visible(u"<s(1)>\x01<s(22)> <s(8)> "));
    EXPECT_EQ(ToUtf8(list.chars()), "龘");
}

// Add returns true only the first time a character is seen, and records the file and line set at
// that moment. A repeat returns false and leaves the earlier place as it was.
TEST(OutOfRangeList, KeepsFirstPlaceOfEachCharacter) {
    OutOfRangeList list;
    list.SetFile(u"/t/b.lngs");
    list.SetLine(3);
    EXPECT_TRUE(list.Add(u'龘'));
    list.SetFile(u"/t/a.lngs");
    list.SetLine(1);
    EXPECT_FALSE(list.Add(u'龘'));
    EXPECT_TRUE(list.Add(u'α'));
    ASSERT_EQ(list.chars(), u"龘α");
    // The entries of first() follow the order of chars(), so index 1 belongs to α and to the file
    // set just before it was added.
    EXPECT_EQ(list.first()[0].path, u"/t/b.lngs");
    EXPECT_EQ(list.first()[0].line, 3);
    EXPECT_EQ(list.first()[1].path, u"/t/a.lngs");
    // Clear forgets every character, so 龘 counts as new again afterwards.
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.Add(u'龘'));
}

}  // namespace
