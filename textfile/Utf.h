#pragma once
// Conversions between the core's UTF-16 strings and UTF-8 at the edges
// (file names, standard output, Qt). Lone surrogates become U+FFFD in UTF-8.
#include <string>
#include <string_view>

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t c);

// A code unit as the reports name it: "U+4F60" (at least four hex digits).
// One form for the window's boxes and the companion's reports alike.
std::u16string CodePointLabel(char16_t ch);
