#pragma once
// The classic replacer's automaton as one flat block of bytes: built in memory
// for a fresh replacer, written as it is to the cache, and used in place when
// read back from it, so a cached start parses nothing.
//
// The block: a fixed header (magic, format version, byte order, the key of
// what it was built from, its size, its checksum, the counts), then the
// sections in a fixed order, each 8-byte aligned, their sizes following from
// the counts. Nothing in the block is trusted before ReadAutomatonImage has
// checked it: the header, the size the counts give against the real size, the
// checksum over every byte (a chain of bijections over 64-bit words, so any
// change confined to one word, such as a flipped byte, always changes it), and
// the bounds of every index the replacer follows and the shape its loops rely
// on (a tree of the terms, links that lead towards the root), so that no
// block, however damaged, makes it read outside the block or loop for ever.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vocab/TermList.h"

// Raised whenever the layout changes: an older or newer block is foreign.
inline constexpr std::uint32_t kAutomatonFormatVersion = 1;

using AutomatonKey = std::array<std::uint8_t, 32>;

// The terms of the pairs, the old one of pair j and its new one, side by side
// in one array of code units.
struct TermTable {
    std::span<const std::uint32_t> offsets;  // 2 x pairs + 1: old j = [2j, 2j+1), new j = [2j+1, 2j+2)
    std::span<const char16_t> units;
    std::size_t pairs() const { return offsets.empty() ? 0 : (offsets.size() - 1) / 2; }
};

// The code units that occur in a term of a pair that can fire.
struct UnitSet {
    const std::uint64_t* words = nullptr;  // 1024 words
    bool operator[](char16_t c) const { return (words[c >> 6] >> (c & 63)) & 1; }
};

// What the replacer reads, all of it inside one block. Aho-Corasick over the
// old terms that can change a text: state 0 is the root, whose transitions
// are a full table; the other states keep sorted edge lists.
struct AutomatonView {
    TermTable terms;
    UnitSet termUnits;
    std::span<const std::uint32_t> rootNext;   // 65536 entries, 0 = stay at root
    std::span<const std::uint32_t> edgeBegin;  // states + 1: state s's edges are [s, s+1)
    std::span<const char16_t> edgeChar;        // ascending within a state
    std::span<const std::uint32_t> edgeTarget;
    std::span<const std::uint32_t> fail;
    std::span<const std::uint32_t>
        outputLink;  // nearest state on the fail chain (or itself) that ends a term; 0 = none
    std::span<const std::uint32_t> pairsBegin;  // states + 1: state s's pair indices (ascending) in pairs
    std::span<const std::uint32_t> pairs;
    std::size_t longestTerm = 0;  // of the pairs that can fire
};

// A block in memory, 8-byte aligned.
using AutomatonBlock = std::vector<std::uint64_t>;

// Builds the automaton of the pairs (oldTerms[j] replaced by newTerms[j];
// the shorter list gives the number of pairs) into a block stamped with
// `key`. Throws std::bad_alloc when memory runs out or the terms are too
// large for the block's 32-bit offsets.
AutomatonBlock BuildAutomatonImage(const TermList& oldTerms, const TermList& newTerms, const AutomatonKey& key);

// Computes the block's checksum into its header (the build does; tests that
// damage a block on purpose reseal it to reach the checks behind the sum).
void SealAutomatonImage(AutomatonBlock& block);

// Checks `size` bytes at `data` (8-byte aligned) as a block built for `key`;
// on success fills `view` with spans into those bytes.
bool ReadAutomatonImage(const std::byte* data, std::size_t size, const AutomatonKey& key, AutomatonView& view);

// One column of a TermTable (0: the old terms, 1: the new ones), indexed by pair.
class TermColumn {
public:
    TermColumn() = default;
    TermColumn(const TermTable& table, std::size_t side) : m_table(table), m_side(side) {}
    std::u16string_view operator[](std::size_t j) const {
        const std::uint32_t begin = m_table.offsets[2 * j + m_side], end = m_table.offsets[2 * j + m_side + 1];
        return {m_table.units.data() + begin, end - begin};
    }
    std::size_t size() const { return m_table.pairs(); }

private:
    TermTable m_table;
    std::size_t m_side = 0;
};
