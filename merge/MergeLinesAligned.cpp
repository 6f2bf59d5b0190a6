// The aligned merge: a diff of the keys decides which source lines stay, and
// the lines between the aligned pairs are sorted into moved, changed and new.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "merge/AlignKeys.h"
#include "merge/KeyNumbers.h"
#include "merge/LineKey.h"
#include "merge/LineSimilarity.h"
#include "merge/MergeLines.h"
#include "merge/SuggestIndex.h"
#include "merge/TraceRecorder.h"

namespace {

using merge_detail::ForEachKey;
using merge_detail::KeyNumbers;
using merge_detail::TraceRecorder;

template <class Index>
void AlignedWalk(const LineList& S, const LineList& T, const LineList& D, std::size_t n, const MergeSink& emit,
                 MergeTrace* trace, double minSimilarity) {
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

    // A line handed over ready must be the very line the translation was made
    // for: one whose white space around it changed gets it as a suggestion.
    auto same = [&](std::size_t k, std::size_t j) { return S[k] == D[j]; };
    // Of a moved line's occurrences in S, one with its very text if the
    // nearest has not (a few are looked at: a key may recur a million times).
    auto sameText = [&](Index id, std::size_t j, std::size_t nearestSource) -> std::size_t {
        if (same(nearestSource, j)) return nearestSource;
        const std::size_t first = begin[id], last = std::min<std::size_t>(begin[id + 1], first + 64);
        for (std::size_t p = first; p < last; ++p)
            if (same(at[p], j)) return at[p];
        return nearestSource;
    };

    // The index of the whole old text, made when the first line needs it; one
    // source line per key.
    std::optional<SuggestIndex> index;
    auto searchWholeText = [&](std::size_t j) -> std::size_t {
        if (n >= std::numeric_limits<std::uint32_t>::max()) return SuggestIndex::kNone;
        if (!index) {
            std::vector<bool> firstOfKey(n, false);
            for (std::size_t id = 0; id < keys; ++id) firstOfKey[at[begin[id]]] = true;
            index.emplace(S, firstOfKey);
        }
        return index->Best(D[j], minSimilarity);
    };

    TraceRecorder record(trace, D.size());
    auto suggest = [&](std::size_t k, std::size_t j) {
        emit(SupersededLine(T[k]));
        emit(D[j]);
        record.Line(LineFate::Changed, k);
    };
    std::vector<bool> partnerTaken;  // per source line of the block: it was suggested in it
    pairs.emplace_back(static_cast<Index>(n), static_cast<Index>(D.size()));  // closes the last block
    std::size_t k0 = 0, j0 = 0;
    for (const auto& [k1, j1] : pairs) {
        // The block S[k0, k1) / D[j0, j1) between two aligned pairs.
        partnerTaken.assign(k1 - k0, false);
        auto taken = [&](std::size_t k) { return !replaceable(k) || partnerTaken[k - k0]; };
        std::size_t r = k0;  // the next source line that a D line may replace
        for (std::size_t j = j0; j < j1; ++j) {
            const Index id = diffId[j];
            if (id != kNone) {
                const std::size_t place = std::min<std::size_t>(k0 + (j - j0), k1);
                const std::size_t source = sameText(id, j, nearest(id, place));
                if (same(source, j)) {
                    emit(T[source]);
                    record.Line(LineFate::Moved, source);
                } else {
                    suggest(source, j);
                }
                continue;
            }
            // The aligned partner when it is like the line, else the most
            // similar line of the whole old text, else nothing.
            while (r < k1 && taken(r)) ++r;
            if (r < k1 && KeySimilarity(D[j], S[r], minSimilarity) >= minSimilarity) {
                partnerTaken[r - k0] = true;
                suggest(r, j);
                ++r;
                continue;
            }
            const std::size_t best = searchWholeText(j);
            if (best == SuggestIndex::kNone) {
                emit(D[j]);
                record.Line(LineFate::New);
                continue;
            }
            if (best >= k0 && best < k1 && replaceable(best)) partnerTaken[best - k0] = true;
            suggest(best, j);
        }
        for (std::size_t k = k0; k < k1; ++k)
            if (!taken(k)) record.Deleted(k);
        if (k1 < n) {
            if (same(k1, j1)) {
                emit(T[k1]);
                record.Line(LineFate::Carried, k1);
            } else {
                suggest(k1, j1);
            }
        }
        k0 = std::size_t{k1} + 1;
        j0 = std::size_t{j1} + 1;
    }
}

}  // namespace

void MergeLinesAligned(const LineList& S, const LineList& T, const LineList& D, const MergeSink& emit,
                       MergeTrace* trace, double minSimilarity) {
    const std::size_t n = std::min(S.size(), T.size());
    // One value of the index type is kept free to mean "no key".
    if (std::max(n, D.size()) < std::numeric_limits<std::uint32_t>::max())
        AlignedWalk<std::uint32_t>(S, T, D, n, emit, trace, minSimilarity);
    else
        AlignedWalk<std::uint64_t>(S, T, D, n, emit, trace, minSimilarity);
}

LineList MergeLinesAligned(const LineList& S, const LineList& T, const LineList& D) {
    LineList out;
    out.reserve(D.size());
    MergeLinesAligned(S, T, D, [&out](std::string_view line) { out.emplace_back(line); });
    return out;
}
