#pragma once
// Term replacement in a text, and the whole-dictionary replacement built on it.
//
// The rule of one replacement (Replace): exact UTF-16 code units, occurrences
// found left to right without overlap, the scan resuming right after the
// inserted term (inserted text is never scanned again within the call); an
// empty old term changes nothing.
//
// The dictionary is applied pair by pair from the last pair to the first, each
// pair working on the result of the ones before it (so a later pair can turn
// what an earlier one inserted into something else). The reference
// ReplaceAllPairsPlain (reference/) does exactly that, one scan of the whole
// text per pair; VocabularyReplacer gives the identical result far faster on
// large dictionaries.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vocab/AutomatonImage.h"
#include "vocab/TermList.h"
#include "vocab/TermReplacer.h"

struct Dictionary;

// Replaces every occurrence of `oldTerm` in `text` by `newTerm`; returns the
// number of occurrences.
std::size_t Replace(std::u16string& text, std::u16string_view oldTerm, std::u16string_view newTerm);

class VocabularyReplacer final : public TermReplacer {
public:
    // The pairs as they apply: `oldTerms[j]` is replaced by `newTerms[j]`,
    // the last pair first. Lists of unequal lengths give as many pairs as the
    // shorter one holds.
    VocabularyReplacer(const TermList& oldTerms, const TermList& newTerms);
    VocabularyReplacer(const Dictionary& dict, ReplaceDirection direction);
    // Reads a checked automaton (ReadAutomatonImage) in place; `owner` keeps
    // its bytes (a block built in memory, or read from the cache file).
    VocabularyReplacer(std::shared_ptr<const void> owner, const AutomatonView& view);

    // The text after every pair has been applied (identical to
    // ReplaceAllPairsPlain on the same text), appended to `out`.
    void AppendApplied(std::u16string_view text, std::u16string& out, ReplacementCounts* counts = nullptr) override;
    // CR and LF are separators (see IsSeparator).
    bool KeepsLines() const override { return IsSeparator(u'\r') && IsSeparator(u'\n'); }

private:
    // Measurements turn the run cache off (reference/ReplacerProbe.h) to see
    // the cost of texts that do not repeat themselves; the programs never do.
    friend struct ReplacerProbe;

    // A pair that fired in a run, and how often.
    using FiredPair = std::pair<std::uint32_t, std::uint32_t>;

    // Why splitting is sound: a code unit that occurs in no term (old or new)
    // of a pair that can fire is a separator. No occurrence of an old term can
    // span one, and no replacement can create or remove one, so the stretches
    // between separators ("runs") are replaced independently of each other and
    // of the separators, and equal runs give equal results.
    bool IsSeparator(char16_t c) const { return !m_termUnits[c]; }

    // The run after every pair has been applied, appended to `out`; a result
    // longer than `allowance` throws RunawayReplacement. With `counts`, the
    // pairs that fired in the run are counted there.
    //
    // Pair after pair, the run is a string: the next pair to fire is found by
    // a scan, and replaced by Replace. That costs a pass over the run per
    // pair, fine for short runs and for pairs that occur all over the run;
    // a long run goes to the indexed form (ApplyToLongRun) for the pairs
    // that occur here and there, and comes back for those that occur
    // everywhere.
    void ApplyToRun(std::u16string_view run, std::u16string& out, ReplacementCounts* counts, std::size_t allowance);
    // How ApplyToLongRun ended: every pair applied; at a pair that occurs all
    // over the run (not applied yet: `bound` is one above it); or with an
    // index too large (nested terms put many occurrences on every unit), the
    // pairs from `bound` on still to apply.
    enum class LongRunEnd { Finished, DensePair, IndexTooLarge };
    // The pairs below `bound` applied to a long run, in place. Rescanning the
    // whole run after each pair that fires costs (pairs fired) x (run length);
    // this keeps the run as a linked list with every occurrence of every term
    // indexed, and after each replacement rescans only the few units around
    // it. Time: the run's length plus, for each occurrence replaced, the
    // longest term's length plus the inserted term's (times the logarithm of
    // the pairs waiting); the result is the same as pair after pair.
    // Each pair that fires is added to `fired` with its number of occurrences;
    // `bound` is lowered to the last pair applied.
    LongRunEnd ApplyToLongRun(std::u16string& run, std::int64_t& bound, std::vector<FiredPair>& fired,
                              std::size_t allowance) const;
    // The greatest pair index below `bound` whose old term ends at automaton
    // state `state`, or -1.
    std::int64_t GreatestPairBelow(std::uint32_t state, std::int64_t bound) const;
    // The greatest pair index below `bound` whose old term occurs in `text`,
    // or -1 when none does.
    std::int64_t LastFiringPair(std::u16string_view text, std::int64_t bound) const;

    void Attach(std::shared_ptr<const void> owner, const AutomatonView& view);
    std::uint32_t Child(std::uint32_t state, char16_t c) const;

    // Everything below points into one block (AutomatonImage.h), which
    // m_block keeps: built for this replacer, or read from the cache.
    std::shared_ptr<const void> m_block;
    TermColumn m_old;
    TermColumn m_new;
    UnitSet m_termUnits;
    std::span<const std::uint32_t> m_rootNext;
    std::span<const std::uint32_t> m_edgeBegin;
    std::span<const std::uint32_t> m_edgeEnd;  // m_edgeBegin shifted by one state
    std::span<const char16_t> m_edgeChar;
    std::span<const std::uint32_t> m_edgeTarget;
    std::span<const std::uint32_t> m_fail;
    std::span<const std::uint32_t> m_outputLink;
    std::span<const std::uint32_t> m_pairsBegin;
    std::span<const std::uint32_t> m_pairsEnd;  // m_pairsBegin shifted by one state
    std::span<const std::uint32_t> m_pairs;
    std::size_t m_longestTerm = 0;  // of the pairs that can fire

    // Runs longer than this go to ApplyToLongRun (ReplacerProbe lowers it to
    // check that path on small texts).
    std::size_t m_longRunUnits = 1024;
    // A pair with at least one occurrence per this many units of a run is
    // dense: replacing it through the index costs more than one pass over
    // the run, and the next pair likely is dense too.
    static constexpr std::size_t kDenseShare = 8;
    // A long run shorter than this stays in the indexed form even for a pair
    // that occurs everywhere (ReplacerProbe lowers it to check the switch).
    std::size_t m_switchUnits = 4096;

    // Results of runs already seen in this job (a dictionary text repeats its
    // words); bounded so a huge text cannot grow it without limit.
    struct RunHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
    };
    // A run's result keeps the pairs that fired in it, so a repeated run is
    // counted as the first one was.
    struct CachedRun {
        std::u16string result;
        std::vector<FiredPair> fired;
    };
    std::unordered_map<std::u16string, CachedRun, RunHash, std::equal_to<>> m_cache;
    std::size_t m_cacheUnits = 0;
    bool m_cacheEnabled = true;
};
