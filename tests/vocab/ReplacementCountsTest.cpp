// The counts the replacers report while they replace (what the preview shows):
// the classic order's counts equal those of pair after pair with Replace, on
// every path a run can take (short, indexed long form, the run cache); the
// longest match counts each term it replaced.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "reference/ReplacerProbe.h"
#include "vocab/LongestMatch.h"
#include "vocab/TermReplace.h"

namespace {

using Counts = std::map<std::uint32_t, std::size_t>;

Counts PairByPair(std::u16string text, const TermList& from, const TermList& to) {
    Counts counts;
    for (std::size_t j = from.size(); j-- > 0;)
        if (const std::size_t n = Replace(text, from[j], to[j]); n > 0 && from[j] != to[j])
            counts[static_cast<std::uint32_t>(j)] += n;
    return counts;
}

Counts Summed(const ReplacementCounts& counts) {
    Counts out;
    for (const auto& [pair, times] : counts.PerPair()) out[pair] += times;
    return out;
}

TEST(ReplacementCounts, ClassicCountsEqualPairByPairOnEveryPath) {
    std::mt19937 rng(4242);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::u16string alphabet = u"aab c";
    auto randomString = [&](int minLen, int maxLen) {
        std::u16string s;
        for (int n = minLen + pick(maxLen - minLen + 1); n > 0; --n)
            s += alphabet[pick(static_cast<int>(alphabet.size()))];
        return s;
    };
    for (int round = 0; round < 1500; ++round) {
        TermList from, to;
        for (int n = 1 + pick(5); n > 0; --n) {
            from.push_back(randomString(1, 3));
            to.push_back(randomString(0, 3));
        }
        // Repeated words, so that runs hit the cache.
        const std::u16string word = randomString(1, 6);
        std::u16string text;
        for (int n = pick(6); n > 0; --n) text += word + u" " + randomString(0, 4) + u" ";
        const Counts expected = PairByPair(text, from, to);
        for (int path = 0; path < 3; ++path) {
            VocabularyReplacer replacer(from, to);
            if (path == 1) ReplacerProbe::SetLongRunUnits(replacer, 0);
            if (path == 2) ReplacerProbe::DisableRunCache(replacer);
            ReplacementCounts counts;
            const std::u16string result = replacer.Apply(text, &counts);
            ASSERT_EQ(Summed(counts), expected) << "round " << round << " path " << path;
            // Counting changes nothing in the result.
            VocabularyReplacer plain(from, to);
            ASSERT_EQ(result, plain.Apply(text));
        }
    }
}

TEST(ReplacementCounts, LongestMatchCountsEachReplacedTerm) {
    LongestMatchReplacer replacer({u"征服", u"征", u"强制"}, {u"征服", u"徵", u"強制"});
    ReplacementCounts counts;
    EXPECT_EQ(replacer.Apply(u"征服征强制征", &counts), u"征服徵強制徵");
    // The protecting pair is matched (and counted as such); the preview drops it.
    EXPECT_EQ(Summed(counts), (Counts{{0, 1}, {1, 2}, {2, 1}}));
    EXPECT_EQ(counts.Total(), 4u);
}

}  // namespace
