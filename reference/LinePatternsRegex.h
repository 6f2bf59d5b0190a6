#pragma once
// The compile's three line patterns as the regular expressions they are
// written as, matched by the engine: the reference that the hand-written
// matcher (compile/LinePatterns.h) is held to.
#include <optional>
#include <string_view>

#include <boost/regex/icu.hpp>

#include "compile/LinePatterns.h"
#include "textfile/MatchSubject.h"

class LinePatternsRegex {
public:
    LinePatternsRegex();

    // The split of the first pattern that matches the whole line, or none.
    // Throws the engine's std::runtime_error when it gives up on a line.
    std::optional<LineSplit> SplitLine(std::u16string_view line);

    // The engine's "\s", for one character.
    bool IsSpace(char16_t c);

private:
    bool Match(const boost::u32regex& pattern);

    boost::u32regex m_keyValue;
    boost::u32regex m_quoted;
    boost::u32regex m_description;
    boost::u32regex m_space;
    boost::match_results<const MatchSubject::CodePoint*> m_match;
    MatchSubject m_subject;
};
