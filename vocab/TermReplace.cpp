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

    // A term replaced by one as long is written over it where it stands: a
    // pair that occurs all over a long line costs one pass without copies.
    if (newTerm.size() == oldTerm.size()) {
        std::size_t count = 0;
        if (oldTerm.size() == 1) {
            const char16_t from = oldTerm[0], to = newTerm[0];
            for (std::size_t i = pos; i < text.size(); ++i)
                if (text[i] == from) {
                    text[i] = to;
                    ++count;
                }
            return count;
        }
        for (; pos != std::u16string::npos; pos = text.find(oldTerm, pos + oldTerm.size())) {
            text.replace(pos, newTerm.size(), newTerm);
            ++count;
        }
        return count;
    }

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

}  // namespace

VocabularyReplacer::VocabularyReplacer(const TermList& oldTerms, const TermList& newTerms) {
    // A pair needs both terms: an unmatched tail of the longer list is no pair.
    auto block = std::make_shared<const AutomatonBlock>(BuildAutomatonImage(oldTerms, newTerms, AutomatonKey{}));
    AutomatonView view;
    ReadAutomatonImage(reinterpret_cast<const std::byte*>(block->data()), block->size() * 8, AutomatonKey{}, view);
    Attach(std::move(block), view);
}

VocabularyReplacer::VocabularyReplacer(const Dictionary& dict, ReplaceDirection direction) {
    const bool s2t = direction == ReplaceDirection::SimplifiedToTraditional;
    auto block = std::make_shared<const AutomatonBlock>(
        BuildAutomatonImage(s2t ? dict.m_arrSimplified : dict.m_arrTraditional,
                            s2t ? dict.m_arrTraditional : dict.m_arrSimplified, AutomatonKey{}));
    AutomatonView view;
    ReadAutomatonImage(reinterpret_cast<const std::byte*>(block->data()), block->size() * 8, AutomatonKey{}, view);
    Attach(std::move(block), view);
}

VocabularyReplacer::VocabularyReplacer(std::shared_ptr<const void> owner, const AutomatonView& view) {
    Attach(std::move(owner), view);
}

void VocabularyReplacer::Attach(std::shared_ptr<const void> owner, const AutomatonView& view) {
    m_block = std::move(owner);
    m_old = TermColumn(view.terms, 0);
    m_new = TermColumn(view.terms, 1);
    m_termUnits = view.termUnits;
    m_rootNext = view.rootNext;
    m_edgeBegin = view.edgeBegin;
    m_edgeEnd = view.edgeBegin.subspan(1);
    m_edgeChar = view.edgeChar;
    m_edgeTarget = view.edgeTarget;
    m_fail = view.fail;
    m_outputLink = view.outputLink;
    m_pairsBegin = view.pairsBegin;
    m_pairsEnd = view.pairsBegin.subspan(1);
    m_pairs = view.pairs;
    m_longestTerm = view.longestTerm;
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

void VocabularyReplacer::ApplyToRun(std::u16string_view run, std::u16string& out, ReplacementCounts* counts,
                                    std::size_t allowance) {
    const bool cacheable = m_cacheEnabled && run.size() <= kCacheRunMax;
    if (cacheable) {
        auto hit = m_cache.find(run);
        // A result longer than this run may take is made again, to name the pair.
        if (hit != m_cache.end() && hit->second.result.size() <= allowance) {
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
    std::u16string current(run);
    std::vector<FiredPair> fired;
    std::int64_t bound = static_cast<std::int64_t>(m_old.size());
    bool indexed = true;  // a long run takes the indexed form for the next pair
    bool indexFits = true;
    while (bound > 0) {
        if (indexed && indexFits && current.size() > m_longRunUnits) {
            const LongRunEnd end = ApplyToLongRun(current, bound, fired, allowance);
            if (end == LongRunEnd::Finished) break;
            indexFits = end != LongRunEnd::IndexTooLarge;
        }
        const std::int64_t j = LastFiringPair(current, bound);
        if (j < 0) break;
        const std::size_t times =
            Replace(current, m_old[static_cast<std::size_t>(j)], m_new[static_cast<std::size_t>(j)]);
        fired.emplace_back(static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(times));
        if (current.size() > allowance)
            throw RunawayReplacement(m_old[static_cast<std::size_t>(j)], m_new[static_cast<std::size_t>(j)]);
        bound = j;
        // A pair that occurred all over the run: the next one likely does too.
        indexed = times * kDenseShare < current.size();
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
        m_cache.insert_or_assign(std::u16string(run), CachedRun{std::move(current), std::move(fired)});
    }
}

void VocabularyReplacer::AppendApplied(std::u16string_view text, std::u16string& out, ReplacementCounts* counts) {
    // The whole text's growth is held to the bound: each run may grow by
    // what the runs before it left of the room. A run that does not grow
    // always fits, so the pair named in a refusal is one that lengthens.
    const std::size_t outStart = out.size();
    const std::size_t room = GrowthRoom(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::size_t start = i;
        if (IsSeparator(text[i])) {
            while (i < n && IsSeparator(text[i])) ++i;
            out.append(text.substr(start, i - start));
        } else {
            while (i < n && !IsSeparator(text[i])) ++i;
            const std::size_t written = out.size() - outStart;
            const std::size_t grown = written > start ? written - start : 0;
            ApplyToRun(text.substr(start, i - start), out, counts, i - start + (grown < room ? room - grown : 0));
        }
    }
}
