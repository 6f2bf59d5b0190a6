#include "merge/MergeLines.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

#include "merge/KeyNumbers.h"
#include "merge/LineKey.h"
#include "merge/TraceRecorder.h"

std::string SupersededLine(std::string_view translation) {
    std::string_view kept = TrimTrailingSpace(translation);
    std::string line;
    line.reserve(kept.size() + 2);
    line += ';';
    line += kept;
    line += '*';
    return line;
}

namespace {

using merge_detail::ForEachKey;
using merge_detail::KeyNumbers;
using merge_detail::TraceRecorder;

// The keys of S numbered in order of first appearance; D's lines get the
// number of their key, or kNone for a key that no source line has (such a
// line can only ever be written untranslated).
template <class Index>
struct KeyIndex {
    std::vector<Index> sourceId;      // per S line
    std::vector<Index> diffId;        // per D line
    std::vector<Index> lastInSource;  // per key: its last position in S
    // Per key, its positions in D in ascending order: positions[begin[id] .. begin[id + 1]).
    std::vector<Index> begin;
    std::vector<Index> positions;
};

template <class Index>
KeyIndex<Index> BuildIndex(const LineList& S, std::size_t n, const LineList& D) {
    constexpr Index kNone = KeyNumbers<Index>::kNone;
    KeyIndex<Index> ix;
    KeyNumbers<Index> ids(n);
    ix.sourceId.resize(n);
    ForEachKey(S, n, ids, [&](std::size_t k, std::string_view key, std::size_t hash) {
        const auto [id, added] = ids.Add(key, hash);
        ix.sourceId[k] = id;
        if (added)
            ix.lastInSource.push_back(static_cast<Index>(k));
        else
            ix.lastInSource[id] = static_cast<Index>(k);
    });
    const std::size_t keys = ids.size();

    ix.diffId.resize(D.size());
    ix.begin.assign(keys + 1, 0);
    ForEachKey(D, D.size(), ids, [&](std::size_t j, std::string_view key, std::size_t hash) {
        const Index id = ids.Find(key, hash);
        ix.diffId[j] = id;
        if (id != kNone) ++ix.begin[id + 1];
    });
    for (std::size_t id = 0; id < keys; ++id) ix.begin[id + 1] += ix.begin[id];
    ix.positions.resize(ix.begin[keys]);
    std::vector<Index> fill(ix.begin.begin(), ix.begin.end() - 1);
    for (std::size_t j = 0; j < D.size(); ++j)
        if (ix.diffId[j] != kNone) ix.positions[fill[ix.diffId[j]]++] = static_cast<Index>(j);
    return ix;
}

template <class Index>
void Walk(const LineList& S, const LineList& T, const LineList& D, std::size_t n, const MergeSink& emit,
          MergeTrace* trace) {
    constexpr Index kNone = KeyNumbers<Index>::kNone;
    const KeyIndex<Index> ix = BuildIndex<Index>(S, n, D);
    TraceRecorder record(trace, D.size());
    // Per key, the first of its D positions not yet behind the cursor j. As j
    // only grows, each one moves forward only and the searches cost O(|D|) in all.
    std::vector<Index> next(ix.begin.begin(), ix.begin.end() - 1);

    std::size_t k = 0, j = 0;
    while (k < n && j < D.size()) {
        const Index id = ix.sourceId[k];
        std::size_t p = next[id];
        const std::size_t end = ix.begin[id + 1];
        while (p < end && ix.positions[p] < j) ++p;
        next[id] = static_cast<Index>(p);
        if (p < end) {
            const std::size_t m = ix.positions[p];
            for (; j < m; ++j) {
                emit(D[j]);
                record.Line(LineFate::New);
                if (ix.diffId[j] != kNone) record.NotCarried();
            }
            emit(T[k]);
            record.Line(LineFate::Carried, k);
            j = m + 1;
        } else {
            const Index here = ix.diffId[j];
            const bool laterSourceLine = here != kNone && ix.lastInSource[here] > k;
            if (!laterSourceLine) {
                emit(SupersededLine(T[k]));
                emit(D[j]);
                record.Line(LineFate::Changed, k);
                if (here != kNone) record.NotCarried();
                ++j;
            } else {
                record.Deleted(k);
            }
        }
        ++k;
    }
    record.Deleted(k, n - k);
    for (; j < D.size(); ++j) {
        emit(D[j]);
        record.Line(LineFate::New);
        if (ix.diffId[j] != kNone) record.NotCarried();
    }
}

}  // namespace

void MergeLines(const LineList& S, const LineList& T, const LineList& D, const MergeSink& emit, MergeTrace* trace) {
    const std::size_t n = std::min(S.size(), T.size());
    // One value of the index type is kept free to mean "no key".
    if (std::max(n, D.size()) < std::numeric_limits<std::uint32_t>::max())
        Walk<std::uint32_t>(S, T, D, n, emit, trace);
    else
        Walk<std::uint64_t>(S, T, D, n, emit, trace);
}

LineList MergeLines(const LineList& S, const LineList& T, const LineList& D) {
    LineList out;
    out.reserve(D.size());
    MergeLines(S, T, D, [&out](std::string_view line) { out.emplace_back(line); });
    return out;
}
