#include "merge/MergeLines.h"

#include <algorithm>
#include <cstdint>
#include <functional>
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

constexpr std::uint32_t kNoKey = UINT32_MAX;

// Numbers the distinct keys. An open-addressing table of (hash tag, number)
// pairs: on a million lines the lookups are most of the merge's time, and a
// node-based map spends them on cache misses.
class KeyNumbers {
public:
    explicit KeyNumbers(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2) capacity *= 2;  // load stays at most one half
        m_slots.assign(capacity, Slot{0, kNoKey});
        m_mask = capacity - 1;
        m_keys.reserve(expected);
    }

    static std::size_t Hash(std::u16string_view key) { return std::hash<std::u16string_view>{}(key); }

    // Asks the processor to fetch the slot where a lookup of `hash` starts.
    void Prefetch(std::size_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

    // The key's number, and whether it was new. At most `expected` keys.
    std::pair<std::uint32_t, bool> Add(std::u16string_view key, std::size_t hash) {
        const std::uint32_t tag = Tag(hash);
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (slot.id == kNoKey) {
                slot = Slot{tag, static_cast<std::uint32_t>(m_keys.size())};
                m_keys.push_back(key);
                return {slot.id, true};
            }
            if (slot.tag == tag && m_keys[slot.id] == key) return {slot.id, false};
        }
    }

    std::uint32_t Find(std::u16string_view key, std::size_t hash) const {
        const std::uint32_t tag = Tag(hash);
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.id == kNoKey) return kNoKey;
            if (slot.tag == tag && m_keys[slot.id] == key) return slot.id;
        }
    }

    std::size_t size() const { return m_keys.size(); }

private:
    struct Slot {
        std::uint32_t tag;
        std::uint32_t id;
    };
    static std::uint32_t Tag(std::size_t hash) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32); }

    std::vector<Slot> m_slots;
    std::vector<std::u16string_view> m_keys;
    std::size_t m_mask = 0;
};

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
    KeyNumbers ids(n);
    ix.sourceId.resize(n);
    // The hashes are made first so that each slot can be fetched a few lines
    // before it is needed: the slots are touched at random, the lines in order.
    constexpr std::size_t kAhead = 16;
    std::vector<std::size_t> hashes(std::max(n, D.size()));
    for (std::size_t k = 0; k < n; ++k) hashes[k] = KeyNumbers::Hash(LineKey(S[k]));
    for (std::size_t k = 0; k < n; ++k) {
        if (k + kAhead < n) ids.Prefetch(hashes[k + kAhead]);
        const auto [id, added] = ids.Add(LineKey(S[k]), hashes[k]);
        ix.sourceId[k] = id;
        if (added) ix.lastInSource.push_back(k);
        else ix.lastInSource[id] = k;
    }
    const std::size_t keys = ids.size();

    ix.diffId.resize(D.size());
    ix.begin.assign(keys + 1, 0);
    for (std::size_t j = 0; j < D.size(); ++j) hashes[j] = KeyNumbers::Hash(LineKey(D[j]));
    for (std::size_t j = 0; j < D.size(); ++j) {
        if (j + kAhead < D.size()) ids.Prefetch(hashes[j + kAhead]);
        const std::uint32_t id = ids.Find(LineKey(D[j]), hashes[j]);
        ix.diffId[j] = id;
        if (id != kNoKey) ++ix.begin[id + 1];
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
