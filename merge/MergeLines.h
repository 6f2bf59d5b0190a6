#pragma once
// The line merge: carries a translation made for an older source text over to
// the changed game text (the difference file). Input lists hold effective
// lines exactly as read; S[k] and T[k] belong together. The output holds
// every line of D in order: a line that S had becomes its translation, a new
// line comes untranslated, and a replaced line is preceded by its old
// translation marked as superseded.
//
// The walk keeps a cursor k over S/T and j over D. For S[k]:
//  - its first occurrence in D at or after j (by key) gives, in order, the
//    lines of D before it (new, untranslated) and T[k];
//  - if there is none and the key of D[j] is that of a later source line,
//    S[k] was deleted from the game text: nothing is written for it, and D[j]
//    waits for the source line it belongs to;
//  - otherwise S[k] was changed into D[j]: the superseded line of T[k], then D[j].
// When S is used up the rest of D is written untranslated; source lines left
// when D is used up were deleted and are not written.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "merge/LineList.h"
#include "merge/LineSimilarity.h"
#include "merge/MergeTrace.h"

// Receives each output line, in order, without a line end, in the form of
// LineList.h. The view is valid only during the call.
using MergeSink = std::function<void(std::string_view)>;

// ";" + the translation without its trailing white space + "*".
std::string SupersededLine(std::string_view translation);

// Each search is a lookup in an index of D's keys, so the whole walk is linear
// in the number of lines. Only the first min(|S|, |T|) source lines take part
// (the caller checks that the counts agree).
void MergeLines(const LineList& S, const LineList& T, const LineList& D, const MergeSink& emit,
                MergeTrace* trace = nullptr);
LineList MergeLines(const LineList& S, const LineList& T, const LineList& D);

// The aligned merge: instead of walking greedily, it aligns the keys of S with
// those of D by a diff (AlignKeys) and writes, in D's order:
//  - for a D line aligned with S[k]: T[k];
//  - for the D lines between two aligned pairs (a changed block): a line whose
//    key occurs somewhere in S is a moved line and gets the translation of the
//    occurrence nearest to its place; each other line gets a suggestion (the
//    superseded line of a translation, then the D line): the next source line
//    of the block whose key no unaligned D line holds, when it is at least
//    `minSimilarity` like the D line (KeySimilarity), else the most similar
//    source line anywhere in S that is (SuggestIndex); a line like none is new.
//    Source lines of the block suggested for none of its lines are deleted.
// A translation is written ready only for a line equal to its source line;
// a line whose key matches but whose white space around it differs gets that
// translation as a suggestion.
// Lines that recur, however often, cost no more than other lines.
void MergeLinesAligned(const LineList& S, const LineList& T, const LineList& D, const MergeSink& emit,
                       MergeTrace* trace = nullptr, double minSimilarity = kSuggestSimilarity);
LineList MergeLinesAligned(const LineList& S, const LineList& T, const LineList& D);
