#include "merge/MergeLines.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "merge/LineKey.h"

std::u16string SupersededLine(std::u16string_view translation) {
    std::u16string_view kept = TrimTrailingSpace(translation);
    std::u16string line;
    line.reserve(kept.size() + 2);
    line += u';';
    line += kept;
    line += u'*';
    return line;
}

namespace {

constexpr std::uint32_t kNoKey = UINT32_MAX;

// The keys of S numbered 0..n-1 in order of first appearance; D's lines get
// the number of their key, or kNoKey for a key that no source line has (such a
// line can only ever be written untranslated).
struct KeyIndex {
    std::vector<std::uint32_t> sourceId;  // per S line
    std::vector<std::uint32_t> diffId;    // per D line
    std::vector<std::size_t> lastInSource;  // per key: its last position in S
    // Per key, its positions in D in ascending order: positions[begin[id] .. begin[id + 1]).
    std::vector<std::size_t> begin;
    std::vector<std::size_t> positions;
};

KeyIndex BuildIndex(const LineList& S, std::size_t n, const LineList& D) {
    KeyIndex ix;
    std::unordered_map<std::u16string_view, std::uint32_t> ids;
    ids.reserve(n);
    ix.sourceId.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        auto [it, added] = ids.try_emplace(LineKey(S[k]), static_cast<std::uint32_t>(ids.size()));
        ix.sourceId[k] = it->second;
        if (added) ix.lastInSource.push_back(k);
        else ix.lastInSource[it->second] = k;
    }
    const std::size_t keys = ids.size();

    ix.diffId.resize(D.size());
    ix.begin.assign(keys + 1, 0);
    for (std::size_t j = 0; j < D.size(); ++j) {
        auto it = ids.find(LineKey(D[j]));
        ix.diffId[j] = it == ids.end() ? kNoKey : it->second;
        if (it != ids.end()) ++ix.begin[it->second + 1];
    }
    for (std::size_t id = 0; id < keys; ++id) ix.begin[id + 1] += ix.begin[id];
    ix.positions.resize(ix.begin[keys]);
    std::vector<std::size_t> fill(ix.begin.begin(), ix.begin.end() - 1);
    for (std::size_t j = 0; j < D.size(); ++j)
        if (ix.diffId[j] != kNoKey) ix.positions[fill[ix.diffId[j]]++] = j;
    return ix;
}

}  // namespace

void MergeLines(const LineList& S, const LineList& T, const LineList& D, const MergeSink& emit) {
    const std::size_t n = std::min(S.size(), T.size());
    KeyIndex ix = BuildIndex(S, n, D);
    // Per key, the first of its D positions not yet behind the cursor j. As j
    // only grows, each one moves forward only and the searches cost O(|D|) in all.
    std::vector<std::size_t> next(ix.begin.begin(), ix.begin.end() - 1);

    std::size_t k = 0, j = 0;
    while (k < n && j < D.size()) {
        const std::uint32_t id = ix.sourceId[k];
        std::size_t p = next[id];
        const std::size_t end = ix.begin[id + 1];
        while (p < end && ix.positions[p] < j) ++p;
        next[id] = p;
        if (p < end) {
            const std::size_t m = ix.positions[p];
            for (; j < m; ++j) emit(D[j]);
            emit(T[k]);
            j = m + 1;
        } else {
            const std::uint32_t here = ix.diffId[j];
            const bool laterSourceLine = here != kNoKey && ix.lastInSource[here] > k;
            if (!laterSourceLine) {
                emit(SupersededLine(T[k]));
                emit(D[j]);
                ++j;
            }
        }
        ++k;
    }
    for (; j < D.size(); ++j) emit(D[j]);
}

LineList MergeLines(const LineList& S, const LineList& T, const LineList& D) {
    LineList out;
    out.reserve(D.size());
    MergeLines(S, T, D, [&out](std::u16string_view line) { out.emplace_back(line); });
    return out;
}
