#include "vocab/TermTrie.h"

#include <algorithm>
#include <numeric>
#include <tuple>

TermTrie::TermTrie(const TermList& terms, std::size_t count) {
    count = std::min(count, terms.size());
    // The terms in sorted order (equal terms by index), so that each term
    // shares its states with the one before it up to their common prefix and
    // no lookup is needed while the trie grows.
    std::vector<std::uint32_t> order;
    order.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!terms[i].empty()) order.push_back(static_cast<std::uint32_t>(i));
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = terms[a].compare(terms[b]);
        return c < 0 || (c == 0 && a < b);
    });

    struct Edge {
        std::uint32_t parent;
        char16_t c;
        std::uint32_t child;
    };
    std::vector<Edge> edges;
    m_term.assign(1, kNoTerm);
    std::vector<std::uint32_t> path{0};  // path[d]: the state after d units of the previous term
    std::u16string_view previous;
    for (std::uint32_t index : order) {
        const std::u16string_view term = terms[index];
        std::size_t common = 0;
        while (common < term.size() && common < previous.size() && term[common] == previous[common]) ++common;
        path.resize(common + 1);
        for (std::size_t d = common; d < term.size(); ++d) {
            const auto child = static_cast<std::uint32_t>(m_term.size());
            m_term.push_back(kNoTerm);
            edges.push_back({path.back(), term[d], child});
            path.push_back(child);
        }
        m_term[path.back()] = index;  // equal terms come by index: the last one stays
        previous = term;
    }

    // Edges by parent; within a parent they already come by unit, as the terms were sorted.
    std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.parent < b.parent; });
    m_rootNext.assign(65536, 0);
    m_edgeBegin.assign(m_term.size() + 1, 0);
    m_edgeChar.reserve(edges.size());
    m_edgeTarget.reserve(edges.size());
    std::size_t e = 0;
    for (; e < edges.size() && edges[e].parent == 0; ++e) m_rootNext[edges[e].c] = edges[e].child;
    for (std::uint32_t s = 0; s < m_term.size(); ++s) {
        m_edgeBegin[s] = static_cast<std::uint32_t>(m_edgeChar.size());
        for (; e < edges.size() && edges[e].parent == s; ++e) {
            m_edgeChar.push_back(edges[e].c);
            m_edgeTarget.push_back(edges[e].child);
        }
    }
    m_edgeBegin[m_term.size()] = static_cast<std::uint32_t>(m_edgeChar.size());
}

std::uint32_t TermTrie::ChildOfInner(std::uint32_t state, char16_t c) const {
    const char16_t* first = m_edgeChar.data() + m_edgeBegin[state];
    const char16_t* last = m_edgeChar.data() + m_edgeBegin[state + 1];
    // Most states have one or two edges: a short linear look beats halving.
    if (last - first <= 4) {
        for (const char16_t* p = first; p != last; ++p)
            if (*p == c) return m_edgeTarget[static_cast<std::size_t>(p - m_edgeChar.data())];
        return 0;
    }
    const char16_t* it = std::lower_bound(first, last, c);
    return (it != last && *it == c) ? m_edgeTarget[static_cast<std::size_t>(it - m_edgeChar.data())] : 0;
}
