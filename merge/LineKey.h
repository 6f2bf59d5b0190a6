#pragma once
// Line keys: lines of the three merge inputs are compared by their key, the
// line without the white space at either end. Keys are views into the line,
// so making one copies nothing; a key lives only as long as its line. The
// merge takes lines in the UTF-8 form of LineList.h; the UTF-16 forms below
// trim exactly the same characters.
#include <cstddef>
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

// A white-space character at the end (or the start) of a line in the merge's
// form (LineList.h): its length in bytes, 0 when there is none. The ASCII
// members of the class are one byte, all the others three.
inline std::size_t KeySpaceAtEnd(std::string_view line) {
    const std::size_t n = line.size();
    if (n == 0) return 0;
    const auto last = static_cast<unsigned char>(line[n - 1]);
    if (last < 0x80) return IsKeySpace(last) ? 1 : 0;
    if (n < 3) return 0;
    // A three-byte lead byte two before the end begins the last character.
    const auto lead = static_cast<unsigned char>(line[n - 3]);
    if ((lead & 0xF0) != 0xE0) return 0;
    const auto mid = static_cast<unsigned char>(line[n - 2]);
    return IsKeySpace(static_cast<char16_t>(((lead & 0x0F) << 12) | ((mid & 0x3F) << 6) | (last & 0x3F))) ? 3 : 0;
}
inline std::size_t KeySpaceAtStart(std::string_view line) {
    if (line.empty()) return 0;
    const auto first = static_cast<unsigned char>(line[0]);
    if (first < 0x80) return IsKeySpace(first) ? 1 : 0;
    if ((first & 0xF0) != 0xE0 || line.size() < 3) return 0;
    const auto mid = static_cast<unsigned char>(line[1]), last = static_cast<unsigned char>(line[2]);
    return IsKeySpace(static_cast<char16_t>(((first & 0x0F) << 12) | ((mid & 0x3F) << 6) | (last & 0x3F))) ? 3 : 0;
}

inline std::string_view TrimTrailingSpace(std::string_view line) {
    while (const std::size_t n = KeySpaceAtEnd(line)) line.remove_suffix(n);
    return line;
}

inline std::string_view LineKey(std::string_view line) {
    line = TrimTrailingSpace(line);
    while (const std::size_t n = KeySpaceAtStart(line)) line.remove_prefix(n);
    return line;
}

// A line that keeps something once its white space is trimmed; the others
// (empty and white-space-only lines) are dropped on reading.
inline bool IsEffectiveLine(std::string_view line) { return !LineKey(line).empty(); }

// The same on UTF-16 text, as the plain reference forms and the tests take it.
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

inline bool IsEffectiveLine(std::u16string_view line) { return !LineKey(line).empty(); }
