/*
 * Lists and resets per-pair counts, touching only the pairs recorded in m_fired rather than the
 * whole per-pair table.
 */
#include <algorithm>

#include "vocab/TermReplacer.h"

std::vector<std::pair<std::uint32_t, std::size_t>> ReplacementCounts::PerPair() const {
    std::vector<std::pair<std::uint32_t, std::size_t>> counts;
    counts.reserve(m_fired.size());
    for (std::uint32_t pair : m_fired) counts.emplace_back(pair, m_byPair[pair]);
    std::sort(counts.begin(), counts.end());
    return counts;
}

void ReplacementCounts::Clear() {
    // Zeroing only the fired slots makes a clear cost the fired pairs, not the dictionary size.
    for (std::uint32_t pair : m_fired) m_byPair[pair] = 0;
    m_fired.clear();
    m_total = 0;
}
