// The term replacement rule and the whole-dictionary replacement: the fast
// replacer must give exactly what applying the pairs one by one gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reference/ReplaceAllPairsPlain.h"
#include "vocab/Dictionary.h"
#include "vocab/TermReplace.h"

namespace {

struct Pair {
    std::u16string simplified;
    std::u16string traditional;
};

Dictionary MakeDictionary(const std::vector<Pair>& pairs) {
    Dictionary dict;
    for (const Pair& p : pairs) {
        dict.m_arrSimplified.push_back(p.simplified);
        dict.m_arrTraditional.push_back(p.traditional);
    }
    return dict;
}

std::u16string Repeat(std::u16string_view piece, int times) {
    std::u16string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

TEST(Replace, CountsNonOverlappingOccurrencesAndNeverRescansInsertedText) {
    struct Case {
        std::u16string text, oldTerm, newTerm, expected;
        std::size_t count;
    } cases[] = {
        {u"aaa", u"aa", u"b", u"ba", 1},
        {u"aaaa", u"aa", u"b", u"bb", 2},
        {u"aa", u"a", u"aa", u"aaaa", 2},  // the inserted "a"s are not found again
        {u"abab", u"ab", u"ba", u"baba", 2},
        {u"aaaaa", u"aa", u"ab", u"ababa", 2},  // as long: written in place, the scan goes on after it
        {u"aabab", u"ab", u"ba", u"ababa", 2},
        {u"abcab", u"a", u"b", u"bbcbb", 2},
        {u"aaa", u"a", u"a", u"aaa", 3},
        {u"xyz", u"", u"Q", u"xyz", 0},             // empty old term: nothing
        {u"xyx", u"x", u"", u"y", 2},               // empty new term deletes
        {u"Aa\uFF41", u"a", u"b", u"Ab\uFF41", 1},  // exact code units: case and width matter
        {u"", u"a", u"b", u"", 0},
        {u"\xD83D\xDE00!", u"\xDE00", u"?", u"\xD83D?!", 1},  // a surrogate half is a unit of its own
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        EXPECT_EQ(Replace(text, c.oldTerm, c.newTerm), c.count);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(VocabularyReplacement, DictionaryCases) {
    using D = ReplaceDirection;
    struct Case {
        const char* what;
        std::vector<Pair> pairs;
        D direction;
        std::u16string text, expected;
    } cases[] = {
        {"later lines win", {{u"ab", u"X"}, {u"a", u"Y"}}, D::SimplifiedToTraditional, u"ab", u"Yb"},
        {"chains", {{u"b", u"c"}, {u"a", u"b"}}, D::SimplifiedToTraditional, u"a", u"c"},
        {"no chain backwards", {{u"a", u"b"}, {u"b", u"c"}}, D::SimplifiedToTraditional, u"a", u"b"},
        {"empty first term, forwards", {{u"", u"x"}}, D::SimplifiedToTraditional, u"axbx", u"axbx"},
        {"empty first term, backwards", {{u"", u"x"}}, D::TraditionalToSimplified, u"axbx\r\n", u"ab\r\n"},
        {"empty second term", {{u"x", u""}}, D::SimplifiedToTraditional, u"axbx", u"ab"},
        {"non-overlap", {{u"aa", u"b"}}, D::SimplifiedToTraditional, u"aaa", u"ba"},
        {"backwards direction",
         {{u"汉", u"漢"}, {u"语", u"語"}},
         D::TraditionalToSimplified,
         u"漢語 汉语\r\n",
         u"汉语 汉语\r\n"},
        {"runs are independent", {{u"ab", u"c"}}, D::SimplifiedToTraditional, u"a b ab\r\nab", u"a b c\r\nc"},
        {"empty dictionary", {}, D::SimplifiedToTraditional, u"abc\r\n", u"abc\r\n"},
        {"a thousand shorter replacements",
         {{u"abc", u"xy"}},
         D::SimplifiedToTraditional,
         Repeat(u"abc-", 1000) + u"\r\n",
         Repeat(u"xy-", 1000) + u"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dictionary dict = MakeDictionary(c.pairs);
        VocabularyReplacer fast(dict, c.direction);
        EXPECT_EQ(fast.Apply(c.text), c.expected);

        const bool forwards = c.direction == D::SimplifiedToTraditional;
        std::u16string plain = c.text;
        ReplaceAllPairsPlain(plain, forwards ? dict.m_arrSimplified : dict.m_arrTraditional,
                             forwards ? dict.m_arrTraditional : dict.m_arrSimplified);
        EXPECT_EQ(plain, c.expected);
    }
}

// Random dictionaries over a tiny alphabet, so that overlaps, chains, repeated
// old terms, empty terms and terms that rebuild themselves all happen often.
// One replacer serves several texts, so its cache of runs is exercised too.
TEST(VocabularyReplacement, IdenticalToPairByPairOnRandomDictionaries) {
    std::mt19937 rng(20240611);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::u16string termAlphabet = u"aab\xD800";  // 'a' twice: more overlaps
    const std::u16string textExtra = u"c \r\n";        // units no term holds: separators
    auto randomString = [&](const std::u16string& alphabet, int maxLen) {
        std::u16string s;
        for (int n = pick(maxLen + 1); n > 0; --n) s += alphabet[pick(static_cast<int>(alphabet.size()))];
        return s;
    };

    for (int dictionaryRound = 0; dictionaryRound < 3000; ++dictionaryRound) {
        TermList oldTerms, newTerms;
        // Sometimes a separator unit turns up in a term, which must stop being a separator.
        std::u16string alphabet = termAlphabet + (pick(4) == 0 ? u"c" : u"");
        for (int n = pick(9); n > 0; --n) {
            oldTerms.push_back(randomString(alphabet, 3));
            newTerms.push_back(randomString(alphabet, 3));
        }
        VocabularyReplacer fast(oldTerms, newTerms);
        for (int textRound = 0; textRound < 4; ++textRound) {
            std::u16string text = randomString(termAlphabet + textExtra, 24);
            std::u16string expected = text;
            ReplaceAllPairsPlain(expected, oldTerms, newTerms);
            ASSERT_EQ(fast.Apply(text), expected) << "round " << dictionaryRound << "." << textRound;
        }
    }
}

}  // namespace
