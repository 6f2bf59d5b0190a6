// The classic order on long runs, where the replacer indexes every occurrence
// instead of rescanning the run after each pair: the same text as pair after
// pair, a chain of pairs that feed each other over a long line finishes, and a
// dictionary that makes the text grow without end is refused.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reference/ReplaceAllPairsPlain.h"
#include "reference/ReplacerProbe.h"
#include "vocab/TermReplace.h"

namespace {

// Random dictionaries over a tiny alphabet: overlaps, self-overlapping terms
// ("aa" in "aaa"), chains, deletions and terms that rebuild themselves. Every
// run takes the indexed form, and long texts take it on their own.
TEST(LongRun, IdenticalToPairByPairOnRandomDictionaries) {
    std::mt19937 rng(7193);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::u16string alphabet = u"aaab\xD800";
    auto randomString = [&](int minLen, int maxLen) {
        std::u16string s;
        for (int n = minLen + pick(maxLen - minLen + 1); n > 0; --n)
            s += alphabet[pick(static_cast<int>(alphabet.size()))];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        TermList oldTerms, newTerms;
        for (int n = pick(12); n > 0; --n) {
            oldTerms.push_back(randomString(0, 4));
            newTerms.push_back(randomString(0, 3));
        }
        VocabularyReplacer indexed(oldTerms, newTerms);
        ReplacerProbe::SetLongRunUnits(indexed, round % 2 == 0 ? 0 : 8);
        // Every third dictionary also leaves the index for a pair that occurs
        // all over the run and comes back for the next sparse one.
        if (round % 3 == 0) ReplacerProbe::SetSwitchUnits(indexed, 0);
        ReplacerProbe::DisableRunCache(indexed);
        for (int textRound = 0; textRound < 3; ++textRound) {
            const std::u16string text = randomString(0, 40) + u" " + randomString(0, 40);
            std::u16string expected = text;
            ReplaceAllPairsPlain(expected, oldTerms, newTerms);
            try {
                ASSERT_EQ(indexed.Apply(text), expected) << "round " << round << "." << textRound;
            } catch (const RunawayReplacement& runaway) {  // a text that doubles with every pair
                EXPECT_GT(runaway.NewTerm().size(), runaway.OldTerm().size()) << "round " << round << "." << textRound;
            }
        }
    }
}

// 20,000 pairs that each rewrite the result of the one before, on a line of
// 64k units that no separator breaks: pair after pair, each rescanning the
// whole line, this took seconds; the indexed form touches only the units
// around the one term that moves along the chain.
TEST(LongRun, AChainOfTwentyThousandPairsOnALongLineFinishes) {
    constexpr int kPairs = 20000;
    const char16_t filler = u'\u3000' + 1;
    TermList oldTerms, newTerms;
    // The applied order is the last pair first: unit i becomes unit i + 1.
    for (int i = kPairs - 1; i >= 0; --i) {
        oldTerms.push_back(std::u16string(1, static_cast<char16_t>(0x4E00 + i)));
        newTerms.push_back(std::u16string(1, static_cast<char16_t>(0x4E00 + i + 1)));
    }
    // The filler is in a term that never occurs, so the line is one run.
    oldTerms.push_back(std::u16string{filler, u'\uE000'});
    newTerms.push_back(u"x");

    const std::u16string half(32768, filler);
    VocabularyReplacer replacer(oldTerms, newTerms);
    EXPECT_EQ(replacer.Apply(half + u"\u4E00" + half), half + static_cast<char16_t>(0x4E00 + kPairs) + half);
    // Every unit of the line moving down the chain: the work is the line
    // times the chain, but each step rewrites only what the pair replaces.
    const std::u16string start(64, u'\u4E00');
    EXPECT_EQ(replacer.Apply(half + start + half), half + std::u16string(64, 0x4E00 + kPairs) + half);
}

// Pairs that replace the whole line, one after the other: the indexed form
// made new units for every replaced one and kept the old ones, so a chain of
// 20,000 pairs over 64k units ran out of memory. Now the line stays one
// string while each pair occurs all over it, and goes back to the index for a
// pair that occurs here and there. Checked pair after pair on a chain with a
// sparse pair in its middle, at every unit of a long line.
TEST(LongRun, PairsThatReplaceTheWholeLineGiveThePairByPairText) {
    constexpr int kPairs = 300;
    TermList oldTerms, newTerms;
    for (int k = 0; k < kPairs; ++k) {
        const int from = kPairs - 1 - k;  // the last line is applied first
        oldTerms.push_back(std::u16string(1, static_cast<char16_t>(0x4E00 + from)));
        newTerms.push_back(std::u16string(1, static_cast<char16_t>(0x4E00 + from + 1)));
        if (k == kPairs / 2) {  // applied in the middle: pairs of units, here and there
            oldTerms.push_back(std::u16string{static_cast<char16_t>(0x4E00 + from), u'x'});
            newTerms.push_back(u"yz");
        }
    }
    std::u16string text(6000, u'\u4E00');
    for (std::size_t i = 0; i < text.size(); i += 997) text[i] = u'x';
    std::u16string expected = text;
    ReplaceAllPairsPlain(expected, oldTerms, newTerms);
    for (const std::size_t switchUnits : {std::size_t{0}, std::size_t{4096}, SIZE_MAX}) {
        VocabularyReplacer replacer(oldTerms, newTerms);
        ReplacerProbe::SetSwitchUnits(replacer, switchUnits);
        EXPECT_EQ(replacer.Apply(text), expected) << "switch at " << switchUnits;
    }
}

// Nested terms (a, aa, ..., a x 300) put 300 occurrences on each unit of a
// line of a: the index gives up before it holds them all and the line goes
// on pair by pair, with the same text.
TEST(LongRun, NestedTermsOverALongLineGiveThePairByPairText) {
    TermList oldTerms, newTerms;
    for (std::size_t k = 1; k <= 300; ++k) {
        oldTerms.push_back(std::u16string(k, u'a'));
        newTerms.push_back(k % 7 == 0 ? std::u16string(k - 1, u'b') + u"a" : std::u16string(k, u'b'));
    }
    for (const std::size_t length : {std::size_t{5000}, std::size_t{20011}}) {
        const std::u16string text(length, u'a');
        std::u16string expected = text;
        ReplaceAllPairsPlain(expected, oldTerms, newTerms);
        VocabularyReplacer replacer(oldTerms, newTerms);
        EXPECT_EQ(replacer.Apply(text), expected) << length;
    }
}

// A text may grow by TermReplacer::GrowthRoom and no further: "a;aa" over
// and over doubles it with every pair, and the pair that passes the bound is
// named. Within the bound the text is converted as ever.
TEST(LongRun, ATextThatWouldGrowWithoutEndIsRefusedNamingThePair) {
    struct Case {
        const char* name;
        int doublings;
        std::u16string text;
        bool refused;
    } cases[] = {
        {"one unit, 16 doublings", 16, u"a", false},
        {"one unit, 26 doublings", 26, u"a", true},
        {"a long line, 4 doublings", 4, std::u16string(8000, u'a'), false},
        {"a long line, 5 doublings", 5, std::u16string(8000, u'a'), true},
        // The first runs fit and are cached; a later one is refused though
        // its result is in the cache.
        {"many short runs", 12, u"a b a b a b a b a b a b a b a b a b a b a b a b a b a b a b a b a b a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TermList oldTerms, newTerms;
        for (int j = 0; j < c.doublings; ++j) {
            oldTerms.push_back(u"a");
            newTerms.push_back(u"aa");
        }
        VocabularyReplacer replacer(oldTerms, newTerms);
        if (!c.refused) {
            std::u16string expected = c.text;
            ReplaceAllPairsPlain(expected, oldTerms, newTerms);
            EXPECT_EQ(replacer.Apply(c.text), expected);
            continue;
        }
        try {
            replacer.Apply(c.text);
            ADD_FAILURE() << "not refused";
        } catch (const RunawayReplacement& runaway) {
            EXPECT_EQ(runaway.OldTerm(), u"a");
            EXPECT_EQ(runaway.NewTerm(), u"aa");
        }
    }
}

}  // namespace
