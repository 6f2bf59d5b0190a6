// The dictionary replacement against the plain algorithm (one scan of the
// whole text per pair, the last pair first): identical output for any pairs
// and text, with short runs rescanned and with every run indexed. The
// longest-match replacement against its plain form (every pair tried at every
// position), both directions. The input holds pair lines ("old<TAB>new") up
// to a NUL byte, then the text, over a small alphabet so that terms overlap,
// nest and occur. The same replacer then converts a second text, as a job
// converts many files with one replacer. A replacer whose terms hold no line
// end converts a text a line at a time as it converts the whole.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "reference/LongestMatchPlain.h"
#include "reference/ReplaceAllPairsPlain.h"
#include "reference/ReplacerProbe.h"
#include "vocab/Dictionary.h"
#include "vocab/LongestMatch.h"
#include "vocab/TermReplace.h"

namespace {

// The text can grow with every pair ("a" -> "aa" doubles it); a case whose
// plain result would exceed this is not compared.
constexpr std::size_t kMaxUnits = 1 << 20;

// The plain algorithm, stopped when the text grows past the bound.
bool PlainBounded(std::u16string& text, const TermList& olds, const TermList& news) {
    for (std::size_t j = olds.size(); j-- > 0;) {
        Replace(text, olds[j], news[j]);
        if (text.size() > kMaxUnits) return false;
    }
    return true;
}

// The text converted a line at a time, as a job converts a file in pieces of
// whole lines; the same as the whole text at once when the replacer keeps lines.
std::u16string ByLines(TermReplacer& replacer, std::u16string_view text) {
    std::u16string out;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lineFeed = text.find(u'\n', start);
        const std::size_t end = lineFeed == std::u16string_view::npos ? text.size() : lineFeed + 1;
        replacer.AppendApplied(text.substr(start, end - start), out);
        start = end;
    }
    return out;
}

void Compare(VocabularyReplacer& replacer, const std::u16string& text, const TermList& olds, const TermList& news) {
    std::u16string expected = text;
    if (!PlainBounded(expected, olds, news)) return;
    std::u16string viaPlain = text;
    ReplaceAllPairsPlain(viaPlain, olds, news);
    FUZZ_CHECK(viaPlain == expected, "ReplaceAllPairsPlain is not the pairs applied in turn");
    // A text the pairs would grow past TermReplacer::GrowthRoom is refused,
    // naming a pair that lengthens its term; any other text comes out as the
    // plain one.
    try {
        FUZZ_CHECK(replacer.Apply(text) == expected, "the fast replacement differs from the plain one");
        if (replacer.KeepsLines())
            FUZZ_CHECK(ByLines(replacer, text) == expected, "the replacement a line at a time differs from the whole");
    } catch (const RunawayReplacement& runaway) {
        FUZZ_CHECK(runaway.NewTerm().size() > runaway.OldTerm().size(), "a refusal names a pair that does not grow");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view pairBytes = fuzz::TakeUntil(rest, '\0');
    const std::string_view textBytes = fuzz::TakeUntil(rest, '\0');

    Dictionary dict;
    for (const std::u16string& line : fuzz::SplitLines(fuzz::Widen(pairBytes))) {
        const std::size_t tab = line.find(u'\t');
        if (tab == std::u16string::npos) continue;
        dict.m_arrSimplified.push_back(std::u16string_view(line).substr(0, tab));
        dict.m_arrTraditional.push_back(std::u16string_view(line).substr(tab + 1));
    }
    if (dict.size() > 64) return 0;
    const std::u16string text = fuzz::Widen(textBytes);
    const std::u16string second = fuzz::Widen(rest);

    VocabularyReplacer s2t(dict, ReplaceDirection::SimplifiedToTraditional);
    Compare(s2t, text, dict.m_arrSimplified, dict.m_arrTraditional);
    Compare(s2t, second, dict.m_arrSimplified, dict.m_arrTraditional);
    Compare(s2t, text, dict.m_arrSimplified, dict.m_arrTraditional);  // a text seen before

    VocabularyReplacer t2s(dict, ReplaceDirection::TraditionalToSimplified);
    Compare(t2s, text, dict.m_arrTraditional, dict.m_arrSimplified);

    // Every run through the indexed form that long runs take.
    VocabularyReplacer indexed(dict, ReplaceDirection::SimplifiedToTraditional);
    ReplacerProbe::SetLongRunUnits(indexed, 0);
    Compare(indexed, text, dict.m_arrSimplified, dict.m_arrTraditional);
    Compare(indexed, second, dict.m_arrSimplified, dict.m_arrTraditional);

    for (const ReplaceDirection direction :
         {ReplaceDirection::SimplifiedToTraditional, ReplaceDirection::TraditionalToSimplified}) {
        const bool forwards = direction == ReplaceDirection::SimplifiedToTraditional;
        LongestMatchReplacer longest(dict, direction);
        for (const std::u16string* t : {&text, &second}) {
            const std::u16string expected =
                LongestMatchPlain(*t, forwards ? dict.m_arrSimplified : dict.m_arrTraditional,
                                  forwards ? dict.m_arrTraditional : dict.m_arrSimplified);
            FUZZ_CHECK(longest.Apply(*t) == expected, "the longest match differs from its plain form");
            if (longest.KeepsLines())
                FUZZ_CHECK(ByLines(longest, *t) == expected,
                           "the longest match a line at a time differs from the whole");
        }
    }
    return 0;
}
