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

}  // namespace

VocabularyReplacer::LongRunEnd VocabularyReplacer::ApplyToLongRun(std::u16string& run, std::int64_t& bound,
                                                                  std::vector<FiredPair>& fired,
                                                                  std::size_t allowance) const {
    // The list: node 0 is before the first unit, node 1 after the last. The
    // nodes of replaced units are used again, so the list never holds more
    // nodes than the run has units at its longest.
    std::vector<char16_t> unit{0, 0};
    std::vector<std::uint32_t> prev{kNone, kHead}, next{kTail, kNone};
    std::vector<std::uint32_t> occAt{kNone, kNone};  // per node: its first occurrence
    std::vector<std::uint32_t> mark{0, 0};           // per node: the pair round that marked it
    std::vector<std::uint32_t> freeNodes;
    auto newNode = [&](char16_t c) {
        if (!freeNodes.empty()) {
            const std::uint32_t n = freeNodes.back();
            freeNodes.pop_back();
            unit[n] = c;
            prev[n] = next[n] = occAt[n] = kNone;
            mark[n] = 0;
            return n;
        }
        unit.push_back(c);
        prev.push_back(kNone);
        next.push_back(kNone);
        occAt.push_back(kNone);
        mark.push_back(0);
        return static_cast<std::uint32_t>(unit.size() - 1);
    };
    auto link = [&](std::uint32_t a, std::uint32_t b) {
        next[a] = b;
        prev[b] = a;
    };

    // The terms met so far, numbered densely, and their occurrences (with a
    // free list): the hot paths index vectors, never a map.
    struct Term {
        std::uint32_t state;
        std::size_t length;
        std::vector<std::uint32_t> occs;
        std::int64_t queued = -1;   // the pair last put on the heap for this term
        std::int64_t checked = -1;  // the bound at which `queued` was last brought up to date
    };
    std::vector<Term> terms;
    std::unordered_map<std::uint32_t, std::uint32_t> termOfState;
    struct Occ {
        std::uint32_t node, term, nextAtNode, slot;
    };
    std::vector<Occ> occs;
    std::vector<std::uint32_t> freeOccs;
    std::priority_queue<std::pair<std::int64_t, std::uint32_t>> heap;  // (pair, term)

    // Nested terms (a, aa, aaa, ...) put many occurrences on every unit: the
    // index is given up once it holds more than this, and the run goes on
    // pair by pair.
    std::size_t liveUnits = run.size();
    const std::size_t occLimit = kIndexOccsPerUnit * run.size() + kIndexOccsSlack;
    bool tooLarge = false;
    auto addOcc = [&](std::uint32_t node, std::uint32_t state) {
        if (occs.size() - freeOccs.size() >= occLimit) {
            tooLarge = true;
            return;
        }
        auto [it, inserted] = termOfState.try_emplace(state, static_cast<std::uint32_t>(terms.size()));
        if (inserted) terms.push_back({state, m_old[m_pairs[m_pairsBegin[state]]].size(), {}});
        const std::uint32_t t = it->second;
        Term& term = terms[t];
        std::uint32_t id;
        if (freeOccs.empty()) {
            id = static_cast<std::uint32_t>(occs.size());
            occs.emplace_back();
        } else {
            id = freeOccs.back();
            freeOccs.pop_back();
        }
        occs[id] = {node, t, occAt[node], static_cast<std::uint32_t>(term.occs.size())};
        occAt[node] = id;
        term.occs.push_back(id);
        if (term.checked != bound) {
            term.checked = bound;
            const std::int64_t pair = GreatestPairBelow(state, bound);
            if (pair >= 0 && term.queued != pair) {
                term.queued = pair;
                heap.emplace(pair, t);
            }
        }
    };
    // Drops the occurrences that start at `node` and are longer than `minLength`.
    auto dropOccsAt = [&](std::uint32_t node, std::size_t minLength) {
        std::uint32_t* link = &occAt[node];
        while (*link != kNone) {
            const std::uint32_t id = *link;
            Occ& occ = occs[id];
            std::vector<std::uint32_t>& list = terms[occ.term].occs;
            if (terms[occ.term].length <= minLength) {
                link = &occ.nextAtNode;
                continue;
            }
            *link = occ.nextAtNode;
            const std::uint32_t moved = list.back();
            list[occ.slot] = moved;
            occs[moved].slot = occ.slot;
            list.pop_back();
            freeOccs.push_back(id);
        }
    };

    // Scans the nodes of `window` with the automaton and adds the occurrences
    // that start at or after window[0] and touch [from, to) (when from == to,
    // nothing was inserted: those that span the point between window[from - 1]
    // and window[from]). Either way: end at or after `from`, start before `to`.
    std::vector<std::uint32_t> window;
    auto scan = [&](std::size_t from, std::size_t to) {
        std::uint32_t state = 0;
        for (std::size_t e = 0; e < window.size() && !tooLarge; ++e) {
            const char16_t c = unit[window[e]];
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

    std::uint32_t last = kHead;
    for (char16_t c : run) {
        const std::uint32_t n = newNode(c);
        link(last, n);
        last = n;
    }
    link(last, kTail);
    window.reserve(run.size());
    for (std::uint32_t n = next[kHead]; n != kTail; n = next[n]) window.push_back(n);
    scan(0, window.size());
    auto unlinked = [&](LongRunEnd end) {
        run.clear();
        for (std::uint32_t n = next[kHead]; n != kTail; n = next[n]) run += unit[n];
        return end;
    };
    if (tooLarge) return unlinked(LongRunEnd::IndexTooLarge);

    const std::size_t reach = m_longestTerm > 0 ? m_longestTerm - 1 : 0;
    std::uint32_t round = 0;
    std::vector<std::uint32_t> taken;
    while (!heap.empty()) {
        const auto [pair, t] = heap.top();
        heap.pop();
        if (pair >= bound) continue;  // already applied, or a pair that was queued twice
        if (terms[t].queued == pair) terms[t].queued = terms[t].checked = -1;
        if (terms[t].occs.empty()) continue;  // its occurrences were destroyed
        bound = pair;
        ++round;

        // A pair that occurs all over the run is cheaper replaced in one pass
        // over the run as a string: the caller does that, from this pair on.
        if (terms[t].occs.size() * kDenseShare >= liveUnits && liveUnits >= m_switchUnits) {
            bound = pair + 1;
            return unlinked(LongRunEnd::DensePair);
        }

        // The occurrences the pair replaces: left to right, without overlap.
        // (`terms` may grow below: the term is named by its number.)
        const std::size_t m = terms[t].length;
        for (std::uint32_t id : terms[t].occs) mark[occs[id].node] = round;
        taken.clear();
        for (std::uint32_t id : terms[t].occs) {
            const std::uint32_t head = occs[id].node;
            bool first = true;  // no occurrence of the cluster starts before it
            std::uint32_t p = prev[head];
            for (std::size_t k = 1; k < m && p != kHead; ++k, p = prev[p])
                if (mark[p] == round) first = false;
            if (!first) continue;
            taken.push_back(head);
            std::size_t cover = m - 1, gap = 0;
            for (std::uint32_t n = next[head]; gap < m - 1 && n != kTail; n = next[n]) {
                const bool covered = cover > 0;
                if (covered) --cover;
                if (mark[n] == round) {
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

        const std::u16string_view replacement = m_new[static_cast<std::size_t>(pair)];
        if (!taken.empty())
            fired.emplace_back(static_cast<std::uint32_t>(pair), static_cast<std::uint32_t>(taken.size()));
        for (std::uint32_t start : taken) {
            // Drop what the replaced units held, and what overlapped them from the left.
            std::uint32_t end = start;
            for (std::size_t k = 1; k < m; ++k) end = next[end];
            std::uint32_t p = prev[start];
            for (std::size_t k = 1; k <= reach && p != kHead; ++k, p = prev[p]) dropOccsAt(p, k);
            const std::uint32_t left = prev[start], right = next[end];
            for (std::uint32_t n = start;; n = next[n]) {
                dropOccsAt(n, 0);
                freeNodes.push_back(n);
                if (n == end) break;
            }

            // The new units, then the window around them scanned again.
            std::uint32_t at = left;
            for (char16_t c : replacement) {
                const std::uint32_t n = newNode(c);
                link(at, n);
                at = n;
            }
            link(at, right);
            window.clear();
            std::uint32_t first = left;
            for (std::size_t k = 0; k < reach && first != kHead; ++k) first = prev[first];
            if (first == kHead) first = next[kHead];
            std::size_t from = 0;
            for (std::uint32_t n = first; n != right; n = next[n]) {
                if (n == next[left]) from = window.size();
                window.push_back(n);
            }
            if (left == prev[right]) from = window.size();  // nothing inserted
            const std::size_t to = window.size();
            std::uint32_t n = right;
            for (std::size_t k = 0; k < reach && n != kTail; ++k, n = next[n]) window.push_back(n);
            scan(from, to);  // nothing once the index is too large: the pair is finished all the same
        }
        liveUnits = liveUnits - taken.size() * m + taken.size() * replacement.size();
        if (liveUnits > allowance) throw RunawayReplacement(m_old[static_cast<std::size_t>(pair)], replacement);
        if (tooLarge) return unlinked(LongRunEnd::IndexTooLarge);
    }
    bound = 0;
    return unlinked(LongRunEnd::Finished);
}
