#include "vocab/DictionaryCheck.h"

#include <algorithm>
#include <unordered_map>

#include "textfile/StdioFileEx.h"
#include "vocab/TermTrie.h"

namespace {

constexpr std::size_t kShownLineUnits = 200;

// One direction's view of the pairs: its source and target columns, a trie
// over the source terms, and for each distinct source term every pair that
// has it (ascending).
class DirectionView {
public:
    DirectionView(const std::vector<CheckedPair>& pairs, ReplaceDirection direction)
        : m_from(Column(pairs, direction == ReplaceDirection::SimplifiedToTraditional)),
          m_to(Column(pairs, direction != ReplaceDirection::SimplifiedToTraditional)),
          m_trie(m_from) {
        for (std::size_t j = 0; j < m_from.size(); ++j)
            if (!m_from[j].empty()) m_pairsOfTerm[m_trie.TermAt(StateOf(m_from[j]))].push_back(j);
    }

    std::u16string_view From(std::size_t j) const { return m_from[j]; }
    std::u16string_view To(std::size_t j) const { return m_to[j]; }
    std::size_t size() const { return m_from.size(); }
    bool Changes(std::size_t j) const { return !m_from[j].empty() && m_from[j] != m_to[j]; }

    // Calls each(start, length, pairsOfThatTerm) for every occurrence of a
    // source term inside `text`.
    template <typename Each>
    void ForEachTermIn(std::u16string_view text, Each&& each) const {
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::uint32_t state = 0;
            for (std::size_t k = i; k < text.size(); ++k) {
                state = m_trie.Child(state, text[k]);
                if (state == 0) break;
                const std::uint32_t term = m_trie.TermAt(state);
                if (term != TermTrie::kNoTerm) each(i, k + 1 - i, m_pairsOfTerm.at(term));
            }
        }
    }

    const std::unordered_map<std::uint32_t, std::vector<std::size_t>>& Groups() const { return m_pairsOfTerm; }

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

    TermList m_from, m_to;
    TermTrie m_trie;
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> m_pairsOfTerm;
};

// The greatest pair of `group` that changes text and passes `keep`, or none.
template <typename Keep>
bool GreatestChanging(const DirectionView& view, const std::vector<std::size_t>& group, Keep&& keep, std::size_t& found,
                      bool& any) {
    for (auto it = group.rbegin(); it != group.rend(); ++it) {
        if (!keep(*it) || !view.Changes(*it)) continue;
        if (!any || *it > found) found = *it;
        any = true;
        return true;
    }
    return false;
}

DirectionFindings CheckDirection(const std::vector<CheckedPair>& pairs, ReplaceDirection direction) {
    DirectionFindings findings;
    findings.direction = direction;
    const DirectionView view(pairs, direction);

    // A term listed more than once with different counterparts. (No
    // structured binding: clang's lambdas cannot capture one.)
    for (const auto& entry : view.Groups()) {
        const std::vector<std::size_t>& group = entry.second;
        if (group.size() < 2) continue;
        const bool differ = std::any_of(group.begin(), group.end(),
                                        [&](std::size_t j) { return view.To(j) != view.To(group.front()); });
        if (differ) findings.duplicates.push_back({group});
    }
    std::sort(findings.duplicates.begin(), findings.duplicates.end(),
              [](const DuplicateTerm& a, const DuplicateTerm& b) { return a.pairs.front() < b.pairs.front(); });

    for (std::size_t j = 0; j < view.size(); ++j) {
        if (view.From(j).empty()) continue;
        if (!view.Changes(j)) {
            // Meant to protect its phrase, but in the classic order any pair
            // whose term lies inside the phrase still rewrites it.
            std::size_t by = 0;
            bool rewritten = false;
            view.ForEachTermIn(view.To(j), [&](std::size_t, std::size_t, const std::vector<std::size_t>& group) {
                GreatestChanging(
                    view, group, [&](std::size_t k) { return k != j; }, by, rewritten);
            });
            findings.unchanged.push_back({j, rewritten, by});
            continue;
        }
        // Which pair applied after this one (a lower index) first finds its
        // source term in this pair's result?
        std::size_t then = 0;
        bool chained = false;
        view.ForEachTermIn(view.To(j), [&](std::size_t, std::size_t, const std::vector<std::size_t>& group) {
            GreatestChanging(
                view, group, [&](std::size_t k) { return k < j; }, then, chained);
        });
        if (chained) findings.chains.push_back({j, then});

        // Which pair applied before this one (a higher index), with a shorter
        // term, destroys this pair's source term first?
        std::size_t by = 0;
        bool destroyed = false;
        const std::size_t length = view.From(j).size();
        view.ForEachTermIn(view.From(j),
                           [&](std::size_t, std::size_t termLength, const std::vector<std::size_t>& group) {
                               if (termLength < length)
                                   GreatestChanging(
                                       view, group, [&](std::size_t k) { return k > j; }, by, destroyed);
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
    return opened && !readFailed && ignored.empty() && emptyTerms.empty() && clean(simplifiedToTraditional) &&
           clean(traditionalToSimplified);
}

DictionaryCheckReport CheckDictionary(CStdioFileEx& file) {
    DictionaryCheckReport report;
    report.opened = true;
    DictionaryLineReader reader;
    std::u16string line;
    while (file.ReadString(line)) {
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
    report.simplifiedToTraditional = CheckDirection(report.pairs, ReplaceDirection::SimplifiedToTraditional);
    report.traditionalToSimplified = CheckDirection(report.pairs, ReplaceDirection::TraditionalToSimplified);
    return report;
}

DictionaryCheckReport CheckDictionaryFile(const std::u16string& path) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead)) return {};
    return CheckDictionary(file);
}
