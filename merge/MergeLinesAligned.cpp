// The aligned merge: a diff of the keys decides which source lines stay, and
// the lines between the aligned pairs are sorted into moved, changed and new.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "merge/AlignKeys.h"
#include "merge/KeyNumbers.h"
#include "merge/LineKey.h"
#include "merge/MergeLines.h"
#include "merge/TraceRecorder.h"

namespace {

using merge_detail::ForEachKey;
using merge_detail::KeyNumbers;
using merge_detail::TraceRecorder;

template <class Index>
void AlignedWalk(const LineList& S, const LineList& T, const LineList& D, std::size_t n, const MergeSink& emit,
                 MergeTrace* trace) {
    constexpr Index kNone = KeyNumbers<Index>::kNone;
    std::vector<Index> sourceId(n), diffId(D.size());
    std::size_t keys = 0;
    {
        // The table of keys goes before the diff takes its own memory.
        KeyNumbers<Index> ids(n);
        ForEachKey(S, n, ids, [&](std::size_t k, std::string_view key, std::size_t hash) {
            sourceId[k] = ids.Add(key, hash).first;
        });
        ForEachKey(D, D.size(), ids,
                   [&](std::size_t j, std::string_view key, std::size_t hash) { diffId[j] = ids.Find(key, hash); });
        keys = ids.size();
    }

    std::vector<std::pair<Index, Index>> pairs = AlignKeys(sourceId, diffId, keys, kNone);

    // Per key, its positions in S, ascending: at[begin[id] .. begin[id + 1]).
    std::vector<Index> begin(keys + 1, 0), at(n);
    for (std::size_t k = 0; k < n; ++k) ++begin[sourceId[k] + 1];
    for (std::size_t id = 0; id < keys; ++id) begin[id + 1] += begin[id];
    {
        std::vector<Index> fill(begin.begin(), begin.end() - 1);
        for (std::size_t k = 0; k < n; ++k) at[fill[sourceId[k]]++] = static_cast<Index>(k);
    }
    // The occurrence of `id` in S nearest to `place` (the earlier one of two
    // at the same distance).
    auto nearest = [&](Index id, std::size_t place) -> std::size_t {
        const auto first = at.begin() + begin[id], last = at.begin() + begin[id + 1];
        const auto after = std::lower_bound(first, last, static_cast<Index>(place));
        if (after == first) return *after;
        if (after == last) return *(after - 1);
        return place - *(after - 1) <= *after - place ? *(after - 1) : *after;
    };

    // Per key, how many D lines holding it were left unaligned: a source line
    // with such a key has moved rather than been replaced.
    std::vector<Index> unalignedInD(keys, 0);
    {
        std::size_t p = 0;
        for (std::size_t j = 0; j < D.size(); ++j) {
            if (p < pairs.size() && pairs[p].second == j)
                ++p;
            else if (diffId[j] != kNone)
                ++unalignedInD[diffId[j]];
        }
    }
    auto replaceable = [&](std::size_t k) { return unalignedInD[sourceId[k]] == 0; };

    TraceRecorder record(trace, D.size());
    pairs.emplace_back(static_cast<Index>(n), static_cast<Index>(D.size()));  // closes the last block
    std::size_t k0 = 0, j0 = 0;
    for (const auto& [k1, j1] : pairs) {
        // The block S[k0, k1) / D[j0, j1) between two aligned pairs.
        std::size_t r = k0;  // the next source line that a D line may replace
        for (std::size_t j = j0; j < j1; ++j) {
            const Index id = diffId[j];
            if (id != kNone) {
                const std::size_t place = std::min<std::size_t>(k0 + (j - j0), k1);
                const std::size_t source = nearest(id, place);
                emit(T[source]);
                record.Line(LineFate::Moved, source);
                continue;
            }
            while (r < k1 && !replaceable(r)) ++r;
            if (r < k1) {
                emit(SupersededLine(T[r]));
                emit(D[j]);
                record.Line(LineFate::Changed, r);
                ++r;
            } else {
                emit(D[j]);
                record.Line(LineFate::New);
            }
        }
        for (; r < k1; ++r)
            if (replaceable(r)) record.Deleted(r);
        if (k1 < n) {
            emit(T[k1]);
            record.Line(LineFate::Carried, k1);
        }
        k0 = std::size_t{k1} + 1;
        j0 = std::size_t{j1} + 1;
    }
}

}  // namespace

void MergeLinesAligned(const LineList& S, const LineList& T, const LineList& D, const MergeSink& emit,
                       MergeTrace* trace) {
    const std::size_t n = std::min(S.size(), T.size());
    // One value of the index type is kept free to mean "no key".
    if (std::max(n, D.size()) < std::numeric_limits<std::uint32_t>::max())
        AlignedWalk<std::uint32_t>(S, T, D, n, emit, trace);
    else
        AlignedWalk<std::uint64_t>(S, T, D, n, emit, trace);
}

LineList MergeLinesAligned(const LineList& S, const LineList& T, const LineList& D) {
    LineList out;
    out.reserve(D.size());
    MergeLinesAligned(S, T, D, [&out](std::string_view line) { out.emplace_back(line); });
    return out;
}
