#include "merge/AlignKeys.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Regions up to this many cells (lines of a times lines of b) are solved
// exactly; at most 64 x 64, so the table costs at most 64 steps per line.
constexpr std::size_t kExactCells = 4096;
// Region lines that the rare-key steps may look at, per line of the inputs.
constexpr std::size_t kBudgetPerLine = 48;

template <class Index>
class Aligner {
public:
    using Pair = std::pair<Index, Index>;

    Aligner(const std::vector<Index>& a, const std::vector<Index>& b, std::size_t keyCount, Index none)
        : m_a(a),
          m_b(b),
          m_none(none),
          m_countA(keyCount, 0),
          m_countB(keyCount, 0),
          m_start(keyCount, 0),
          m_seen(keyCount, 0),
          m_match(a.size(), none),
          m_budget(kBudgetPerLine * (a.size() + b.size()) + 4096) {}

    std::vector<Pair> Run() {
        m_open.push_back({0, m_a.size(), 0, m_b.size()});
        while (!m_open.empty()) {
            const Region r = m_open.back();
            m_open.pop_back();
            Solve(r);
        }
        // Every region adds pairs that lie between the pairs around it, so
        // the pairs in the order of a are the chain.
        std::vector<Pair> pairs;
        pairs.reserve(m_taken);
        for (std::size_t i = 0; i < m_a.size(); ++i)
            if (m_match[i] != m_none) pairs.emplace_back(static_cast<Index>(i), m_match[i]);
        return pairs;
    }

private:
    struct Region {
        std::size_t a0, a1, b0, b1;
    };

    bool Same(std::size_t i, std::size_t j) const { return m_a[i] == m_b[j]; }
    void Take(std::size_t i, std::size_t j) {
        m_match[i] = static_cast<Index>(j);
        ++m_taken;
    }

    void Solve(Region r) {
        while (r.a0 < r.a1 && r.b0 < r.b1 && Same(r.a0, r.b0)) Take(r.a0++, r.b0++);
        while (r.a0 < r.a1 && r.b0 < r.b1 && Same(r.a1 - 1, r.b1 - 1)) Take(--r.a1, --r.b1);
        const std::size_t n = r.a1 - r.a0, m = r.b1 - r.b0;
        if (n == 0 || m == 0) return;
        if (n <= kExactCells && m <= kExactCells && n * m <= kExactCells) return SolveExactly(r);
        if (m_spent + n + m > m_budget) return;  // left unaligned: the budget is spent
        m_spent += n + m;
        AnchorOnRareKeys(r);
    }

    // The longest common subsequence by the table of suffix lengths.
    void SolveExactly(const Region& r) {
        const std::size_t n = r.a1 - r.a0, m = r.b1 - r.b0, w = m + 1;
        m_table.assign((n + 1) * w, 0);
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                m_table[i * w + j] = Same(r.a0 + i, r.b0 + j)
                                         ? static_cast<std::uint16_t>(m_table[(i + 1) * w + j + 1] + 1)
                                         : std::max(m_table[(i + 1) * w + j], m_table[i * w + j + 1]);
        std::size_t i = 0, j = 0;
        while (i < n && j < m) {
            if (Same(r.a0 + i, r.b0 + j)) {
                Take(r.a0 + i++, r.b0 + j++);
            } else if (m_table[(i + 1) * w + j] >= m_table[i * w + j + 1]) {
                ++i;
            } else {
                ++j;
            }
        }
    }

    void AnchorOnRareKeys(const Region& r) {
        for (std::size_t i = r.a0; i < r.a1; ++i) ++m_countA[m_a[i]];
        for (std::size_t j = r.b0; j < r.b1; ++j)
            if (m_b[j] != m_none) ++m_countB[m_b[j]];

        // The rarity of a key is its count on the side where it is more
        // frequent; the rarest keys that both sides have give the anchors.
        std::size_t rarest = std::numeric_limits<std::size_t>::max();
        for (std::size_t j = r.b0; j < r.b1; ++j) {
            const Index key = m_b[j];
            if (key != m_none && m_countA[key] > 0) rarest = std::min<std::size_t>(rarest, Rarity(key));
        }

        m_candidates.clear();
        if (rarest != std::numeric_limits<std::size_t>::max()) {
            // The k-th occurrence of a rarest key in b pairs with its k-th in a.
            m_slots.clear();
            for (std::size_t j = r.b0; j < r.b1; ++j) {
                const Index key = m_b[j];
                if (key == m_none || m_countA[key] == 0 || Rarity(key) != rarest) continue;
                if (m_seen[key] == 0) {
                    m_start[key] = static_cast<Index>(m_slots.size());
                    m_slots.resize(m_slots.size() + m_countB[key]);
                }
                m_slots[m_start[key] + m_seen[key]++] = static_cast<Index>(j);
            }
            for (std::size_t j = r.b0; j < r.b1; ++j)
                if (m_b[j] != m_none) m_seen[m_b[j]] = 0;
            for (std::size_t i = r.a0; i < r.a1; ++i) {
                const Index key = m_a[i];
                if (m_countB[key] == 0 || Rarity(key) != rarest) continue;
                const Index rank = m_seen[key]++;
                if (rank < m_countB[key])
                    m_candidates.emplace_back(static_cast<Index>(i), m_slots[m_start[key] + rank]);
            }
            for (std::size_t i = r.a0; i < r.a1; ++i) m_seen[m_a[i]] = 0;
        }
        for (std::size_t i = r.a0; i < r.a1; ++i) m_countA[m_a[i]] = 0;
        for (std::size_t j = r.b0; j < r.b1; ++j)
            if (m_b[j] != m_none) m_countB[m_b[j]] = 0;
        if (m_candidates.empty()) return;  // nothing in common: all of it is changed

        const std::vector<Index> chain = LongestAscendingChain();
        std::size_t a0 = r.a0, b0 = r.b0;
        for (Index c : chain) {
            const auto [i, j] = m_candidates[c];
            Open({a0, i, b0, j});
            Take(i, j);
            a0 = std::size_t{i} + 1;
            b0 = std::size_t{j} + 1;
        }
        Open({a0, r.a1, b0, r.b1});
    }

    // Most gaps between anchors are empty on one side at least: nothing to align.
    void Open(const Region& r) {
        if (r.a0 < r.a1 && r.b0 < r.b1) m_open.push_back(r);
    }

    std::size_t Rarity(Index key) const { return std::max(m_countA[key], m_countB[key]); }

    // The candidates come ascending in a; the longest chain ascending in b
    // too (patience sorting), as indexes into m_candidates.
    std::vector<Index> LongestAscendingChain() {
        const std::size_t count = m_candidates.size();
        m_tails.clear();
        m_tailValues.clear();  // the b of each tail, searched without going through m_candidates
        m_before.assign(count, std::numeric_limits<Index>::max());
        for (std::size_t c = 0; c < count; ++c) {
            const Index j = m_candidates[c].second;
            const std::size_t at =
                !m_tailValues.empty() && m_tailValues.back() < j
                    ? m_tailValues.size()  // the common case: the chain just grows
                    : static_cast<std::size_t>(std::lower_bound(m_tailValues.begin(), m_tailValues.end(), j) -
                                               m_tailValues.begin());
            if (at > 0) m_before[c] = m_tails[at - 1];
            if (at == m_tails.size()) {
                m_tails.push_back(static_cast<Index>(c));
                m_tailValues.push_back(j);
            } else {
                m_tails[at] = static_cast<Index>(c);
                m_tailValues[at] = j;
            }
        }
        std::vector<Index> chain(m_tails.size());
        Index c = m_tails.back();
        for (std::size_t k = chain.size(); k-- > 0;) {
            chain[k] = c;
            c = m_before[c];
        }
        return chain;
    }

    const std::vector<Index>& m_a;
    const std::vector<Index>& m_b;
    const Index m_none;
    // Per key; zero outside the step that uses them.
    std::vector<Index> m_countA, m_countB, m_start, m_seen;
    std::vector<Index> m_slots, m_tails, m_tailValues, m_before;
    std::vector<Pair> m_candidates;
    std::vector<std::uint16_t> m_table;
    std::vector<Region> m_open;
    std::vector<Index> m_match;  // per line of a: its line of b, or none
    std::size_t m_taken = 0;
    std::size_t m_budget;
    std::size_t m_spent = 0;
};

}  // namespace

template <class Index>
std::vector<std::pair<Index, Index>> AlignKeys(const std::vector<Index>& a, const std::vector<Index>& b,
                                               std::size_t keyCount, Index none) {
    return Aligner<Index>(a, b, keyCount, none).Run();
}

template std::vector<std::pair<std::uint32_t, std::uint32_t>> AlignKeys(const std::vector<std::uint32_t>&,
                                                                        const std::vector<std::uint32_t>&, std::size_t,
                                                                        std::uint32_t);
template std::vector<std::pair<std::uint64_t, std::uint64_t>> AlignKeys(const std::vector<std::uint64_t>&,
                                                                        const std::vector<std::uint64_t>&, std::size_t,
                                                                        std::uint64_t);
