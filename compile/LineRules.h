#pragma once
// What the compile does with one line before anything is written: the font
// names replaced, the line's quoted text found, its markers taken off and the
// conversion's options chosen. The compile writes the pieces; the glyph count
// counts the characters of the text that is converted. Both go through this
// one class, so they can never disagree about which characters are converted.
#include <string>
#include <string_view>

#include "compile/ConvertText.h"
#include "compile/LinePatterns.h"

struct CompileOptions {
    bool vorrin = false;  // Vorrin engine: no font-name replacement, its tag forms
    bool oskelt = false;  // every converted text is preceded by U+0001
};

// One line cut into what is copied and what is converted. The views point
// into the line and into the rules' own scratch buffer: they are valid until
// the next call of Split.
struct LineParts {
    std::u16string_view head;  // copied unchanged (the whole line when there is no text)
    std::u16string_view text;  // converted when `convert`, else copied
    std::u16string_view rest;  // copied unchanged: the closing quote and what follows it
    bool convert = false;      // false: no text, or a "<n>" text that is copied as it stands
    bool oskeltMark = false;   // U+0001 goes before the converted text
    ConvertOptions options;
};

class LineRules {
public:
    explicit LineRules(CompileOptions options) : m_options(options) {}

    // The file whose lines follow: decides whether it is one of the special files.
    void SetFile(std::u16string_view path) { m_special = m_patterns.IsSpecialFile(path); }
    bool special() const { return m_special; }

    // Appends the line feed to `line`, replaces the font names (outside the
    // Vorrin mode) and cuts the line.
    void Split(std::u16string& line, LineParts& parts);

private:
    void ReplaceFontNames(std::u16string& line);

    CompileOptions m_options;
    LinePatterns m_patterns;
    bool m_special = false;
    std::u16string m_scratch;
};
