#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <map>
#include <random>

#include "merge/LineKey.h"
#include "merge/MergeLines.h"
#include "reference/MergeLinesPlain.h"
#include "system/Utf.h"

namespace {

std::string Show(const LineList& lines) {
    std::string out;
    for (std::string_view line : lines) out += "[" + std::string(line) + "]";
    return out;
}

// The translation of each source line in the tables: its key with a prime.
LineList Primed(const LineList& S) {
    LineList T;
    for (const auto& s : S) T.push_back(std::string(LineKey(s)) + "'");
    return T;
}

struct MergeCase {
    const char* name;
    LineList S, D, expected;
    LineList T = {};  // empty: Primed(S)
};

const MergeCase kCases[] = {
    {"worked example",
     {u"a", u"b", u"c", u"d"},
     {u"a", u"x", u"c", u"e", u"d"},
     {u"a'", u";b'*", u"x", u"c'", u"e", u"d'"}},
    {"equal files", {u"a", u"b", u"c"}, {u"a", u"b", u"c"}, {u"a'", u"b'", u"c'"}},
    {"white space at the ends matches", {u"a", u" b", u"c\t"}, {u"  a", u"b", u"\u3000c\u2028"}, {u"a'", u"b'", u"c'"}},
    {"white space inside does not", {u"a b"}, {u"a  b"}, {u";a b'*", u"a  b"}},
    {"no-break space is not white space", {u"a"}, {u"a\u00a0"}, {u";a'*", u"a\u00a0"}},
    {"letter case does not match", {u"a", u"b"}, {u"A", u"b"}, {u";a'*", u"A", u"b'"}},
    {"inserted line before the next match", {u"a", u"b"}, {u"a", u"n", u"b"}, {u"a'", u"n", u"b'"}},
    {"changed line", {u"a", u"b", u"c"}, {u"a", u"x", u"c"}, {u"a'", u";b'*", u"x", u"c'"}},
    {"deleted line", {u"a", u"b", u"c"}, {u"a", u"c"}, {u"a'", u"c'"}},
    {"deleted first line", {u"a", u"b", u"c"}, {u"b", u"c"}, {u"b'", u"c'"}},
    {"deleted run", {u"a", u"b", u"c", u"d", u"e"}, {u"a", u"d", u"e"}, {u"a'", u"d'", u"e'"}},
    {"changed then deleted", {u"a", u"b", u"c", u"d"}, {u"a", u"x", u"d"}, {u"a'", u";b'*", u"x", u"d'"}},
    {"deleted and inserted", {u"a", u"b", u"c"}, {u"a", u"n", u"c"}, {u"a'", u";b'*", u"n", u"c'"}},
    {"new lines at the end", {u"a", u"b"}, {u"a", u"b", u"n1", u"n2"}, {u"a'", u"b'", u"n1", u"n2"}},
    {"changed last line, then new lines", {u"a", u"b"}, {u"a", u"x", u"n"}, {u"a'", u";b'*", u"x", u"n"}},
    {"leftover source lines", {u"a", u"b", u"c"}, {u"a"}, {u"a'"}},
    {"recurrence matched at its first occurrence",
     {u"a", u"b"},
     {u"a", u"c", u"d", u"b", u"e", u"b"},
     {u"a'", u"c", u"d", u"b'", u"e", u"b"}},
    {"moved line", {u"a", u"b", u"c"}, {u"c", u"a", u"b"}, {u"c", u"a'", u"b'"}},
    {"repeated source line", {u"a", u"a", u"b"}, {u"a", u"b"}, {u"a'", u"b'"}},
    {"no source lines: all of D untranslated", {}, {u"x", u"y"}, {u"x", u"y"}},
    {"no difference lines", {u"a", u"b"}, {}, {}},
    {"trailing blanks cut only in superseded lines",
     {u"a", u"b"},
     {u"a", u"y"},
     {u" a'  ", u"; b'*", u"y"},
     {u" a'  ", u" b' \t\u3000"}},
};

TEST(MergeLines, Table) {
    for (const MergeCase& c : kCases) {
        const LineList T = c.T.empty() ? Primed(c.S) : c.T;
        EXPECT_EQ(Show(MergeLines(c.S, T, c.D)), Show(c.expected)) << c.name;
        EXPECT_EQ(Show(MergeLinesPlain(c.S, T, c.D)), Show(c.expected)) << c.name << " (plain)";
    }
}

TEST(LineKey, TrimsExactlyTheWideSpaceClass) {
    EXPECT_EQ(LineKey(u" \t\r\n\v\fa b\u3000\u2000\u205f"), u"a b");
    EXPECT_EQ(LineKey(u"\u00a0a\u2007"), u"\u00a0a\u2007");
    EXPECT_TRUE(LineKey(u" \t\u3000").empty());
    EXPECT_FALSE(IsEffectiveLine(u""));
    EXPECT_FALSE(IsEffectiveLine(u"\t \u3000"));
    EXPECT_TRUE(IsEffectiveLine(u" .\t"));
    // The lines' UTF-8 form trims exactly the same characters, at both ends,
    // next to lone halves and pairs too.
    auto bytes = [](std::u16string_view text) { return ToUtf8(text, Undecodable::Keep); };
    for (char32_t c = 0; c < 0x10000; ++c) {
        const std::u16string ch(1, static_cast<char16_t>(c));
        for (const std::u16string& line : {ch + u"a" + ch, ch + ch, ch + u"\xD800\u3000" + ch + u"\U0001F600" + ch}) {
            ASSERT_EQ(FromUtf8(LineKey(bytes(line)), Undecodable::Keep), LineKey(line)) << std::hex << unsigned(c);
            ASSERT_EQ(IsEffectiveLine(bytes(line)), IsEffectiveLine(line)) << std::hex << unsigned(c);
        }
    }
    // The table is the C library's own classification in a Unicode locale.
    if (std::setlocale(LC_CTYPE, "C.UTF-8")) {
        for (char32_t c = 0; c < 0x10000; ++c)
            ASSERT_EQ(IsKeySpace(static_cast<char16_t>(c)), iswspace(static_cast<wint_t>(c)) != 0)
                << std::hex << static_cast<unsigned>(c);
        std::setlocale(LC_CTYPE, "C");
    }
}

// The indexed walk must give exactly what the plain step list gives. Lines are
// drawn from a few letters (with white-space and case variants of them) so
// that recurrences, insertions, deletions and changes all happen often; D is
// mostly an edited copy of S, sometimes unrelated.
TEST(MergeLines, SameAsPlainStepList) {
    const std::u16string alphabet[] = {u"a", u"b", u"c", u"d", u"e", u" a", u"b\t", u"\u3000c", u"A", u"f"};
    std::mt19937 rng(20240611);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    for (int round = 0; round < 20000; ++round) {
        LineList S, T, D;
        const std::size_t letters = 2 + pick(std::size(alphabet) - 1);
        const std::size_t n = pick(12);
        for (std::size_t k = 0; k < n; ++k) {
            S.push_back(alphabet[pick(letters)]);
            T.push_back(u"t" + std::u16string(k % 3 ? u"" : u"  ") + std::u16string(1, u'0' + k % 10) +
                        std::u16string(k % 2 ? u" " : u""));
        }
        if (pick(5) == 0) {
            for (std::size_t j = pick(12); j > 0; --j) D.push_back(alphabet[pick(letters)]);
        } else {
            for (const auto& s : S) {
                switch (pick(6)) {
                    case 0:
                        break;  // deleted
                    case 1:
                        D.push_back(alphabet[pick(letters)]);
                        break;  // changed
                    case 2:
                        D.push_back(alphabet[pick(letters)]);
                        D.push_back(s);
                        break;  // inserted
                    default:
                        D.push_back(s);
                }
            }
            if (pick(3) == 0) D.push_back(alphabet[pick(letters)]);
        }
        const LineList fast = MergeLines(S, T, D);
        ASSERT_EQ(Show(fast), Show(MergeLinesPlain(S, T, D))) << "S=" << Show(S) << " D=" << Show(D);

        // Whatever the walk decides, the merged file is D in order: each line
        // either as it is or as the translation of a source line with its
        // key, with superseded lines in between.
        std::map<std::string, std::size_t, std::less<>> translationOf;
        for (std::size_t k = 0; k < T.size(); ++k) translationOf[std::string(T[k])] = k;
        LineList back;
        for (const auto& line : fast) {
            if (line.starts_with(';')) continue;
            auto it = translationOf.find(line);
            back.emplace_back(it != translationOf.end() ? LineKey(S[it->second]) : LineKey(line));
        }
        LineList keysOfD;
        for (const auto& d : D) keysOfD.emplace_back(LineKey(d));
        ASSERT_EQ(Show(back), Show(keysOfD)) << "S=" << Show(S) << " D=" << Show(D);
    }
}

}  // namespace
