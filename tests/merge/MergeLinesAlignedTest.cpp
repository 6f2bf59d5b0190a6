/*
 * Tests MergeLinesAligned, which merges a source text S, its translation T and an edited text D,
 * on worked cases, random edits and very large inputs, and checks the counts the greedy MergeLines
 * reports. Each run passes a callback that collects output lines and a MergeTrace, whose counts
 * are compared with expectations; with perLine set, the trace also gives each D line's fate and
 * source index. AlignedMergeFault is the common soundness check and must return an empty string.
 * Translations come from Primed, so a carried translation shows as its source key followed by a
 * prime.
 */
#include <gtest/gtest.h>

#include <random>

#include "merge/LineKey.h"
#include "merge/MergeLines.h"
#include "reference/LcsPlain.h"
#include "reference/MergeChecks.h"
#include "system/Utf.h"

namespace {

// Brackets each line so that empty lines and white space at the ends stay visible when two outputs
// differ in a failure message.
std::string Show(const LineList& lines) {
    std::string out;
    for (std::string_view line : lines) out += "[" + std::string(line) + "]";
    return out;
}

// Builds T with one translation per S line, its trimmed key plus a prime: for example " a" becomes
// "a'", so carried lines can be recognised in the output.
LineList Primed(const LineList& S) {
    LineList T;
    for (const auto& s : S) T.push_back(std::string(LineKey(s)) + "'");
    return T;
}

// perLine asks the merge to fill trace.fate and trace.source, one entry per D line; the counts are
// filled without it.
MergeTrace PerLineTrace() {
    MergeTrace trace;
    trace.perLine = true;
    return trace;
}

struct AlignedCase {
    const char* name;
    LineList S, D, expected;
    // Cases with two lines sharing one key give their own T so that the choice between the two
    // translations can be seen.
    LineList T = {};  // empty: Primed(S)
    MergeCounts counts = {};
    // When true, the test also requires MergeLines to produce a different output, proving the case
    // needs the aligned merge.
    bool classicWrong = true;  // the greedy walk gives something else
};

// r stands for a line that recurs ("{", "OK").
const AlignedCase kCases[] = {
    {"recurring line before a new one",
     {u"a", u"r", u"b", u"r", u"c"},
     {u"a", u"x", u"b", u"r", u"c"},
     {u"a'", u"x", u"b'", u"r'", u"c'"},
     {},
     {.carried = 4, .added = 1, .deleted = 1}},
    {"moved block",
     {u"m1", u"m2", u"a", u"b", u"c", u"d"},
     {u"a", u"b", u"c", u"d", u"m1", u"m2"},
     {u"a'", u"b'", u"c'", u"d'", u"m1'", u"m2'"},
     {},
     {.carried = 4, .moved = 2}},
    {"deleted block holding a recurring line that comes back later",
     {u"a", u"b", u"r", u"c", u"d", u"r"},
     {u"a", u"c", u"d", u"r"},
     {u"a'", u"c'", u"d'", u"r'"},
     {},
     {.carried = 4, .deleted = 2}},
    {"deleted line whose key recurs further on",
     {u"a", u"r", u"b", u"c"},
     {u"a", u"b", u"c", u"r"},
     {u"a'", u"b'", u"c'", u"r'"},
     {},
     {.carried = 3, .moved = 1}},
    {"a key with two translations takes the nearer one",
     {u"ok", u"a", u"b", u"c", u"d", u"e", u"f", u"ok"},
     {u"a", u"b", u"c", u"d", u"ok", u"e", u"f"},
     {u"a'", u"b'", u"c'", u"d'", u"行", u"e'", u"f'"},
     {u"好", u"a'", u"b'", u"c'", u"d'", u"e'", u"f'", u"行"},
     {.carried = 6, .moved = 1}},
    {"changed block: superseded lines in order, extra D lines new",
     {u"a", u"beta", u"gamma", u"d"},
     {u"a", u"betas", u"gammas", u"omega", u"d"},
     {u"a'", u";beta'*", u"betas", u";gamma'*", u"gammas", u"omega", u"d'"},
     {},
     {.carried = 2, .changed = 2, .added = 1},
     false},
    {"changed block with extra source lines deleted",
     {u"a", u"beta", u"c", u"d"},
     {u"a", u"betas", u"d"},
     {u"a'", u";beta'*", u"betas", u"d'"},
     {},
     {.carried = 2, .changed = 1, .deleted = 1},
     false},
    {"a partner like nothing is no suggestion: the line is new",
     {u"a", u"Open the file", u"d"},
     {u"a", u"Quit now", u"d"},
     {u"a'", u"Quit now", u"d'"},
     {},
     {.carried = 2, .added = 1, .deleted = 1},
     false},
    {"the old form of a line elsewhere in the text",
     {u"a", u"Decrease indent", u"b", u"c"},
     {u"a", u"b", u"Decrease indentation", u"c"},
     {u"a'", u"b'", u";Decrease indent'*", u"Decrease indentation", u"c'"},
     {},
     {.carried = 3, .changed = 1, .deleted = 1}},
    {"an unlike partner passed over for a like line of the block",
     {u"a", u"Save as", u"Print preview", u"d"},
     {u"a", u"Print previews", u"d"},
     {u"a'", u";Print preview'*", u"Print previews", u"d'"},
     {},
     {.carried = 2, .changed = 1, .deleted = 1}},
    {"white space around a line changed: a suggestion, not ready",
     {u"a", u"Size: ", u"c", u"m ", u"e", u"f"},
     {u"a", u"Size:", u"c", u"e", u"f", u" m"},
     {u"a'", u";Size:'*", u"Size:", u"c'", u"e'", u"f'", u";m'*", u" m"},
     {},
     {.carried = 4, .changed = 2}},
    {"extra copy of a recurring line is translated",
     {u"{", u"a", u"}"},
     {u"{", u"a", u"}", u"{", u"n", u"}"},
     {u"{'", u"a'", u"}'", u"{'", u"n", u"}'"},
     {},
     {.carried = 3, .moved = 2, .added = 1}},
    {"lines added after the end",
     {u"a", u"b"},
     {u"a", u"b", u"n"},
     {u"a'", u"b'", u"n"},
     {},
     {.carried = 2, .added = 1},
     false},
    {"empty source: all of D new", {}, {u"x", u"y"}, {u"x", u"y"}, {}, {.added = 2}, false},
    {"empty difference: every source line deleted", {u"a", u"b"}, {}, {}, {}, {.deleted = 2}, false},
};

// In each expected output a line such as ";beta'*" is the superseded translation, and it comes
// just before the untranslated D line that replaced it.
TEST(MergeLinesAligned, CasesTheGreedyWalkGetsWrong) {
    for (const AlignedCase& c : kCases) {
        const LineList T = c.T.empty() ? Primed(c.S) : c.T;
        MergeTrace trace = PerLineTrace();
        LineList out;
        MergeLinesAligned(
            c.S, T, c.D, [&out](std::string_view line) { out.emplace_back(line); }, &trace);
        EXPECT_EQ(Show(out), Show(c.expected)) << c.name;
        EXPECT_EQ(trace.counts, c.counts) << c.name;
        // The run must also pass the general soundness check, not only match the hand-written
        // output.
        EXPECT_EQ(AlignedMergeFault(c.S, T, c.D, out, trace), "") << c.name;
        // The overload that returns a LineList must give the same lines as the callback form.
        EXPECT_EQ(Show(MergeLinesAligned(c.S, T, c.D)), Show(out)) << c.name;
        if (c.classicWrong) {
            EXPECT_NE(Show(MergeLines(c.S, T, c.D)), Show(c.expected)) << c.name;
        }
    }
}

// The counts of the greedy walk: its output stays what it was; they only
// tell what it did.
TEST(MergeLines, CountsOfTheGreedyWalk) {
    // D = a x n c e t: a, c and e keep their translations, x replaces b, n and t are new, and d is
    // gone.
    const LineList S = {u"a", u"b", u"c", u"d", u"e"}, T = Primed(S);
    const LineList D = {u"a", u"x", u"n", u"c", u"e", u"t"};  // b changed, d deleted, n and t new
    MergeTrace trace = PerLineTrace();
    LineList out;
    MergeLines(
        S, T, D, [&out](std::string_view line) { out.emplace_back(line); }, &trace);
    // Passing a trace must not change what the greedy walk writes.
    EXPECT_EQ(Show(out), Show(MergeLines(S, T, D)));
    EXPECT_EQ(trace.counts, (MergeCounts{.carried = 3, .changed = 1, .added = 2, .deleted = 1}));
    EXPECT_EQ(trace.fate, (std::vector<LineFate>{LineFate::Carried, LineFate::Changed, LineFate::New, LineFate::Carried,
                                                 LineFate::Carried, LineFate::New}));
    // Source indexes point into S: x takes b's index 1, and e takes 4 because d at 3 was skipped;
    // new lines have kNoSource.
    EXPECT_EQ(trace.source, (std::vector<std::size_t>{0, 1, kNoSource, 2, 4, kNoSource}));
}

// Random edits of random texts over a few letters (so keys recur often):
// the output is always sound, and a diff that small is a longest common
// subsequence of the keys.
TEST(MergeLinesAligned, RandomEditsKeepTheInvariants) {
    const std::u16string alphabet[] = {u"a", u"b", u"c", u"d", u"e", u" a", u"b\t", u"\u3000c", u"A", u"f", u"g", u"h"};
    std::mt19937 rng(20261214);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    for (int round = 0; round < 20000; ++round) {
        LineList S, T, D;
        // Uses between 2 and 12 letters; a small alphabet makes keys recur often.
        const std::size_t letters = 2 + pick(std::size(alphabet) - 1);
        const std::size_t n = pick(24);
        for (std::size_t k = 0; k < n; ++k) {
            S.push_back(alphabet[pick(letters)]);
            // Different translations of one key, some with blanks at the end.
            T.push_back(u"t" + std::u16string(1, u'0' + k % 10) + std::u16string(k % 2 ? u" " : u""));
        }
        // About one round in six makes D unrelated to S.
        if (pick(6) == 0) {
            for (std::size_t j = pick(24); j > 0; --j) D.push_back(alphabet[pick(letters)]);
        } else {
            for (const auto& s : S) {
                // Each S line is dropped (1 in 7), replaced by one of three "new" lines (1 in 7),
                // preceded by a random letter (1 in 7), or kept as it is (4 in 7).
                switch (pick(7)) {
                    case 0:
                        break;
                    case 1:
                        D.push_back(u"new" + std::u16string(1, u'0' + pick(3)));
                        break;
                    case 2:
                        D.push_back(alphabet[pick(letters)]);
                        D.push_back(s);
                        break;
                    default:
                        D.push_back(s);
                }
            }
            if (D.size() > 3 && pick(3) == 0) {  // a moved block
                // from is at most D.size() - 3 and len is 1 or 2, so the block always lies inside
                // D; it is moved to the end.
                const std::size_t from = pick(D.size() - 2), len = 1 + pick(2);
                LineList moved;
                for (std::size_t j = 0; j < D.size(); ++j)
                    if (j < from || j >= from + len) moved.push_back(D[j]);
                for (std::size_t j = from; j < from + len; ++j) moved.push_back(D[j]);
                D = moved;
            }
        }
        MergeTrace trace = PerLineTrace();
        LineList out;
        MergeLinesAligned(
            S, T, D, [&out](std::string_view line) { out.emplace_back(line); }, &trace);
        ASSERT_EQ(AlignedMergeFault(S, T, D, out, trace), "") << "S=" << Show(S) << " D=" << Show(D);
        // Aligned pairs whose white space changed are suggestions, the rest carried.
        std::size_t alignedByKey = trace.counts.carried;
        for (std::size_t j = 0; j < D.size(); ++j)
            if (trace.fate[j] == LineFate::Changed && LineKey(S[trace.source[j]]) == LineKey(D[j])) ++alignedByKey;
        // At least as many key-equal pairs as a longest common subsequence of S and D: the
        // alignment may not lose a match a plain LCS finds.
        ASSERT_GE(alignedByKey, LcsLengthPlain(S, D)) << "S=" << Show(S) << " D=" << Show(D);
    }
}

// Larger texts whose keys are all distinct: the rare-key anchoring then finds
// a longest common subsequence too, well past the exactly solved sizes.
TEST(MergeLinesAligned, DistinctKeysAlignLongestCommonSubsequence) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        LineList S, D;
        std::vector<int> keys(400);
        // Keys 0 to 399 start in order; 40 random swaps then shuffle them, and about one line in
        // ten is left out of D.
        for (int i = 0; i < 400; ++i) keys[i] = i;
        for (int k : keys) S.push_back(u"s" + FromUtf8(std::to_string(k)));
        for (int i = 0; i < 40; ++i) std::swap(keys[rng() % 400], keys[rng() % 400]);
        for (int k : keys) {
            if (rng() % 10) D.push_back(u"s" + FromUtf8(std::to_string(k)));
        }
        const LineList T = Primed(S);
        MergeTrace trace = PerLineTrace();
        LineList out;
        MergeLinesAligned(
            S, T, D, [&out](std::string_view line) { out.emplace_back(line); }, &trace);
        ASSERT_EQ(AlignedMergeFault(S, T, D, out, trace), "");
        // With distinct keys, every carried line is part of a longest common subsequence, and its
        // length is reached exactly.
        EXPECT_EQ(trace.counts.carried, LcsLengthPlain(S, D));
        // Every D line comes from S, so none is new: each is either carried in order or moved.
        EXPECT_EQ(trace.counts.carried + trace.counts.moved, D.size());
    }
}

// A million equal lines, and texts that share nothing: the diff's shortcuts
// (common ends, no common key) give the whole answer.
TEST(MergeLinesAligned, DegenerateInputsOfAMillionLines) {
    LineList S, T, D;
    for (int i = 0; i < 1000000; ++i) {
        S.push_back(u"{");
        T.push_back(u"{'");
        // D is S with one line, the middle one, removed: 999,999 equal lines.
        if (i != 500000) D.push_back(u"{");
    }
    // No per-line trace: at this size only the counts are checked.
    MergeTrace trace;
    std::size_t lines = 0;
    MergeLinesAligned(
        S, T, D, [&lines](std::string_view) { ++lines; }, &trace);
    EXPECT_EQ(lines, D.size());
    // The same trace is reused below, and the expected counts there require the second call to
    // replace these counts, not add to them.
    EXPECT_EQ(trace.counts, (MergeCounts{.carried = 999999, .deleted = 1}));

    LineList other;
    // Keys "x0" to "x999999" share none with S.
    for (int i = 0; i < 1000000; ++i) other.push_back(u"x" + FromUtf8(std::to_string(i)));
    MergeLinesAligned(
        S, T, other, [](std::string_view) {}, &trace);
    // No key in common: every D line is new and every source line deleted.
    EXPECT_EQ(trace.counts, (MergeCounts{.added = 1000000, .deleted = 1000000}));
}

}  // namespace
