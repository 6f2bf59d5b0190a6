// The classic order (pair after pair, the last pair first) on a long run,
// without rescanning the whole run after each pair that fires.
//
// The run is a doubly linked list of units, so that a replacement changes only
// its own nodes. Every occurrence of every old term in the current run is
// indexed twice: by the node it starts at (to drop the occurrences that a
// replacement destroys) and by its term (to find a pair's occurrences when its
// turn comes). A heap holds, for each term that occurs, its greatest pair below
// the bound; the greatest of all is the next pair that changes the run.
//
// A pair's replacement is the one Replace makes: the occurrences it finds
// left to right without overlap in the run as it stands before the pair. An
// occurrence overlaps another only when both lie within one term length, so
// the occurrences fall into clusters that can be taken greedily one by one.
// After each replacement the units around it (the longest term's length on
// either side) are scanned again and the occurrences that touch the new text
// are added.
#include <algorithm>
#include <queue>
#include <unordered_map>
#include <utility>

#include "vocab/TermReplace.h"

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
constexpr std::uint32_t kHead = 0;
constexpr std::uint32_t kTail = 1;
// The index holds at most this many occurrences per unit of the run, plus the slack.
constexpr std::size_t kIndexOccsPerUnit = 4;
constexpr std::size_t kIndexOccsSlack = std::size_t{1} << 16;

// The run as a doubly linked list of units: node 0 is before the first unit,
// node 1 after the last. The nodes of replaced units are used again, so the
// list never holds more nodes than the run has units at its longest. Each
// node keeps the pair round that last marked it.
class UnitList {
public:
    explicit UnitList(std::u16string_view run) {
        std::uint32_t last = kHead;
        for (char16_t c : run) {
            const std::uint32_t n = NewNode(c);
            Link(last, n);
            last = n;
        }
        Link(last, kTail);
    }
    std::uint32_t NewNode(char16_t c) {
        if (!m_free.empty()) {
            const std::uint32_t n = m_free.back();
            m_free.pop_back();
            unit[n] = c;
            prev[n] = next[n] = kNone;
            mark[n] = 0;
            return n;
        }
        unit.push_back(c);
        prev.push_back(kNone);
        next.push_back(kNone);
        mark.push_back(0);
        return static_cast<std::uint32_t>(unit.size() - 1);
    }
    void Link(std::uint32_t a, std::uint32_t b) {
        next[a] = b;
        prev[b] = a;
    }
    // A node no longer in the list (its occurrences dropped), to be used again.
    void Free(std::uint32_t n) { m_free.push_back(n); }
    std::u16string Text() const {
        std::u16string text;
        for (std::uint32_t n = next[kHead]; n != kTail; n = next[n]) text += unit[n];
        return text;
    }

    std::vector<char16_t> unit{0, 0};
    std::vector<std::uint32_t> prev{kNone, kHead}, next{kTail, kNone};
    std::vector<std::uint32_t> mark{0, 0};

private:
    std::vector<std::uint32_t> m_free;
};

// Every occurrence of every term in the run, indexed twice: by the node it
// starts at (to drop those a replacement destroys) and by its term (to find a
// pair's occurrences when its turn comes); and a heap that holds, for each
// term that occurs, its greatest pair below the bound. Terms are numbered
// densely as they are met and occurrences kept with a free list: the hot
// paths index vectors, never a map.
class OccurrenceIndex {
public:
    struct Term {
        std::uint32_t state;
        std::size_t length;
        std::vector<std::uint32_t> occs;
        std::int64_t queued = -1;   // the pair last put on the heap for this term
        std::int64_t checked = -1;  // the bound at which `queued` was last brought up to date
    };
    struct Occ {
        std::uint32_t node, term, nextAtNode, slot;
    };

    // Nested terms (a, aa, aaa, ...) put many occurrences on every unit: the
    // index gives up (TooLarge) once it holds more than `limit`.
    explicit OccurrenceIndex(std::size_t limit) : m_limit(limit) {}

    // The occurrence of the term ending at automaton state `state` (of
    // `length` units) that starts at `node`. `greatestPair(state)` is the
    // term's greatest pair below `bound`, or -1.
    template <typename GreatestPair>
    void Add(std::uint32_t node, std::uint32_t state, std::size_t length, std::int64_t bound,
             GreatestPair&& greatestPair) {
        if (m_occs.size() - m_freeOccs.size() >= m_limit) {
            m_tooLarge = true;
            return;
        }
        if (node >= m_occAt.size()) m_occAt.resize(std::size_t{node} + 1, kNone);
        auto [it, inserted] = m_termOfState.try_emplace(state, static_cast<std::uint32_t>(terms.size()));
        if (inserted) terms.push_back({state, length, {}});
        const std::uint32_t t = it->second;
        Term& term = terms[t];
        std::uint32_t id;
        if (m_freeOccs.empty()) {
            id = static_cast<std::uint32_t>(m_occs.size());
            m_occs.emplace_back();
        } else {
            id = m_freeOccs.back();
            m_freeOccs.pop_back();
        }
        m_occs[id] = {node, t, m_occAt[node], static_cast<std::uint32_t>(term.occs.size())};
        m_occAt[node] = id;
        term.occs.push_back(id);
        if (term.checked != bound) {
            term.checked = bound;
            const std::int64_t pair = greatestPair(state);
            if (pair >= 0 && term.queued != pair) {
                term.queued = pair;
                heap.emplace(pair, t);
            }
        }
    }

    // Drops the occurrences that start at `node` and are longer than `minLength`.
    void DropAt(std::uint32_t node, std::size_t minLength) {
        if (node >= m_occAt.size()) return;
        std::uint32_t* link = &m_occAt[node];
        while (*link != kNone) {
            const std::uint32_t id = *link;
            Occ& occ = m_occs[id];
            std::vector<std::uint32_t>& list = terms[occ.term].occs;
            if (terms[occ.term].length <= minLength) {
                link = &occ.nextAtNode;
                continue;
            }
            *link = occ.nextAtNode;
            const std::uint32_t moved = list.back();
            list[occ.slot] = moved;
            m_occs[moved].slot = occ.slot;
            list.pop_back();
            m_freeOccs.push_back(id);
        }
    }

    std::uint32_t NodeOf(std::uint32_t occ) const { return m_occs[occ].node; }
    bool TooLarge() const { return m_tooLarge; }

    std::vector<Term> terms;
    std::priority_queue<std::pair<std::int64_t, std::uint32_t>> heap;  // (pair, term)

private:
    std::size_t m_limit;
    bool m_tooLarge = false;
    std::unordered_map<std::uint32_t, std::uint32_t> m_termOfState;
    std::vector<Occ> m_occs;
    std::vector<std::uint32_t> m_freeOccs;
    std::vector<std::uint32_t> m_occAt;  // per node: its first occurrence
};

// The occurrences of term `t` that its pair replaces, as Replace finds them:
// left to right, without overlap, into `taken` (their first nodes). An
// occurrence overlaps another only when both lie within one term length, so
// the occurrences fall into clusters taken greedily one by one; `round` marks
// the nodes where one starts.
void TakeLeftToRight(UnitList& list, const OccurrenceIndex& index, std::uint32_t t, std::uint32_t round,
                     std::vector<std::uint32_t>& taken) {
    const std::size_t m = index.terms[t].length;
    for (std::uint32_t id : index.terms[t].occs) list.mark[index.NodeOf(id)] = round;
    taken.clear();
    for (std::uint32_t id : index.terms[t].occs) {
        const std::uint32_t head = index.NodeOf(id);
        bool first = true;  // no occurrence of the cluster starts before it
        std::uint32_t p = list.prev[head];
        for (std::size_t k = 1; k < m && p != kHead; ++k, p = list.prev[p])
            if (list.mark[p] == round) first = false;
        if (!first) continue;
        taken.push_back(head);
        std::size_t cover = m - 1, gap = 0;
        for (std::uint32_t n = list.next[head]; gap < m - 1 && n != kTail; n = list.next[n]) {
            const bool covered = cover > 0;
            if (covered) --cover;
            if (list.mark[n] == round) {
                gap = 0;
                if (!covered) {
                    taken.push_back(n);
                    cover = m - 1;
                }
            } else {
                ++gap;
            }
        }
    }
}

// Replaces the `m` units from `start` by `replacement`, dropping the
// occurrences the old units held and those that overlapped them from the left
// (no term is longer than `reach` + 1). Returns the nodes on either side.
std::pair<std::uint32_t, std::uint32_t> Splice(UnitList& list, OccurrenceIndex& index, std::uint32_t start,
                                               std::size_t m, std::size_t reach, std::u16string_view replacement) {
    std::uint32_t end = start;
    for (std::size_t k = 1; k < m; ++k) end = list.next[end];
    std::uint32_t p = list.prev[start];
    for (std::size_t k = 1; k <= reach && p != kHead; ++k, p = list.prev[p]) index.DropAt(p, k);
    const std::uint32_t left = list.prev[start], right = list.next[end];
    for (std::uint32_t n = start;; n = list.next[n]) {
        index.DropAt(n, 0);
        list.Free(n);
        if (n == end) break;
    }
    std::uint32_t at = left;
    for (char16_t c : replacement) {
        const std::uint32_t n = list.NewNode(c);
        list.Link(at, n);
        at = n;
    }
    list.Link(at, right);
    return {left, right};
}

// The nodes around what now stands between `left` and `right`, `reach`
// units to either side, into `window`; [from, to) is the new text (from ==
// to when nothing was inserted).
void WindowAround(const UnitList& list, std::uint32_t left, std::uint32_t right, std::size_t reach,
                  std::vector<std::uint32_t>& window, std::size_t& from, std::size_t& to) {
    window.clear();
    std::uint32_t first = left;
    for (std::size_t k = 0; k < reach && first != kHead; ++k) first = list.prev[first];
    if (first == kHead) first = list.next[kHead];
    from = 0;
    for (std::uint32_t n = first; n != right; n = list.next[n]) {
        if (n == list.next[left]) from = window.size();
        window.push_back(n);
    }
    if (left == list.prev[right]) from = window.size();  // nothing inserted
    to = window.size();
    std::uint32_t n = right;
    for (std::size_t k = 0; k < reach && n != kTail; ++k, n = list.next[n]) window.push_back(n);
}

}  // namespace

VocabularyReplacer::LongRunEnd VocabularyReplacer::ApplyToLongRun(std::u16string& run, std::int64_t& bound,
                                                                  std::vector<FiredPair>& fired,
                                                                  std::size_t allowance) const {
    UnitList list(run);
    std::size_t liveUnits = run.size();
    OccurrenceIndex index(kIndexOccsPerUnit * run.size() + kIndexOccsSlack);
    auto addOcc = [&](std::uint32_t node, std::uint32_t state) {
        index.Add(node, state, m_old[m_pairs[m_pairsBegin[state]]].size(), bound,
                  [&](std::uint32_t s) { return GreatestPairBelow(s, bound); });
    };

    // Scans the nodes of `window` with the automaton and adds the occurrences
    // that start at or after window[0] and touch [from, to) (when from == to,
    // nothing was inserted: those that span the point between window[from - 1]
    // and window[from]). Either way: end at or after `from`, start before `to`.
    std::vector<std::uint32_t> window;
    auto scan = [&](std::size_t from, std::size_t to) {
        std::uint32_t state = 0;
        for (std::size_t e = 0; e < window.size() && !index.TooLarge(); ++e) {
            const char16_t c = list.unit[window[e]];
            for (;;) {
                if (std::uint32_t n = Child(state, c)) {
                    state = n;
                    break;
                }
                if (state == 0) break;
                state = m_fail[state];
            }
            if (e < from) continue;  // ends before the new text
            for (std::uint32_t o = m_outputLink[state]; o != 0; o = m_outputLink[m_fail[o]]) {
                // A term whose pairs have all had their turn can never fire again.
                if (m_pairs[m_pairsBegin[o]] >= bound) continue;
                const std::size_t length = m_old[m_pairs[m_pairsBegin[o]]].size();
                if (length > e + 1) continue;  // starts before the window
                const std::size_t s = e + 1 - length;
                if (s < to) addOcc(window[s], o);
            }
        }
    };

    window.reserve(run.size());
    for (std::uint32_t n = list.next[kHead]; n != kTail; n = list.next[n]) window.push_back(n);
    scan(0, window.size());
    auto unlinked = [&](LongRunEnd end) {
        run = list.Text();
        return end;
    };
    if (index.TooLarge()) return unlinked(LongRunEnd::IndexTooLarge);

    const std::size_t reach = m_longestTerm > 0 ? m_longestTerm - 1 : 0;
    std::uint32_t round = 0;
    std::vector<std::uint32_t> taken;
    while (!index.heap.empty()) {
        const auto [pair, t] = index.heap.top();
        index.heap.pop();
        if (pair >= bound) continue;  // already applied, or a pair that was queued twice
        if (index.terms[t].queued == pair) index.terms[t].queued = index.terms[t].checked = -1;
        if (index.terms[t].occs.empty()) continue;  // its occurrences were destroyed
        bound = pair;

        // A pair that occurs all over the run is cheaper replaced in one pass
        // over the run as a string: the caller does that, from this pair on.
        if (index.terms[t].occs.size() * kDenseShare >= liveUnits && liveUnits >= m_switchUnits) {
            bound = pair + 1;
            return unlinked(LongRunEnd::DensePair);
        }

        const std::size_t m = index.terms[t].length;
        TakeLeftToRight(list, index, t, ++round, taken);

        const std::u16string_view replacement = m_new[static_cast<std::size_t>(pair)];
        if (!taken.empty())
            fired.emplace_back(static_cast<std::uint32_t>(pair), static_cast<std::uint32_t>(taken.size()));
        for (std::uint32_t start : taken) {
            const auto [left, right] = Splice(list, index, start, m, reach, replacement);
            std::size_t from = 0, to = 0;
            WindowAround(list, left, right, reach, window, from, to);
            scan(from, to);  // nothing once the index is too large: the pair is finished all the same
        }
        liveUnits = liveUnits - taken.size() * m + taken.size() * replacement.size();
        if (liveUnits > allowance) throw RunawayReplacement(m_old[static_cast<std::size_t>(pair)], replacement);
        if (index.TooLarge()) return unlinked(LongRunEnd::IndexTooLarge);
    }
    bound = 0;
    return unlinked(LongRunEnd::Finished);
}
