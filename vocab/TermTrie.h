#pragma once
// A trie over a list of terms (exact UTF-16 code units), built once and then
// only read: the longest-match replacement walks it at every position of a
// text, and the dictionary check walks it over every term to find the terms
// inside other terms.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vocab/TermList.h"

class TermTrie {
public:
    static constexpr std::uint32_t kNoTerm = UINT32_MAX;

    // The first `count` terms (all when the list is shorter). Empty terms are
    // left out. When a term stands more than once, the state that ends it
    // names the last of them (the greatest index).
    explicit TermTrie(const TermList& terms, std::size_t count = SIZE_MAX);

    // The state after `c` from `state`, or 0 (the root) when there is none:
    // the root is never a child, so 0 also means "no way on".
    std::uint32_t Child(std::uint32_t state, char16_t c) const {
        if (state == 0) return m_rootNext[c];
        return ChildOfInner(state, c);
    }
    // The index of the term that ends at `state`, or kNoTerm.
    std::uint32_t TermAt(std::uint32_t state) const { return m_term[state]; }

    std::size_t StateCount() const { return m_term.size(); }

    // Calls each(unit, child) for every edge out of `state`, in unit order.
    template <typename Each>
    void ForEachChild(std::uint32_t state, Each&& each) const {
        if (state == 0) {
            for (std::uint32_t c = 0; c < m_rootNext.size(); ++c)
                if (m_rootNext[c] != 0) each(static_cast<char16_t>(c), m_rootNext[c]);
            return;
        }
        for (std::uint32_t e = m_edgeBegin[state]; e < m_edgeBegin[state + 1]; ++e)
            each(m_edgeChar[e], m_edgeTarget[e]);
    }

private:
    std::uint32_t ChildOfInner(std::uint32_t state, char16_t c) const;

    // The root's transitions are a full table (every text position starts
    // there); the other states keep sorted edge lists, searched by halving.
    std::vector<std::uint32_t> m_rootNext;   // 65536 entries
    std::vector<std::uint32_t> m_edgeBegin;  // per state, into m_edgeChar/m_edgeTarget (edgeEnd = next state's begin)
    std::vector<char16_t> m_edgeChar;
    std::vector<std::uint32_t> m_edgeTarget;
    std::vector<std::uint32_t> m_term;
};
