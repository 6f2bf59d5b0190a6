/*
 * Builds the three line patterns and the whitespace class once as ICU-aware u32regex objects. Each
 * line or single character is then matched through one reused MatchSubject and match result.
 */
#include "reference/LinePatternsRegex.h"

namespace {

namespace rc = boost::regex_constants;

// mod_s: the dot matches a line feed whatever the match flags say.
constexpr rc::syntax_option_type kPlain = rc::perl | rc::mod_s;
// Of the three line patterns, only the description pattern ignores case.
constexpr rc::syntax_option_type kNoCase = rc::perl | rc::mod_s | rc::icase;

boost::u32regex Build(std::u16string_view pattern, rc::syntax_option_type flags) {
    return boost::make_u32regex(pattern.data(), pattern.data() + pattern.size(), flags);
}

}  // namespace

LinePatternsRegex::LinePatternsRegex()
    : m_keyValue(Build(kKeyValuePattern, kPlain)),
      m_quoted(Build(kQuotedPattern, kPlain)),
      m_description(Build(kDescriptionPattern, kNoCase)),
      m_space(Build(u"\\s", kPlain)) {}

bool LinePatternsRegex::Match(const boost::u32regex& pattern) {
    return boost::regex_match(m_subject.begin(), m_subject.end(), m_match, pattern);
}

std::optional<LineSplit> LinePatternsRegex::SplitLine(std::u16string_view line) {
    m_subject.Assign(line);
    // The patterns are tried in order and the first whole-line match wins. Its second group gives
    // the split, with the subject mapping its bounds back to positions in the line.
    if (!Match(m_keyValue) && !Match(m_quoted) && !Match(m_description)) return std::nullopt;
    return LineSplit{m_subject.PositionOf(m_match[2].first), m_subject.PositionOf(m_match[2].second)};
}

bool LinePatternsRegex::IsSpace(char16_t c) {
    m_subject.Assign(std::u16string_view(&c, 1));
    return Match(m_space);
}
