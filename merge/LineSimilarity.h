#pragma once
// How alike two lines are, for the suggestions of the aligned merge: one less
// the edit distance (insertions, deletions, substitutions of characters) over
// the length of the longer line, on the lines' keys, character by character
// (code points, not bytes: a changed Chinese character counts once). 1 for
// equal keys, 0 when one is empty.
#include <string_view>

// Suggestions need this much similarity between the old English line and the
// new one. Measured on real translation updates (bench/merge/quality): from
// 0.6 down to 0.5 the usable suggestions grow a little and the unusable ones
// by a third; 0.5 is the highest level at which no fewer translations come
// out usable than with the standard catalog merge, and it still offers fewer
// unusable ones than that tool.
inline constexpr double kSuggestSimilarity = 0.5;

// The similarity of the keys of two lines in the merge's form (LineList.h).
// When the result would be below `atLeast`, any value below `atLeast` may be
// returned: the work stops as soon as that is certain.
double KeySimilarity(std::string_view a, std::string_view b, double atLeast = 0.0);
