#pragma once
// The JSON forms of the reports build their text by hand (UTF-8); this is the
// one rule they share for strings.
#include <string>
#include <string_view>

// Appends `text` as a JSON string, quotes included: quote and backslash
// escaped, control characters and lone surrogate halves as \uXXXX, a
// surrogate pair kept as one character.
void AppendJsonString(std::string& out, std::u16string_view text);
