// The classic order on long runs, where the replacer indexes every occurrence
// instead of rescanning the run after each pair: the same text as pair after
// pair, and a chain of pairs that feed each other over a long line finishes.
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
        ReplacerProbe::DisableRunCache(indexed);
        for (int textRound = 0; textRound < 3; ++textRound) {
            const std::u16string text = randomString(0, 40) + u" " + randomString(0, 40);
            std::u16string expected = text;
            ReplaceAllPairsPlain(expected, oldTerms, newTerms);
            if (expected.size() > 100000) continue;  // a text that doubles with every pair
            ASSERT_EQ(indexed.Apply(text), expected) << "round " << round << "." << textRound;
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

}  // namespace
