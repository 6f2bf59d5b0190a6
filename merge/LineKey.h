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
// Inline: keys are made for every line of all three inputs, several times.
inline bool IsKeySpace(char16_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x1680) return false;
    if (c == 0x1680) return true;
    if (c >= 0x2000 && c <= 0x200A) return c != 0x2007;  // the figure space does not break
    return c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

inline std::u16string_view TrimTrailingSpace(std::u16string_view line) {
    std::size_t end = line.size();
    while (end > 0 && IsKeySpace(line[end - 1])) --end;
    return line.substr(0, end);
}

inline std::u16string_view LineKey(std::u16string_view line) {
    line = TrimTrailingSpace(line);
    std::size_t begin = 0;
    while (begin < line.size() && IsKeySpace(line[begin])) ++begin;
    return line.substr(begin);
}

// A line that keeps something once its white space is trimmed; the others
// (empty and white-space-only lines) are dropped on reading.
inline bool IsEffectiveLine(std::u16string_view line) { return !LineKey(line).empty(); }
