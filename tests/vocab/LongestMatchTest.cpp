// The longest-match replacement: table cases for what it promises, and the
// fast replacer against the plain one (every pair tried at every position) on
// random dictionaries.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reference/LongestMatchPlain.h"
#include "vocab/Dictionary.h"
#include "vocab/LongestMatch.h"
#include "vocab/ReplaceMode.h"

namespace {

using D = ReplaceDirection;

// Builds a Dictionary whose two columns stay parallel: pair i lands at index i of both arrays, in
// the vector's order. Duplicate source terms are kept, so the "last line wins" case sees both
// lines in the order they were written.
Dictionary MakeDictionary(const std::vector<std::pair<std::u16string, std::u16string>>& pairs) {
    Dictionary dict;
    for (const auto& [simplified, traditional] : pairs) {
        dict.m_arrSimplified.push_back(simplified);
        dict.m_arrTraditional.push_back(traditional);
    }
    return dict;
}

// Each case is checked against the fast replacer and also against the plain reference, so a wrong
// expectation fails in both places, while a fault in only one form fails there alone.
TEST(LongestMatch, DictionaryCases) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::u16string, std::u16string>> pairs;
        D direction;
        std::u16string text, expected;
    } cases[] = {
        {"the longest term wins, whatever the line order",
         {{u"征", u"徵"}, {u"征服", u"征服"}, {u"服", u"X"}},
         D::SimplifiedToTraditional,
         u"征服者征",
         u"征服者徵"},
        {"a protected phrase stays whole",
         {{u"强制", u"強制"}, {u"制", u"製"}},
         D::SimplifiedToTraditional,
         u"强制制",
         u"強制製"},
        {"an identity pair protects against shorter terms inside it",
         {{u"集", u"集"}, {u"合", u"閤"}, {u"集合", u"集合"}},
         D::SimplifiedToTraditional,
         u"集合合",
         u"集合閤"},
        {"overlapping terms: the earlier position takes its longest term",
         {{u"ab", u"X"}, {u"bc", u"Y"}},
         D::SimplifiedToTraditional,
         u"abc",
         u"Xc"},
        {"overlap where the later start is longer",
         {{u"ab", u"X"}, {u"bcd", u"Y"}},
         D::SimplifiedToTraditional,
         u"abcd",
         u"Xcd"},
        {"replaced text is never looked at again",
         {{u"a", u"b"}, {u"b", u"c"}},
         D::SimplifiedToTraditional,
         u"ab",
         u"bc"},
        {"no chains through the result", {{u"b", u"c"}, {u"a", u"b"}}, D::SimplifiedToTraditional, u"aaa", u"bbb"},
        {"a term at the very end", {{u"游戏", u"遊戲"}}, D::SimplifiedToTraditional, u"玩游戏", u"玩遊戲"},
        {"a term cut off by the end does not match",
         {{u"游戏", u"遊戲"}},
         D::SimplifiedToTraditional,
         u"玩游",
         u"玩游"},
        {"the falling back to a shorter term after a longer one fails",
         {{u"a", u"1"}, {u"abcd", u"2"}},
         D::SimplifiedToTraditional,
         u"abcx",
         u"1bcx"},
        {"a term listed twice: its last line wins",
         {{u"a", u"X"}, {u"a", u"Y"}},
         D::SimplifiedToTraditional,
         u"a",
         u"Y"},
        {"an empty source term never matches", {{u"", u"x"}}, D::SimplifiedToTraditional, u"axb", u"axb"},
        {"an empty target deletes", {{u"x", u""}}, D::SimplifiedToTraditional, u"axbx", u"ab"},
        {"backwards: the traditional column is the source",
         {{u"发", u"發"}, {u"发", u"髮"}, {u"头发", u"頭髮"}},
         D::TraditionalToSimplified,
         u"頭髮發髮",
         u"头发发发"},
        {"backwards with a protected phrase",
         {{u"乾", u"乾"}, {u"干", u"乾"}, {u"乾隆", u"乾隆"}},
         D::TraditionalToSimplified,
         u"乾隆乾",
         u"乾隆干"},
        {"a surrogate pair is one character",
         {{u"\U00020000", u"\U00020001"}},
         D::SimplifiedToTraditional,
         u"a\U00020000b\U00020000",
         u"a\U00020001b\U00020001"},
        {"a term never ends inside a surrogate pair",
         {{u"\xD840", u"X"}},
         D::SimplifiedToTraditional,
         u"\U00020000\xD840",
         u"\U00020000X"},
        {"the scan never starts inside a surrogate pair",
         {{u"\xDC00", u"X"}},
         D::SimplifiedToTraditional,
         u"\U00020000\xDC00",
         u"\U00020000X"},
        {"a term of a whole pair after a lone half",
         {{u"\U00020000", u"Z"}},
         D::SimplifiedToTraditional,
         u"\xD840\U00020000",
         u"\xD840Z"},
        {"an empty dictionary", {}, D::SimplifiedToTraditional, u"abc\r\n", u"abc\r\n"},
        {"line ends are text like any other", {{u"a", u"b"}}, D::SimplifiedToTraditional, u"a\r\na\r\n", u"b\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        // Attaches the case's description to any failure so the failing row can be told apart in
        // the loop.
        SCOPED_TRACE(c.what);
        const Dictionary dict = MakeDictionary(c.pairs);
        LongestMatchReplacer fast(dict, c.direction);
        EXPECT_EQ(fast.Apply(c.text), c.expected);
        // The plain form takes source and target lists directly, so the columns are swapped here
        // by hand. In the backwards cases the traditional column is read as the source: 頭髮 becomes
        // 头发 through the pair at index 2.
        const bool forwards = c.direction == D::SimplifiedToTraditional;
        EXPECT_EQ(LongestMatchPlain(c.text, forwards ? dict.m_arrSimplified : dict.m_arrTraditional,
                                    forwards ? dict.m_arrTraditional : dict.m_arrSimplified),
                  c.expected);
    }
}

TEST(LongestMatch, TheFactoryBuildsTheReplacerOfEachMode) {
    // One dictionary where the two modes disagree: the classic order applies
    // "征;徵" (the last line) first and so rewrites the protected phrase.
    const Dictionary dict = MakeDictionary({{u"征服", u"征服"}, {u"征", u"徵"}});
    EXPECT_EQ(MakeTermReplacer(dict, D::SimplifiedToTraditional, ReplaceMode::Classic)->Apply(u"征服"), u"徵服");
    // Longest match at position 0 prefers the two-unit 征服 over 征, and its identity target leaves
    // the text unchanged. The same dictionary thus gives two different results, which shows the
    // factory honours the mode.
    EXPECT_EQ(MakeTermReplacer(dict, D::SimplifiedToTraditional, ReplaceMode::LongestMatch)->Apply(u"征服"), u"征服");
}

// Random dictionaries over a tiny alphabet (with surrogate halves, so that
// pairs get split), against the plain implementation.
TEST(LongestMatch, IdenticalToThePlainFormOnRandomDictionaries) {
    // A fixed seed makes every run draw the same dictionaries and texts, so a failure reported as
    // "round r.t" can be replayed.
    std::mt19937 rng(20261214);
    // Returns a value in 0..n-1; n must be positive or the modulo divides by zero.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // 'a' appears twice, so it is drawn 2 times in 5, which makes overlaps common. The lone high
    // and low halves combine into pairs or stay split at random.
    const std::u16string alphabet = u"aab\xD840\xDC00";
    auto randomString = [&](int maxLen) {
        std::u16string s;
        // The length is drawn from 0..maxLen, so empty strings occur, and with them empty source
        // and target terms.
        for (int n = pick(maxLen + 1); n > 0; --n) s += alphabet[pick(static_cast<int>(alphabet.size()))];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        TermList from, to;
        // Draws 0 to 9 pairs, so an empty dictionary is among the cases; sources reach 4 units and
        // targets 3.
        for (int n = pick(10); n > 0; --n) {
            from.push_back(randomString(4));
            to.push_back(randomString(3));
        }
        // Built from the term lists directly, with from as the source column.
        LongestMatchReplacer fast(from, to);
        // One replacer serves four texts. Any state that Apply carries from one call to the next
        // would show up as a mismatch on a later text.
        for (int textRound = 0; textRound < 4; ++textRound) {
            // 'c' is outside the alphabet, so no term can match across it. Each text is 1 to 61
            // units long and never empty.
            const std::u16string text = randomString(30) + u"c" + randomString(30);
            // ASSERT stops at the first mismatch, and the message names the round and text index
            // to replay with the fixed seed.
            ASSERT_EQ(fast.Apply(text), LongestMatchPlain(text, from, to)) << "round " << round << "." << textRound;
        }
    }
}

}  // namespace
