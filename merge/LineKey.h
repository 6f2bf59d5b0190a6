#pragma once
// Line keys: lines of the three merge inputs are compared by their key, the
// line without the white space at either end. Keys are views into the line,
// so making one copies nothing; a key lives only as long as its line.
#include <string_view>

// The white space of keys: what the C library's wide classification counts
// as space in a Unicode locale (tab, line feed, vertical tab, form feed,
// carriage return, space, U+1680, U+2000..U+2006, U+2008..U+200A, U+2028,
// U+2029, U+205F, U+3000). It is a fixed table rather than a call to
// iswspace so that a process running in the plain C locale trims the
// ideographic space exactly like one in a UTF-8 locale.
bool IsKeySpace(char16_t c);

std::u16string_view LineKey(std::u16string_view line);
std::u16string_view TrimTrailingSpace(std::u16string_view line);

// A line that keeps something once its white space is trimmed; the others
// (empty and white-space-only lines) are dropped on reading.
inline bool IsEffectiveLine(std::u16string_view line) { return !LineKey(line).empty(); }
