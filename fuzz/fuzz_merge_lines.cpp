// MergeLines, which finds lines through an index, against the plain walk
// that scans for every search: the same output for any three line lists.
// The input holds S, T and D separated by NUL bytes, lines split at line
// feeds, over a small alphabet so that keys repeat and differ only by
// surrounding white space.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "merge/LineKey.h"
#include "merge/MergeLines.h"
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
    MergeLines(S, T, D, [&streamed](std::u16string_view line) { streamed.emplace_back(line); });
    FUZZ_CHECK(streamed == fast, "the streamed merge differs");
    return 0;
}
