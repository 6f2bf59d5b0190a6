#pragma once
// The line merge done the plain way, scanning D (and S) line by line for every
// search: quadratic, kept as the reference that the indexed MergeLines is
// checked and measured against. Same walk, same output. It works on the lines
// decoded to UTF-16 and trims them as text, so that it also checks the merge's
// work on the bytes of its lines.
#include <string>
#include <string_view>
#include <vector>

#include "merge/MergeLines.h"

LineList MergeLinesPlain(const LineList& S, const LineList& T, const LineList& D);

// The lines of a list as UTF-16 text.
std::vector<std::u16string> LineTexts(const LineList& lines);
// ";" + the translation without its trailing white space + "*", on UTF-16 text.
std::u16string SupersededLinePlain(std::u16string_view translation);
