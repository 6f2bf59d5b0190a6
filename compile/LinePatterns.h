#pragma once
// The patterns of the compile, built once per job: the three line patterns
// that find a line's quoted text, and the special-file pattern. Every pattern
// is a whole-subject match and its dot matches a line feed.
//
// The five marker patterns ("^<f>.*" and its kin) are prefix tests: with the
// dot matching everything, such a pattern matches exactly the texts that
// begin with the marker, so they need no engine.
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

class LinePatterns {
public:
    LinePatterns();

    // Tries the key-value, quoted and description patterns in that order on
    // the whole line (its line feed included). False when none matches.
    // The engine's std::runtime_error (a line too complex to match) passes
    // through to the caller. Not thread-safe: one object per job.
    bool SplitLine(std::u16string_view line, LineSplit& split);

    // True when the path names one of the special files (#editor, desc,
    // campaign) after a path separator, in any case.
    bool IsSpecialFile(std::u16string_view path);

    // Every character that the patterns' "\s" can match is one of these, so a
    // line whose first character outside them is neither a quote nor a brace
    // cannot match the quoted or description pattern.
    static bool MayBeSpace(char16_t c);

private:
    // Matches m_subject (see MatchSubject.h for why a view of code points).
    bool Match(const boost::u32regex& pattern);

    boost::u32regex m_keyValue;
    boost::u32regex m_quoted;
    boost::u32regex m_description;
    boost::u32regex m_specialFile;
    boost::match_results<const MatchSubject::CodePoint*> m_match;
    MatchSubject m_subject;
};

// Marker prefixes of a text.
inline constexpr std::u16string_view kMarkerF = u"<f>";
inline constexpr std::u16string_view kMarkerN = u"<n>";
inline constexpr std::u16string_view kMarkerFb = u"<fb>";
inline constexpr std::u16string_view kMarkerFmb = u"<fmb>";
inline constexpr std::u16string_view kMarkerFmn = u"<fmn>";
