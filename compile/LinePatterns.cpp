#include "compile/LinePatterns.h"

#include "textfile/Paths.h"

namespace {

namespace rc = boost::regex_constants;

// mod_s: the dot matches a line feed whatever the match flags say.
constexpr rc::syntax_option_type kPlain = rc::perl | rc::mod_s;
constexpr rc::syntax_option_type kNoCase = rc::perl | rc::mod_s | rc::icase;

boost::u32regex Build(std::u16string_view pattern, rc::syntax_option_type flags) {
    return boost::make_u32regex(pattern.data(), pattern.data() + pattern.size(), flags);
}

std::u16string SpecialFilePattern() {
    // The separator escaped, which is right for "\" and harmless for "/".
    std::u16string sep = u"\\";
    sep.push_back(kPathSeparator);
    return u"(^.*" + sep + u")(#editor.lngs|desc.lngs|campaign.lngs)$";
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

LinePatterns::LinePatterns()
    : m_keyValue(Build(u"(.*\".+\"\\s*\")(.*)(\"\\s*;*).*", kPlain)),
      m_quoted(Build(u"(\\s*\")(.*)(\"\\s*;*).*", kPlain)),
      m_description(Build(u"(\\s*\\{desc\\s*\")(.*)(\"\\s*\\}.*)", kNoCase)),
      m_specialFile(Build(SpecialFilePattern(), kNoCase)) {}

bool LinePatterns::MayBeSpace(char16_t c) {
    if (c <= 0x20) return true;
    if (c < 0x85) return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool LinePatterns::Match(const boost::u32regex& pattern, std::u16string_view subject) {
    // Straight to the engine with a reused result object: the library's
    // convenience wrapper builds a fresh one for every call.
    const char16_t* first = subject.data();
    const char16_t* last = first + subject.size();
    return boost::regex_match(Iter(first, first, last), Iter(last, first, last), m_match, pattern);
}

bool LinePatterns::SplitLine(std::u16string_view line, LineSplit& split) {
    // One pass for what the shortcuts need. Every pattern needs two quotes,
    // the key-value pattern four.
    int quotes = 0;
    bool surrogates = false;
    for (char16_t c : line) {
        quotes += (c == u'"');
        surrogates |= IsSurrogate(c);
    }
    if (quotes < 2) return false;

    std::size_t lead = 0;
    while (lead < line.size() && MayBeSpace(line[lead])) ++lead;
    const char16_t firstChar = lead < line.size() ? line[lead] : 0;

    // The engine refuses misplaced surrogates. A surrogate is neither a quote,
    // a space, a brace nor a letter, so matching a copy in which every
    // surrogate unit is U+FFFD gives the same groups at the same positions.
    std::u16string_view subject = line;
    if (surrogates) {
        m_clean.assign(line);
        for (char16_t& c : m_clean)
            if (IsSurrogate(c)) c = 0xFFFD;
        subject = m_clean;
    }

    const bool found = (quotes >= 4 && Match(m_keyValue, subject)) ||
                       (firstChar == u'"' && Match(m_quoted, subject)) ||
                       (firstChar == u'{' && Match(m_description, subject));
    if (!found) return false;
    split.textBegin = static_cast<std::size_t>(m_match[2].first.base() - subject.data());
    split.textEnd = static_cast<std::size_t>(m_match[2].second.base() - subject.data());
    return true;
}

bool LinePatterns::IsSpecialFile(std::u16string_view path) {
    std::u16string clean(path);
    for (char16_t& c : clean)
        if (IsSurrogate(c)) c = 0xFFFD;
    try {
        return Match(m_specialFile, clean);
    } catch (const std::runtime_error&) {
        return false;
    }
}
