#include "vocab/TermReplace.h"

#include <algorithm>
#include <queue>
#include <tuple>
#include <utility>

#include "vocab/Dictionary.h"

std::size_t Replace(std::u16string& text, std::u16string_view oldTerm, std::u16string_view newTerm) {
    if (oldTerm.empty()) return 0;
    std::size_t pos = text.find(oldTerm);
    if (pos == std::u16string::npos) return 0;

    // Built into a second string so that many replacements cost one pass.
    std::u16string out;
    out.reserve(newTerm.size() > oldTerm.size() ? text.size() + text.size() / 4 : text.size());
    std::size_t start = 0;
    std::size_t count = 0;
    while (pos != std::u16string::npos) {
        out.append(text, start, pos - start);
        out.append(newTerm);
        start = pos + oldTerm.size();
        ++count;
        pos = text.find(oldTerm, start);
    }
    out.append(text, start, std::u16string::npos);
    text.swap(out);
    return count;
}

namespace {

// Above these sizes the cache is emptied and starts again; long runs are not
// cached at all (they rarely repeat, and would crowd out the short ones).
constexpr std::size_t kCacheUnitLimit = std::size_t{1} << 24;
constexpr std::size_t kCacheRunMax = 256;

// A pair changes a text only when its old term is non-empty and differs from
// its new term.
bool CanChangeText(const std::u16string& oldTerm, const std::u16string& newTerm) {
    return !oldTerm.empty() && oldTerm != newTerm;
}

}  // namespace

VocabularyReplacer::VocabularyReplacer(std::vector<std::u16string> oldTerms, std::vector<std::u16string> newTerms)
    : m_old(std::move(oldTerms)), m_new(std::move(newTerms)) {
    // A pair needs both terms: an unmatched tail of the longer list is no pair.
    const std::size_t pairs = std::min(m_old.size(), m_new.size());
    m_old.resize(pairs);
    m_new.resize(pairs);
    BuildAutomaton();
}

VocabularyReplacer::VocabularyReplacer(const Dictionary& dict, ReplaceDirection direction)
    : VocabularyReplacer(
          direction == ReplaceDirection::SimplifiedToTraditional ? dict.m_arrSimplified : dict.m_arrTraditional,
          direction == ReplaceDirection::SimplifiedToTraditional ? dict.m_arrTraditional : dict.m_arrSimplified) {}

void VocabularyReplacer::BuildAutomaton() {
    // The trie, with edges in a hash map while it grows.
    std::unordered_map<std::uint64_t, std::uint32_t> edges;
    std::vector<std::vector<std::uint32_t>> pairsOf(1);
    std::uint32_t stateCount = 1;
    for (std::size_t j = 0; j < m_old.size(); ++j) {
        if (!CanChangeText(m_old[j], m_new[j])) continue;
        m_longestTerm = std::max(m_longestTerm, m_old[j].size());
        for (char16_t c : m_old[j]) m_termUnits.set(c);
        for (char16_t c : m_new[j]) m_termUnits.set(c);
        std::uint32_t state = 0;
        for (char16_t c : m_old[j]) {
            auto [it, inserted] = edges.try_emplace((std::uint64_t{state} << 16) | c, stateCount);
            if (inserted) {
                ++stateCount;
                pairsOf.emplace_back();
            }
            state = it->second;
        }
        pairsOf[state].push_back(static_cast<std::uint32_t>(j));  // ascending: j grows
    }

    // Flatten the edges: the root's into a full table, the others sorted by (state, unit).
    m_rootNext.assign(65536, 0);
    std::vector<std::tuple<std::uint32_t, char16_t, std::uint32_t>> list;
    list.reserve(edges.size());
    for (const auto& [key, target] : edges) {
        auto state = static_cast<std::uint32_t>(key >> 16);
        auto c = static_cast<char16_t>(key & 0xFFFF);
        if (state == 0)
            m_rootNext[c] = target;
        else
            list.emplace_back(state, c, target);
    }
    edges.clear();
    std::sort(list.begin(), list.end());
    m_edgeBegin.assign(stateCount, 0);
    m_edgeEnd.assign(stateCount, 0);
    m_edgeChar.resize(list.size());
    m_edgeTarget.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto [state, c, target] = list[i];
        if (i == 0 || std::get<0>(list[i - 1]) != state) m_edgeBegin[state] = static_cast<std::uint32_t>(i);
        m_edgeEnd[state] = static_cast<std::uint32_t>(i + 1);
        m_edgeChar[i] = c;
        m_edgeTarget[i] = target;
    }

    m_pairsBegin.assign(stateCount, 0);
    m_pairsEnd.assign(stateCount, 0);
    for (std::uint32_t s = 0; s < stateCount; ++s) {
        m_pairsBegin[s] = static_cast<std::uint32_t>(m_pairs.size());
        m_pairs.insert(m_pairs.end(), pairsOf[s].begin(), pairsOf[s].end());
        m_pairsEnd[s] = static_cast<std::uint32_t>(m_pairs.size());
    }

    // Failure and output links, breadth first so that a state's failure target
    // (always shallower) is complete before the state itself.
    m_fail.assign(stateCount, 0);
    m_outputLink.assign(stateCount, 0);
    std::queue<std::uint32_t> queue;
    for (std::uint32_t c = 0; c < 65536; ++c) {
        if (std::uint32_t t = m_rootNext[c]) {
            m_outputLink[t] = m_pairsEnd[t] > m_pairsBegin[t] ? t : 0;
            queue.push(t);
        }
    }
    while (!queue.empty()) {
        std::uint32_t s = queue.front();
        queue.pop();
        for (std::uint32_t e = m_edgeBegin[s]; e < m_edgeEnd[s]; ++e) {
            char16_t c = m_edgeChar[e];
            std::uint32_t t = m_edgeTarget[e];
            std::uint32_t f = m_fail[s];
            for (;;) {
                if (std::uint32_t n = Child(f, c)) {
                    m_fail[t] = n;
                    break;
                }
                if (f == 0) break;  // m_fail[t] stays the root
                f = m_fail[f];
            }
            m_outputLink[t] = m_pairsEnd[t] > m_pairsBegin[t] ? t : m_outputLink[m_fail[t]];
            queue.push(t);
        }
    }
}

std::uint32_t VocabularyReplacer::Child(std::uint32_t state, char16_t c) const {
    if (state == 0) return m_rootNext[c];
    std::uint32_t lo = m_edgeBegin[state], hi = m_edgeEnd[state];
    while (lo < hi) {
        std::uint32_t mid = (lo + hi) / 2;
        if (m_edgeChar[mid] < c)
            lo = mid + 1;
        else
            hi = mid;
    }
    return (lo < m_edgeEnd[state] && m_edgeChar[lo] == c) ? m_edgeTarget[lo] : 0;
}

std::int64_t VocabularyReplacer::LastFiringPair(std::u16string_view text, std::int64_t bound) const {
    std::int64_t best = -1;
    std::uint32_t state = 0;
    for (char16_t c : text) {
        for (;;) {
            if (std::uint32_t n = Child(state, c)) {
                state = n;
                break;
            }
            if (state == 0) break;
            state = m_fail[state];
        }
        for (std::uint32_t o = m_outputLink[state]; o != 0; o = m_outputLink[m_fail[o]]) {
            best = std::max(best, GreatestPairBelow(o, bound));
            if (best == bound - 1) return best;  // nothing can come later
        }
    }
    return best;
}

std::int64_t VocabularyReplacer::GreatestPairBelow(std::uint32_t state, std::int64_t bound) const {
    const std::uint32_t* first = m_pairs.data() + m_pairsBegin[state];
    const std::uint32_t* last = m_pairs.data() + m_pairsEnd[state];
    const std::uint32_t* it = std::lower_bound(first, last, static_cast<std::uint64_t>(bound),
                                               [](std::uint32_t a, std::uint64_t b) { return a < b; });
    return it != first ? static_cast<std::int64_t>(*(it - 1)) : -1;
}

void VocabularyReplacer::ApplyToRun(std::u16string_view run, std::u16string& out, ReplacementCounts* counts) {
    const bool cacheable = m_cacheEnabled && run.size() <= kCacheRunMax;
    if (cacheable) {
        auto hit = m_cache.find(run);
        if (hit != m_cache.end()) {
            out += hit->second.result;
            if (counts)
                for (const auto& [pair, times] : hit->second.fired) counts->Add(pair, times);
            return;
        }
    }

    // The pairs apply from the last to the first. A pair whose old term does not
    // occur in the run as it stands at its turn changes nothing, and the run
    // only changes when a pair fires; so it is enough to jump, each time, to the
    // greatest pair below the last one applied whose old term occurs in the
    // current run. Scanning the current run (not the original one) is what lets
    // a pair fire on text that an earlier pair inserted.
    // Each pair that fires costs a scan of the whole run: fine for short runs,
    // while a run that is (or grows) long goes to the indexed form.
    std::u16string current(run);
    std::vector<FiredPair> fired;
    std::int64_t bound = static_cast<std::int64_t>(m_old.size());
    for (std::int64_t j = 0; bound > 0; bound = j) {
        if (current.size() > m_longRunUnits) {
            ApplyToLongRun(current, bound, fired);
            break;
        }
        if ((j = LastFiringPair(current, bound)) < 0) break;
        const std::size_t times =
            Replace(current, m_old[static_cast<std::size_t>(j)], m_new[static_cast<std::size_t>(j)]);
        fired.emplace_back(static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(times));
    }

    out += current;
    if (counts)
        for (const auto& [pair, times] : fired) counts->Add(pair, times);
    if (cacheable) {
        if (m_cacheUnits > kCacheUnitLimit) {
            m_cache.clear();
            m_cacheUnits = 0;
        }
        m_cacheUnits += run.size() + current.size() + fired.size() * (sizeof(FiredPair) / sizeof(char16_t));
        m_cache.emplace(std::u16string(run), CachedRun{std::move(current), std::move(fired)});
    }
}

std::u16string VocabularyReplacer::Apply(std::u16string_view text, ReplacementCounts* counts) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::size_t start = i;
        if (IsSeparator(text[i])) {
            while (i < n && IsSeparator(text[i])) ++i;
            out.append(text.substr(start, i - start));
        } else {
            while (i < n && !IsSeparator(text[i])) ++i;
            ApplyToRun(text.substr(start, i - start), out, counts);
        }
    }
    return out;
}
