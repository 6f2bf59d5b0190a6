#pragma once
// The glyph report as text: the summary that the companion prints and the
// window's dialog shows, one line per character, and the JSON form for scripts.
#include <string>

#include "glyph/GlyphCount.h"

// "/t/a.lngs:3".
std::u16string LocationText(const SourceLocation& where);

// The summary: files and characters counted, the list's pages and the room
// left, how many missing characters would fit. Lines end with "\n".
std::u16string GlyphSummaryText(const GlyphReport& report);

// One line (without its end) per character, fields separated by tabs:
// missing: the character, U+XXXX, count, files, then its first places;
// used: the character, U+XXXX, count, files, page, code (page and code empty when missing);
// unconverted: the character, U+XXXX, count, then its first places.
std::u16string MissingLine(const GlyphUse& use);
std::u16string UsedLine(const GlyphUse& use);
std::u16string UnconvertedLine(const GlyphUse& use);

// The whole report as one JSON object (UTF-8).
std::string GlyphReportJson(const GlyphReport& report);
