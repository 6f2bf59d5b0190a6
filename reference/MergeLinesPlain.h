#pragma once
// The line merge done the plain way, scanning D (and S) line by line for every
// search: quadratic, kept as the reference that the indexed MergeLines is
// checked and measured against. Same walk, same output.
#include "merge/MergeLines.h"

LineList MergeLinesPlain(const LineList& S, const LineList& T, const LineList& D);
