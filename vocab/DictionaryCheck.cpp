#include "vocab/DictionaryCheck.h"

#include <algorithm>
#include <span>

#include "textfile/StdioFileEx.h"
#include "vocab/TermTrie.h"

namespace {

constexpr std::size_t kShownLineUnits = 200;

// The pairs that share one source term, ascending.
using PairGroup = std::span<const std::uint32_t>;

// One direction's view of the pairs: its source and target columns, a trie
// over the source terms with the failure links that make it find every term
// inside a text in one pass (Aho-Corasick), and for each distinct source term
// every pair that has it.
class DirectionView {
public:
    DirectionView(const std::vector<CheckedPair>& pairs, ReplaceDirection direction)
        : m_from(Column(pairs, direction == ReplaceDirection::SimplifiedToTraditional)),
          m_to(Column(pairs, direction != ReplaceDirection::SimplifiedToTraditional)),
          m_trie(m_from) {
        m_changes.resize(m_from.size());
        for (std::size_t j = 0; j < m_from.size(); ++j) m_changes[j] = !m_from[j].empty() && m_from[j] != m_to[j];
        GroupPairs();
        LinkFailures();
        m_seen.assign(m_trie.StateCount(), 0);
    }

    std::u16string_view From(std::size_t j) const { return m_from[j]; }
    std::u16string_view To(std::size_t j) const { return m_to[j]; }
    std::size_t size() const { return m_from.size(); }
    bool Changes(std::size_t j) const { return m_changes[j] != 0; }

    // Calls each(length, pairsOfThatTerm) once for every distinct source term
    // inside `text`. One pass over the text, and each term found once: a
    // term of a million units, or thousands of terms nested in each other,
    // cost their length, not its square.
    template <typename Each>
    void ForEachTermIn(std::u16string_view text, Each&& each) {
        if (++m_stamp == 0) {  // the stamps wrapped: start them again
            std::fill(m_seen.begin(), m_seen.end(), 0);
            m_stamp = 1;
        }
        std::uint32_t state = 0;
        for (char16_t c : text) {
            state = Next(state, c);
            // The terms ending here; once a term was seen in this text, so
            // were the shorter ones its chain leads to.
            for (std::uint32_t o = m_output[state]; o != 0 && m_seen[o] != m_stamp; o = m_output[m_fail[o]]) {
                m_seen[o] = m_stamp;
                const PairGroup group = GroupAt(o);
                each(m_from[group.front()].size(), group);
            }
        }
    }

    // Calls each(group) for every distinct source term.
    template <typename Each>
    void ForEachGroup(Each&& each) const {
        for (std::size_t s = 0; s + 1 < m_groupBegin.size(); ++s)
            if (m_groupBegin[s + 1] > m_groupBegin[s]) each(GroupAt(static_cast<std::uint32_t>(s)));
    }

private:
    static TermList Column(const std::vector<CheckedPair>& pairs, bool first) {
        TermList column;
        for (const CheckedPair& p : pairs) column.push_back(first ? p.first : p.second);
        return column;
    }
    std::uint32_t StateOf(std::u16string_view term) const {
        std::uint32_t state = 0;
        for (char16_t c : term) state = m_trie.Child(state, c);
        return state;
    }
    PairGroup GroupAt(std::uint32_t state) const {
        return PairGroup(m_groupPairs).subspan(m_groupBegin[state], m_groupBegin[state + 1] - m_groupBegin[state]);
    }
    std::uint32_t Next(std::uint32_t state, char16_t c) const {
        for (;;) {
            if (const std::uint32_t n = m_trie.Child(state, c)) return n;
            if (state == 0) return 0;
            state = m_fail[state];
        }
    }

    // The pairs grouped by the state that ends their source term (counted,
    // then placed in pair order: ascending within a group).
    void GroupPairs() {
        std::vector<std::uint32_t> stateOf(m_from.size(), 0);
        m_groupBegin.assign(m_trie.StateCount() + 1, 0);
        for (std::size_t j = 0; j < m_from.size(); ++j) {
            if (m_from[j].empty()) continue;
            stateOf[j] = StateOf(m_from[j]);
            ++m_groupBegin[stateOf[j] + 1];
        }
        for (std::size_t s = 0; s + 1 < m_groupBegin.size(); ++s) m_groupBegin[s + 1] += m_groupBegin[s];
        m_groupPairs.resize(m_groupBegin.back());
        std::vector<std::uint32_t> fill(m_groupBegin.begin(), m_groupBegin.end() - 1);
        for (std::size_t j = 0; j < m_from.size(); ++j)
            if (!m_from[j].empty()) m_groupPairs[fill[stateOf[j]]++] = static_cast<std::uint32_t>(j);
    }

    // Failure links (the longest proper suffix that is a state) and output
    // links (the nearest state on that chain, itself included, that ends a
    // term), breadth first so that a state's shallower failure target is done
    // before it.
    void LinkFailures() {
        m_fail.assign(m_trie.StateCount(), 0);
        m_output.assign(m_trie.StateCount(), 0);
        std::vector<std::uint32_t> queue;
        queue.reserve(m_trie.StateCount());
        auto endsTerm = [&](std::uint32_t s) { return m_groupBegin[s + 1] > m_groupBegin[s]; };
        m_trie.ForEachChild(0, [&](char16_t, std::uint32_t t) {
            m_output[t] = endsTerm(t) ? t : 0;
            queue.push_back(t);
        });
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const std::uint32_t s = queue[i];
            m_trie.ForEachChild(s, [&](char16_t c, std::uint32_t t) {
                m_fail[t] = Next(m_fail[s], c);
                m_output[t] = endsTerm(t) ? t : m_output[m_fail[t]];
                queue.push_back(t);
            });
        }
    }

    TermList m_from, m_to;
    std::vector<std::uint8_t> m_changes;  // per pair: its source term is not empty and differs from its target
    TermTrie m_trie;
    std::vector<std::uint32_t> m_groupBegin;  // per state + 1, into m_groupPairs
    std::vector<std::uint32_t> m_groupPairs;
    std::vector<std::uint32_t> m_fail, m_output;
    std::vector<std::uint32_t> m_seen;  // per state: the stamp of the last text it was found in
    std::uint32_t m_stamp = 0;
};

// The greatest pair k of `group` with above < k < below, other than `skip`,
// that changes text: taken into `found` when greater (`any` says whether
// there is one yet). The group is ascending, so the search starts below
// `below` and stops at the first that fits.
constexpr std::size_t kNoPair = SIZE_MAX;
void GreatestChanging(const DirectionView& view, PairGroup group, std::size_t above, std::size_t below,
                      std::size_t skip, std::size_t& found, bool& any) {
    auto it = std::lower_bound(group.begin(), group.end(), below,
                               [](std::uint32_t k, std::size_t limit) { return k < limit; });
    while (it != group.begin()) {
        const std::size_t k = *--it;
        if (above != kNoPair && k <= above) return;
        if (k == skip || !view.Changes(k)) continue;
        if (!any || k > found) found = k;
        any = true;
        return;
    }
}

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

DirectionFindings CheckDirection(const std::vector<CheckedPair>& pairs, ReplaceDirection direction,
                                 const std::atomic<bool>* stop) {
    DirectionFindings findings;
    findings.direction = direction;
    if (Stopped(stop)) return findings;
    DirectionView view(pairs, direction);

    // A term listed more than once with different counterparts. (No
    // structured binding: clang's lambdas cannot capture one.)
    view.ForEachGroup([&](PairGroup group) {
        if (group.size() < 2) return;
        const bool differ = std::any_of(group.begin(), group.end(),
                                        [&](std::size_t j) { return view.To(j) != view.To(group.front()); });
        if (differ) findings.duplicates.push_back({std::vector<std::size_t>(group.begin(), group.end())});
    });
    std::sort(findings.duplicates.begin(), findings.duplicates.end(),
              [](const DuplicateTerm& a, const DuplicateTerm& b) { return a.pairs.front() < b.pairs.front(); });

    for (std::size_t j = 0; j < view.size() && !Stopped(stop); ++j) {
        if (view.From(j).empty()) continue;
        if (!view.Changes(j)) {
            // Meant to protect its phrase, but in the classic order any pair
            // whose term lies inside the phrase still rewrites it.
            std::size_t by = 0;
            bool rewritten = false;
            view.ForEachTermIn(view.To(j), [&](std::size_t, PairGroup group) {
                GreatestChanging(view, group, kNoPair, kNoPair, j, by, rewritten);
            });
            findings.unchanged.push_back({j, rewritten, by});
            continue;
        }
        // Which pair applied after this one (a lower index) first finds its
        // source term in this pair's result?
        std::size_t then = 0;
        bool chained = false;
        view.ForEachTermIn(view.To(j), [&](std::size_t, PairGroup group) {
            GreatestChanging(view, group, kNoPair, j, kNoPair, then, chained);
        });
        if (chained) findings.chains.push_back({j, then});

        // Which pair applied before this one (a higher index), with a shorter
        // term, destroys this pair's source term first?
        std::size_t by = 0;
        bool destroyed = false;
        const std::size_t length = view.From(j).size();
        view.ForEachTermIn(view.From(j), [&](std::size_t termLength, PairGroup group) {
            if (termLength < length) GreatestChanging(view, group, j, kNoPair, kNoPair, by, destroyed);
        });
        if (destroyed) findings.unreachable.push_back({j, by});
    }
    // The pairs whose protection the classic order defeats first: a real
    // dictionary holds thousands of harmless X;X lines.
    std::stable_partition(findings.unchanged.begin(), findings.unchanged.end(),
                          [](const UnchangedPair& u) { return u.rewritten; });
    return findings;
}

}  // namespace

bool DictionaryCheckReport::Clean() const {
    auto clean = [](const DirectionFindings& d) {
        return d.duplicates.empty() && d.chains.empty() && d.unreachable.empty() && d.unchanged.empty();
    };
    return opened && !readFailed && !stopped && ignored.empty() && emptyTerms.empty() &&
           clean(simplifiedToTraditional) && clean(traditionalToSimplified);
}

DictionaryCheckReport CheckDictionary(CStdioFileEx& file, const std::atomic<bool>* stop) {
    DictionaryCheckReport report;
    report.opened = true;
    DictionaryLineReader reader;
    std::u16string line;
    while (!Stopped(stop) && file.ReadString(line)) {
        ++report.lines;
        const DictionaryLine kind = reader.Classify(line);
        switch (kind.kind) {
            case DictionaryLineKind::Pair: {
                CheckedPair pair{report.lines, line.substr(0, kind.firstLength), line.substr(kind.secondStart)};
                if (pair.first.empty() || pair.second.empty()) report.emptyTerms.push_back(report.pairs.size());
                report.pairs.push_back(std::move(pair));
                break;
            }
            case DictionaryLineKind::Blank:
                ++report.blankLines;
                break;
            default:
                // Enough of the line to find it; a huge line is not copied whole.
                report.ignored.push_back({report.lines, kind.kind, line.substr(0, kShownLineUnits)});
        }
    }
    report.readFailed = file.Failed();
    report.simplifiedToTraditional = CheckDirection(report.pairs, ReplaceDirection::SimplifiedToTraditional, stop);
    report.traditionalToSimplified = CheckDirection(report.pairs, ReplaceDirection::TraditionalToSimplified, stop);
    report.stopped = Stopped(stop);
    return report;
}

DictionaryCheckReport CheckDictionaryFile(const std::u16string& path, const std::atomic<bool>* stop) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead)) return {};
    return CheckDictionary(file, stop);
}
