/*
 * Trims UTF-16 lines to their keys: IsKeySpace picks out key white space, TrimTrailingSpace drops
 * it from the end, and LineKey then from the start, giving a view into the line.
 */
#include "merge/LineKey.h"

bool IsKeySpace(char16_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    // No key space lies between U+0021 and U+167F, so most characters end the test here.
    if (c < 0x1680) return false;
    if (c == 0x1680) return true;
    if (c >= 0x2000 && c <= 0x200A) return c != 0x2007;  // the figure space does not break
    return c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

std::u16string_view TrimTrailingSpace(std::u16string_view line) {
    std::size_t end = line.size();
    while (end > 0 && IsKeySpace(line[end - 1])) --end;
    return line.substr(0, end);
}

std::u16string_view LineKey(std::u16string_view line) {
    line = TrimTrailingSpace(line);
    std::size_t begin = 0;
    while (begin < line.size() && IsKeySpace(line[begin])) ++begin;
    return line.substr(begin);
}
