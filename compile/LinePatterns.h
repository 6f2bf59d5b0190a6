#pragma once
// The patterns of the compile, built once per job: the three line patterns
// that find a line's quoted text, and the special-file pattern. Every pattern
// is a whole-subject match and its dot matches a line feed.
//
// The line patterns run on every line of every file, so they are matched by
// hand (see LinePatterns.cpp for how each one's greedy backtracking comes
// out); reference/LinePatternsRegex.h keeps them as regular expressions, and
// a test and a fuzz target hold the two to the same groups. The matcher needs
// no backtracking, so no line is too complex for it.
//
// The five marker patterns ("^<f>.*" and its kin) are prefix tests: with the
// dot matching everything, such a pattern matches exactly the texts that
// begin with the marker, so they need no engine either.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <boost/regex/icu.hpp>

#include "textfile/MatchSubject.h"

// Where a line's text lies: [textBegin, textEnd). Before it is everything
// through the opening quote, after it the closing quote and the rest of the line.
struct LineSplit {
    std::size_t textBegin = 0;
    std::size_t textEnd = 0;
};

// The line patterns, as regular expressions (Perl syntax, the dot matching a
// line feed; the description pattern ignores case):
inline constexpr std::u16string_view kKeyValuePattern = u"(.*\".+\"\\s*\")(.*)(\"\\s*;*).*";
inline constexpr std::u16string_view kQuotedPattern = u"(\\s*\")(.*)(\"\\s*;*).*";
inline constexpr std::u16string_view kDescriptionPattern = u"(\\s*\\{desc\\s*\")(.*)(\"\\s*\\}.*)";

class LinePatterns {
public:
    LinePatterns();

    // Tries the key-value, quoted and description patterns in that order on
    // the whole line (its line feed included). False when none matches.
    // Not thread-safe: one object per job.
    bool SplitLine(std::u16string_view line, LineSplit& split);

    // True when the path names one of the special files (#editor, desc,
    // campaign) after a path separator, in any case.
    bool IsSpecialFile(std::u16string_view path);

    // The characters the patterns' "\s" matches (the engine's white space:
    // the Unicode space separators and the control characters that act as
    // spaces).
    static bool IsSpace(char16_t c);

private:
    bool MatchKeyValue(std::u16string_view line, LineSplit& split) const;
    bool MatchDescription(std::u16string_view line, std::size_t lead, LineSplit& split) const;

    boost::u32regex m_specialFile;
    boost::match_results<const MatchSubject::CodePoint*> m_match;
    MatchSubject m_subject;
    std::vector<std::size_t> m_quotes;  // the positions of the line's quotes
};

// Marker prefixes of a text.
inline constexpr std::u16string_view kMarkerF = u"<f>";
inline constexpr std::u16string_view kMarkerN = u"<n>";
inline constexpr std::u16string_view kMarkerFb = u"<fb>";
inline constexpr std::u16string_view kMarkerFmb = u"<fmb>";
inline constexpr std::u16string_view kMarkerFmn = u"<fmn>";
