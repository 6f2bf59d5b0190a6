#pragma once
// Numbering of line keys shared by the two merges: each distinct key gets a
// small number, so that the walks compare numbers instead of strings.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "merge/LineKey.h"
#include "merge/LineList.h"

namespace merge_detail {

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

    static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

    // Asks the processor to fetch the slot where a lookup of `hash` starts.
    void Prefetch(std::size_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

    // The key's number, and whether it was new. At most `expected` keys.
    std::pair<Index, bool> Add(std::string_view key, std::size_t hash) {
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

    Index Find(std::string_view key, std::size_t hash) const {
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
    std::vector<std::string_view> m_keys;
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

}  // namespace merge_detail
