// The similarity of suggestions against a plain full-table edit distance, and
// the index's choice against a search of every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "merge/LineKey.h"
#include "merge/LineSimilarity.h"
#include "merge/SuggestIndex.h"
#include "system/Utf.h"

namespace {

double PlainSimilarity(std::u16string_view a, std::u16string_view b) {
    a = LineKey(a);
    b = LineKey(b);
    if (a.empty() || b.empty()) return a == b && !a.empty() ? 1.0 : 0.0;
    std::vector<std::size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] != b[j - 1])});
        std::swap(prev, cur);
    }
    return 1.0 - double(prev[b.size()]) / double(std::max(a.size(), b.size()));
}

TEST(LineSimilarity, KnownPairs) {
    struct Case {
        std::u16string a, b;
        double similarity;
    } const cases[] = {
        {u"Decrease indent", u"Decrease indentation", 0.75},
        {u"Size: ", u"Size:", 1.0},  // keys: white space around a line does not count
        {u"ring", u"rings", 0.8},
        {u"打开文件", u"打开文件夹", 0.8},  // characters, not bytes
        {u"abc", u"xyz", 0.0},
        {u"", u"abc", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(KeySimilarity(ToUtf8(c.a), ToUtf8(c.b)), c.similarity, 1e-9) << ToUtf8(c.a);
        EXPECT_NEAR(KeySimilarity(ToUtf8(c.b), ToUtf8(c.a)), c.similarity, 1e-9) << ToUtf8(c.a);
    }
}

// The banded and cut-off measure agrees with the full table whenever the
// result reaches the asked level, and stays below it otherwise.
TEST(LineSimilarity, AgreesWithThePlainEditDistance) {
    std::mt19937 rng(30);
    const std::u16string letters = u"abcde 中文";
    auto word = [&] {
        std::u16string w(rng() % 14, u'a');
        for (char16_t& c : w) c = letters[rng() % letters.size()];
        return w;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::u16string a = word(), b = word();
        const double atLeast = double(rng() % 11) / 10.0;
        const double plain = PlainSimilarity(a, b);
        const double fast = KeySimilarity(ToUtf8(a), ToUtf8(b), atLeast);
        if (plain >= atLeast)
            ASSERT_NEAR(fast, plain, 1e-9) << ToUtf8(a) << " / " << ToUtf8(b) << " at " << atLeast;
        else
            ASSERT_LT(fast, atLeast) << ToUtf8(a) << " / " << ToUtf8(b) << " at " << atLeast;
    }
}

// On a small text the index finds the line a search of every line finds.
TEST(SuggestIndex, FindsTheMostSimilarLine) {
    const std::vector<std::u16string> lines = {u"Open the file", u"Save the file", u"Decrease indent",
                                               u"Increase indent", u"Quit", u"Print preview"};
    LineList S;
    for (const auto& line : lines) S.push_back(line);
    SuggestIndex index(S, std::vector<bool>(S.size(), true));
    double similarity = 0;
    EXPECT_EQ(index.Best(ToUtf8(u"Decrease indentation"), 0.5, &similarity), 2u);
    EXPECT_NEAR(similarity, 0.75, 1e-9);
    EXPECT_EQ(index.Best(ToUtf8(u"Save the files"), 0.5), 1u);
    EXPECT_EQ(index.Best(ToUtf8(u"Print previews"), 0.5), 5u);
    EXPECT_EQ(index.Best(ToUtf8(u"Something else entirely"), 0.5), SuggestIndex::kNone);
    EXPECT_EQ(index.Best(ToUtf8(u"Print previews"), 0.95), SuggestIndex::kNone);
}

}  // namespace
