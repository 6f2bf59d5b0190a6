#pragma once
// What any output of the aligned merge must satisfy, whatever it aligned:
// checked by the randomized tests and the fuzz target.
#include <string>

#include "merge/MergeLines.h"

// Empty when `out` and `trace` (made with perLine) are a sound aligned merge
// of S, T and D; otherwise what is wrong. Sound means: the output holds D's
// lines in order, each as one output line (or a superseded line and the line);
// every translation written ready is T's line for a source line equal to the
// D line; a D line whose key occurs in S is never written untranslated, nor
// suggested a translation of another key; the aligned source lines ascend and
// none is kept twice; and the counts agree with the fates.
std::string AlignedMergeFault(const LineList& S, const LineList& T, const LineList& D, const LineList& out,
                              const MergeTrace& trace);
