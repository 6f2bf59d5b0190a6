// The hand-written line patterns against the regular expressions they stand
// for: the same lines match, with the same text, on crafted lines, on every
// 16-bit character in each place where a character class or a letter of the
// patterns decides, and on random lines over the characters that matter.
#include "compile/LinePatterns.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "reference/LinePatternsRegex.h"

namespace {

std::optional<LineSplit> HandWritten(LinePatterns& patterns, std::u16string_view line) {
    LineSplit split;
    if (!patterns.SplitLine(line, split)) return std::nullopt;
    return split;
}

// The text of a split, or a mark for no match, so that failures show lines.
std::u16string Text(std::u16string_view line, const std::optional<LineSplit>& split) {
    if (!split) return u"(no match)";
    return std::u16string(line.substr(split->textBegin, split->textEnd - split->textBegin));
}

std::string Hex(std::u16string_view line) {
    std::string out;
    char buf[8];
    for (char16_t c : line) {
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

// Compares both on `line`; a line the engine gives up on is not compared.
void ExpectSameSplit(LinePatterns& patterns, LinePatternsRegex& regex, std::u16string_view line) {
    std::optional<LineSplit> expected;
    try {
        expected = regex.SplitLine(line);
    } catch (const std::runtime_error&) {
        return;
    }
    const std::optional<LineSplit> got = HandWritten(patterns, line);
    ASSERT_EQ(got.has_value(), expected.has_value()) << Hex(line);
    if (got) {
        ASSERT_EQ(got->textBegin, expected->textBegin) << Hex(line);
        ASSERT_EQ(got->textEnd, expected->textEnd) << Hex(line);
    }
}

TEST(LinePatterns, CraftedLines) {
    struct Case {
        std::u16string_view line;
        std::u16string_view text;  // "(no match)" when no pattern matches
    };
    const Case cases[] = {
        {u"\t\"key\" \"text\";\n", u"text"},
        {u"\"key\"\"text\"\n", u"text"},                  // no space between the strings
        {u"\"k\" \"a\" \"b\";\n", u"b"},                  // the latest quote after white space opens it
        {u"\"k\" \"a\"x\"b\"\n", u"a\"x\"b"},             // group 2 runs to the last quote
        {u"x\"k\" \t\"t\"; // \"c\"\n", u"t\"; // \"c"},  // ... and runs into a comment
        {u"\"\" \"t\";\n", u"\" \"t"},                    // an empty key: the quoted pattern
        {u"x\"\" \"t\";\n", u"(no match)"},               // ... and without a leading quote none
        {u"\"\"\" \"t\";\n", u"t"},                       // a key of one quote
        {u"  \"only\" text\n", u"only"},                  // quoted
        {u"\u3000\"t\";\n", u"t"},                        // ideographic space before the quote
        {u"\u200B\"t\";\n", u"(no match)"},               // zero-width space is no white space
        {u"\"unclosed\n", u"(no match)"},
        {u"{desc \"t\"}\n", u"t"},
        {u"\t{DeSc\"t\" } x\n", u"t"},     // any case, no space needed
        {u"{desc \"a\" } \"b\"\n", u"a"},  // the last quote before a brace
        {u"{desc \"a\"}\"b\"}\n", u"a\"}\"b"},
        {u"{desc \"a\" x }\n", u"(no match)"},
        {u"{descx \"a\"}\n", u"(no match)"},
        {u"{ desc \"a\"}\n", u"(no match)"},
        {u"{desc \"a\"}", u"a"},  // no line feed
        {u"no quote at all\n", u"(no match)"},
        {u"\n", u"(no match)"},
    };
    LinePatterns patterns;
    LinePatternsRegex regex;
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.line, HandWritten(patterns, c.line)), c.text) << Hex(c.line);
        EXPECT_EQ(Text(c.line, regex.SplitLine(c.line)), c.text) << Hex(c.line);
    }
}

TEST(LinePatterns, WhiteSpaceIsTheEnginesOwn) {
    LinePatternsRegex regex;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const auto u = static_cast<char16_t>(c);
        ASSERT_EQ(LinePatterns::IsSpace(u), regex.IsSpace(u)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

// Each template has one "@" where every 16-bit value is tried in turn: the
// places where white space, a quote, a brace or a letter of "desc" decide.
TEST(LinePatterns, EveryCharacterInEveryDecidingPlace) {
    const std::u16string_view templates[] = {
        u"\"k\"@\"t\";\n", u"@\"t\"\n",       u"\"k@ \"t\"\n",  u"@desc \"t\"}\n", u"{@esc \"t\"}\n",
        u"{d@sc \"t\"}\n", u"{de@c \"t\"}\n", u"{des@\"t\"}\n", u"{desc@\"t\"}\n", u"{desc \"t\"@}\n",
    };
    LinePatterns patterns;
    LinePatternsRegex regex;
    for (std::u16string_view t : templates) {
        std::u16string line(t);
        const std::size_t at = line.find(u'@');
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
#ifdef _WIN32
            // The Windows build's pattern engine folds the long s (U+017F) and
            // the Kelvin sign (U+212A) to s and k where the Linux one does not;
            // the matcher keeps the Linux result.
            if (c == 0x017F || c == 0x212A) continue;
#endif
            line[at] = static_cast<char16_t>(c);
            ExpectSameSplit(patterns, regex, line);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(LinePatterns, RandomLines) {
    static constexpr char16_t kAlphabet[] = {u'"', u'"',   u'"', u' ',   u'\t',  u';',  u'{',  u'}',
                                             u'd', u'e',   u's', u'c',   u'D',   u'S',  u'x',  u'\n',
                                             u'k', 0x3000, 0xA0, 0x200B, 0xD800, u'\r', u'好', 0x2028};
    std::mt19937 rng(2024);
    LinePatterns patterns;
    LinePatternsRegex regex;
    std::u16string line;
    for (int n = 0; n < 200000; ++n) {
        line.clear();
        const int length = static_cast<int>(rng() % 24);
        // Most lines start like real ones, so the description pattern is reached.
        if (rng() % 4 == 0) line = (rng() % 2) ? u"{desc" : u" {DESC ";
        for (int i = 0; i < length; ++i) line.push_back(kAlphabet[rng() % std::size(kAlphabet)]);
        if (rng() % 2) line.push_back(u'\n');
        ExpectSameSplit(patterns, regex, line);
        if (HasFatalFailure()) return;
    }
}

// A line on which the engine gives up has a match all the same: here the
// quoted pattern's, from the first quote to the last.
TEST(LinePatterns, NoLineIsTooComplex) {
    std::u16string line;
    for (int i = 0; i < 10000; ++i) line += u"\"a";
    line += u'\n';
    LinePatterns patterns;
    const std::optional<LineSplit> split = HandWritten(patterns, line);
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->textBegin, 1u);
    EXPECT_EQ(split->textEnd, line.size() - 3);
}

}  // namespace
