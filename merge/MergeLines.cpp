#include "merge/MergeLines.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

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

// Line positions and key numbers are held as `Index`: 32 bits whenever the
// lists allow it, which halves the index's memory (and the time spent
// filling fresh pages) on large inputs.

// Numbers the distinct keys. An open-addressing table of (hash tag, number)
// pairs: on a million lines the lookups are most of the merge's time, and a
// node-based map spends them on cache misses.
template <class Index>
class KeyNumbers {
public:
    static constexpr Index kNone = std::numeric_limits<Index>::max();

    explicit KeyNumbers(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2) capacity *= 2;  // load stays at most one half
        m_slots.assign(capacity, Slot{0, kNone});
        m_mask = capacity - 1;
        m_keys.reserve(expected);
    }

    static std::size_t Hash(std::u16string_view key) { return std::hash<std::u16string_view>{}(key); }

    // Asks the processor to fetch the slot where a lookup of `hash` starts.
    void Prefetch(std::size_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

    // The key's number, and whether it was new. At most `expected` keys.
    std::pair<Index, bool> Add(std::u16string_view key, std::size_t hash) {
        const std::uint32_t tag = Tag(hash);
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (slot.id == kNone) {
                slot = Slot{tag, static_cast<Index>(m_keys.size())};
                m_keys.push_back(key);
                return {slot.id, true};
            }
            if (slot.tag == tag && m_keys[slot.id] == key) return {slot.id, false};
        }
    }

    Index Find(std::u16string_view key, std::size_t hash) const {
        const std::uint32_t tag = Tag(hash);
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.id == kNone) return kNone;
            if (slot.tag == tag && m_keys[slot.id] == key) return slot.id;
        }
    }

    std::size_t size() const { return m_keys.size(); }

private:
    struct Slot {
        std::uint32_t tag;
        Index id;
    };
    static std::uint32_t Tag(std::size_t hash) {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    }

    std::vector<Slot> m_slots;
    std::vector<std::u16string_view> m_keys;
    std::size_t m_mask = 0;
};

// Calls fn(i, key, hash) for lines 0..count-1 in order, having asked for the
// table slot of each line's hash a few lines before: the slots are touched at
// random, the lines in order.
template <class Index, class Fn>
void ForEachKey(const LineList& lines, std::size_t count, const KeyNumbers<Index>& ids, Fn&& fn) {
    constexpr std::size_t kAhead = 16;
    std::size_t ring[kAhead];
    for (std::size_t i = 0; i < std::min(count, kAhead); ++i) {
        ring[i] = ids.Hash(LineKey(lines[i]));
        ids.Prefetch(ring[i]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t hash = ring[i % kAhead];
        if (i + kAhead < count) {
            ring[i % kAhead] = ids.Hash(LineKey(lines[i + kAhead]));
            ids.Prefetch(ring[i % kAhead]);
        }
        fn(i, LineKey(lines[i]), hash);
    }
}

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
    ForEachKey(S, n, ids, [&](std::size_t k, std::u16string_view key, std::size_t hash) {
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
    ForEachKey(D, D.size(), ids, [&](std::size_t j, std::u16string_view key, std::size_t hash) {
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
void Walk(const LineList& S, const LineList& T, const LineList& D, std::size_t n, const MergeSink& emit) {
    constexpr Index kNone = KeyNumbers<Index>::kNone;
    const KeyIndex<Index> ix = BuildIndex<Index>(S, n, D);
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
            for (; j < m; ++j) emit(D[j]);
            emit(T[k]);
            j = m + 1;
        } else {
            const Index here = ix.diffId[j];
            const bool laterSourceLine = here != kNone && ix.lastInSource[here] > k;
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

}  // namespace

void MergeLines(const LineList& S, const LineList& T, const LineList& D, const MergeSink& emit) {
    const std::size_t n = std::min(S.size(), T.size());
    // One value of the index type is kept free to mean "no key".
    if (std::max(n, D.size()) < std::numeric_limits<std::uint32_t>::max())
        Walk<std::uint32_t>(S, T, D, n, emit);
    else
        Walk<std::uint64_t>(S, T, D, n, emit);
}

LineList MergeLines(const LineList& S, const LineList& T, const LineList& D) {
    LineList out;
    out.reserve(D.size());
    MergeLines(S, T, D, [&out](std::u16string_view line) { out.emplace_back(line); });
    return out;
}
