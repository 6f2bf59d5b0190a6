#pragma once
// Finds, for a changed line, the source line most like it anywhere in the old
// text: an index of the source keys by their three-byte pieces (q-grams), so
// a search looks only at the source lines that share pieces with the line,
// not at every line. The candidates sharing the most pieces are measured
// with KeySimilarity, and the most similar one wins.
//
// Pieces that most source lines hold ("the", " of") say little and cost
// much: a search skips the pieces held by more than 512 lines. Beyond 4 MB of
// source keys only the pieces whose hash falls in a fixed quarter are indexed (the
// same pieces of a line and of its changed form are taken), which keeps the
// index near a third of the source text's size.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "merge/LineList.h"

class SuggestIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Indexes S[k] for the k whose `indexed[k]` is set (one line per distinct
    // key is enough). S must outlive the index.
    SuggestIndex(const LineList& S, const std::vector<bool>& indexed);

    // The indexed source line whose key is most similar to `line`'s, at
    // least `minSimilarity`; kNone when there is none. Of equally similar
    // lines the first one.
    std::size_t Best(std::string_view line, double minSimilarity, double* similarity = nullptr);

private:
    template <class Fn>
    void ForEachPiece(std::string_view key, Fn&& fn) const;

    const LineList& m_S;
    bool m_sampled = false;
    std::uint32_t m_mask = 0;             // buckets - 1
    std::vector<std::uint32_t> m_begin;   // per bucket, its postings: m_lines[m_begin[b] .. m_begin[b + 1])
    std::vector<std::uint32_t> m_lines;   // the source lines holding a piece of the bucket (ascending, no repeats)
    std::size_t m_skipAbove = 0;          // a bucket with more postings is passed over
    std::vector<std::uint32_t> m_shared;  // per source line: the pieces it shares with the line searched
    std::vector<std::uint32_t> m_touched;
    std::vector<std::uint32_t> m_buckets;  // the buckets of the line searched
};
