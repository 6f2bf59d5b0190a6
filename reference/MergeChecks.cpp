/*
 * Replays the trace against the output: each D line's fate says how many output lines it must take
 * and what they must hold, and the checker reads the output in step, stopping at the first rule
 * broken. Only the first min(S, T) source lines count. Carried lines must ascend and be used once,
 * while moved ones may point anywhere. Deletions cannot be seen line by line, so their count is
 * taken from the trace and only bounded at the end.
 */
#include "reference/MergeChecks.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "merge/LineKey.h"
#include "reference/MergeLinesPlain.h"

// The lines are checked as UTF-16 text, keys trimmed as text.
std::string AlignedMergeFault(const LineList& sourceLines, const LineList& translationLines, const LineList& diffLines,
                              const LineList& outLines, const MergeTrace& trace) {
    const std::vector<std::u16string> S = LineTexts(sourceLines), T = LineTexts(translationLines),
                                      D = LineTexts(diffLines), out = LineTexts(outLines);
    const std::size_t n = std::min(S.size(), T.size());
    // Every later step indexes `fate` and `source` by D line, so both must match D in length.
    if (trace.fate.size() != D.size() || trace.source.size() != D.size()) return "not one fate per D line";
    std::set<std::u16string_view> sourceKeys;
    // Keys of source lines without a translation are left out.
    for (std::size_t k = 0; k < n; ++k) sourceKeys.insert(LineKey(S[k]));

    MergeCounts counts;
    std::set<std::size_t> used;  // source lines kept or replaced
    std::size_t lastCarried = 0, p = 0;
    bool anyCarried = false;
    // Past the end of the output it yields a fixed sentinel rather than reading further, so a
    // short output shows up as a mismatch.
    auto next = [&]() -> std::u16string_view { return p < out.size() ? out[p++] : std::u16string_view(u"\u0000end"); };
    for (std::size_t j = 0; j < D.size(); ++j) {
        const std::size_t src = trace.source[j];
        const bool inSource = sourceKeys.count(LineKey(D[j])) > 0;
        const std::string at = " at D line " + std::to_string(j);
        switch (trace.fate[j]) {
            case LineFate::Carried:
            case LineFate::Moved:
                if (src >= n) return "no source line" + at;
                if (LineKey(S[src]) != LineKey(D[j])) return "a translation of another key" + at;
                // Equal keys alone are not enough: a ready translation needs the full line, white
                // space included, to be unchanged.
                if (S[src] != D[j]) return "a translation handed over for a line that changed" + at;
                if (next() != T[src]) return "not the translation of its source line" + at;
                if (trace.fate[j] == LineFate::Carried) {
                    ++counts.carried;
                    // Only carried lines must strictly ascend and stay unique; a moved line may
                    // reuse or go back to any source line.
                    if (anyCarried && src <= lastCarried) return "aligned source lines out of order" + at;
                    anyCarried = true;
                    lastCarried = src;
                    if (!used.insert(src).second) return "a source line used twice" + at;
                } else {
                    ++counts.moved;
                }
                break;
            case LineFate::Changed:
                if (src >= n) return "no source line" + at;
                // A line whose key S has is suggested only the translation of
                // a line with that key (its white space around it changed).
                if (inSource && (LineKey(S[src]) != LineKey(D[j]) || S[src] == D[j]))
                    return "a line of the source written untranslated" + at;
                if (next() != SupersededLinePlain(T[src])) return "not the superseded line" + at;
                // A changed line takes two output lines: the superseded translation first, then
                // the D line itself.
                if (next() != D[j]) return "not the D line after its superseded line" + at;
                ++counts.changed;
                break;
            case LineFate::New:
                if (src != kNoSource) return "a new line with a source line" + at;
                if (inSource) return "a line of the source written untranslated" + at;
                if (next() != D[j]) return "not the D line" + at;
                ++counts.added;
                break;
        }
    }
    // Any output left after the last D line is surplus.
    if (p != out.size()) return "output lines beyond D's";
    counts.deleted = trace.counts.deleted;
    if (!(counts == trace.counts)) return "counts that disagree with the fates";
    // Source lines not carried are the most that can be deleted: with n = 5 and 3 carried, at most
    // 2.
    if (counts.deleted > n - used.size()) return "more deleted lines than source lines left";
    return {};
}
