// MergeLines, which finds lines through an index, against the plain walk
// that scans for every search: the same output for any three line lists.
// The aligned merge on the same lists: its output is always sound (D's lines
// in order, only translations that T pairs with the line's key), its counts
// agree with what it wrote, and on lists this small its diff is a longest
// common subsequence of the keys (its pairs carried, or suggested where only
// the white space around a line changed).
// The input holds S, T and D separated by NUL bytes, lines split at line
// feeds, over a small alphabet so that keys repeat and differ only by
// surrounding white space.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "merge/LineKey.h"
#include "merge/MergeLines.h"
#include "reference/LcsPlain.h"
#include "reference/MergeChecks.h"
#include "reference/MergeLinesPlain.h"

namespace {

LineList EffectiveLines(std::string_view bytes) {
    LineList lines;
    for (std::u16string& line : fuzz::SplitLines(fuzz::Widen(bytes)))
        if (IsEffectiveLine(line)) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const LineList S = EffectiveLines(fuzz::TakeUntil(rest, '\0'));
    LineList T = EffectiveLines(fuzz::TakeUntil(rest, '\0'));
    const LineList D = EffectiveLines(rest);
    // The command merges only when the counts agree, so most inputs are
    // made to agree; the others try the walk's rule of taking the shorter.
    if (T.size() % 4 != 3) T.resize(S.size(), u"t");

    const LineList fast = MergeLines(S, T, D);
    const LineList plain = MergeLinesPlain(S, T, D);
    FUZZ_CHECK(fast == plain, "the indexed merge differs from the plain walk");

    LineList streamed;
    MergeLines(S, T, D, [&streamed](std::string_view line) { streamed.emplace_back(line); });
    FUZZ_CHECK(streamed == fast, "the streamed merge differs");

    MergeTrace trace;
    trace.perLine = true;
    LineList aligned;
    MergeLinesAligned(
        S, T, D, [&aligned](std::string_view line) { aligned.emplace_back(line); }, &trace);
    const std::string fault = AlignedMergeFault(S, T, D, aligned, trace);
    FUZZ_CHECK(fault.empty(), fault.c_str());
    FUZZ_CHECK(aligned == MergeLinesAligned(S, T, D), "the streamed aligned merge differs");
    if (S.size() * D.size() <= 4096) {
        LineList shorterS = S;
        shorterS.resize(std::min(S.size(), T.size()));
        // Each pair of the diff is carried, or suggested when its text differs
        // from the source line's by the white space around it; a line moved
        // with such a change is suggested too, so those count at least.
        std::size_t sameKeySuggested = 0;
        for (std::size_t i = 0; i < trace.fate.size(); ++i)
            if (trace.fate[i] == LineFate::Changed && trace.source[i] < shorterS.size() &&
                LineKey(shorterS[trace.source[i]]) == LineKey(D[i]))
                ++sameKeySuggested;
        const std::size_t lcs = LcsLengthPlain(shorterS, D);
        FUZZ_CHECK(trace.counts.carried <= lcs && trace.counts.carried + sameKeySuggested >= lcs,
                   "the aligned lines are no longest common subsequence");
    }
    return 0;
}
