#include <algorithm>

#include "vocab/TermReplacer.h"

std::vector<std::pair<std::uint32_t, std::size_t>> ReplacementCounts::PerPair() const {
    std::vector<std::pair<std::uint32_t, std::size_t>> sorted = m_fired;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::pair<std::uint32_t, std::size_t>> summed;
    for (const auto& [pair, times] : sorted) {
        if (!summed.empty() && summed.back().first == pair)
            summed.back().second += times;
        else
            summed.emplace_back(pair, times);
    }
    return summed;
}
