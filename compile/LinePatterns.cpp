/*
 * Compiles the line patterns and the special-file pattern once, in the constructor, and runs each
 * as a whole-subject match through one reused subject and match object. SplitLine counts the
 * quotes and looks at the first non-space character so that it only starts the patterns that could
 * match. It then tries the key-value, quoted and description patterns in that order and returns
 * where group 2 lies. IsSpecialFile tests a path. Both share m_subject and m_match, so a result
 * holds only until the next call.
 */
#include "compile/LinePatterns.h"

#include "system/Paths.h"

namespace {

namespace rc = boost::regex_constants;

// mod_s: the dot matches a line feed whatever the match flags say.
constexpr rc::syntax_option_type kPlain = rc::perl | rc::mod_s;
constexpr rc::syntax_option_type kNoCase = rc::perl | rc::mod_s | rc::icase;

boost::u32regex Build(std::u16string_view pattern, rc::syntax_option_type flags) {
    return boost::make_u32regex(pattern.data(), pattern.data() + pattern.size(), flags);
}

// Group 1 takes everything through the last separator, and group 2 takes one of the three names at
// the very end.
std::u16string SpecialFilePattern() {
    // Any of the separators, each escaped: right for "\" and harmless for "/".
    std::u16string sep = u"[";
    for (char16_t c : kPathSeparators) sep += std::u16string(u"\\") + c;
    sep += u"]";
    return u"(^.*" + sep + u")(#editor.lngs|desc.lngs|campaign.lngs)$";
}

}  // namespace

LinePatterns::LinePatterns()
    : m_keyValue(Build(u"(.*\".+\"\\s*\")(.*)(\"\\s*;*).*", kPlain)),
      m_quoted(Build(u"(\\s*\")(.*)(\"\\s*;*).*", kPlain)),
      m_description(Build(u"(\\s*\\{desc\\s*\")(.*)(\"\\s*\\}.*)", kNoCase)),
      m_specialFile(Build(SpecialFilePattern(), kNoCase)) {}

// This only picks the first character that SplitLine inspects, so a code counted here that "\s"
// does not match costs at most a failed match.
bool LinePatterns::MayBeSpace(char16_t c) {
    if (c <= 0x20) return true;
    if (c < 0x85) return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool LinePatterns::Match(const boost::u32regex& pattern) {
    // Straight to the engine with a reused result object.
    return boost::regex_match(m_subject.begin(), m_subject.end(), m_match, pattern);
}

bool LinePatterns::SplitLine(std::u16string_view line, LineSplit& split) {
    // Every pattern needs two quotes, the key-value pattern four.
    int quotes = 0;
    for (char16_t c : line) quotes += (c == u'"');
    // With fewer than two quotes, no pattern can match.
    if (quotes < 2) return false;

    std::size_t lead = 0;
    while (lead < line.size() && MayBeSpace(line[lead])) ++lead;
    const char16_t firstChar = lead < line.size() ? line[lead] : 0;
    const bool tryQuoted = firstChar == u'"';
    const bool tryDescription = firstChar == u'{';
    // The key-value pattern needs four quotes; the others need the line to start, after spaces,
    // with a quote or a brace. For example, a line with two quotes that starts with "x" is
    // rejected here without any match being tried.
    if (quotes < 4 && !tryQuoted && !tryDescription) return false;

    m_subject.Assign(line);
    const bool found = (quotes >= 4 && Match(m_keyValue)) || (tryQuoted && Match(m_quoted)) ||
                       (tryDescription && Match(m_description));
    if (!found) return false;
    // The match holds positions in the subject; PositionOf turns them back into offsets in the
    // line, and LineRules cuts the line with them.
    split.textBegin = m_subject.PositionOf(m_match[2].first);
    split.textEnd = m_subject.PositionOf(m_match[2].second);
    return true;
}

bool LinePatterns::IsSpecialFile(std::u16string_view path) {
    m_subject.Assign(path);
    // An error from the engine, for example a match that grows too complex, counts as a path that
    // is not special.
    try {
        return Match(m_specialFile);
    } catch (const std::runtime_error&) {
        return false;
    }
}
