#include "compile/LinePatterns.h"

#include "system/Paths.h"

// How the three line patterns come out, with q[0] < q[1] < ... < q[m-1] the
// positions of the line's m quotes. A pattern matches the whole line or not
// at all; where it matches, its greedy quantifiers take the longest choice
// first, left to right, and the engine backtracks to the first choice that
// lets the rest match. (No quote, brace or letter is white space, so a "\s*"
// before one of them always takes the whole run of white space.)
//
// Key-value, (.*".+"\s*")(.*)("\s*;*).*: group 1 ends with a quote q[j+1]
// that follows q[j] across white space only, where q[j] closes a non-empty
// quoted string opened by some q[i], i < j; group 2 ends at a later quote,
// after which the rest always matches. Taking every choice as late as it
// goes: group 2 ends at the last quote q[m-1], so j + 1 < m - 1, and j is the
// latest such quote for which an opening quote exists. For j >= 2 one always
// does (q[j-2] leaves at least q[j-1] inside the string); for j = 1 only q[0],
// and only when a character stands between q[0] and q[1].
//
// Quoted, (\s*")(.*)("\s*;*).*: the line's first character that is not white
// space is its first quote; group 2 runs to the last quote.
//
// Description, (\s*\{desc\s*")(.*)("\s*\}.*), ignoring case: white space,
// "{desc" in any case, white space, then the opening quote; group 2 ends at
// the last quote after it whose next character that is not white space is a
// closing brace.

namespace {

namespace rc = boost::regex_constants;

std::u16string SpecialFilePattern() {
    // Any of the separators, each escaped: right for "\" and harmless for "/".
    std::u16string sep = u"[";
    for (char16_t c : kPathSeparators) sep += std::u16string(u"\\") + c;
    sep += u"]";
    return u"(^.*" + sep + u")(#editor.lngs|desc.lngs|campaign.lngs)$";
}

boost::u32regex BuildNoCase(const std::u16string& pattern) {
    // mod_s: the dot matches a line feed whatever the match flags say.
    return boost::make_u32regex(pattern.data(), pattern.data() + pattern.size(), rc::perl | rc::mod_s | rc::icase);
}

// The first position at or after `from` that is not white space.
std::size_t SkipSpace(std::u16string_view line, std::size_t from) {
    while (from < line.size() && LinePatterns::IsSpace(line[from])) ++from;
    return from;
}

bool AllSpace(std::u16string_view line, std::size_t from, std::size_t to) {
    for (; from < to; ++from)
        if (!LinePatterns::IsSpace(line[from])) return false;
    return true;
}

// The letter, in either case (no other character folds to these four).
bool IsLetter(char16_t c, char16_t lower) { return (c | 0x20) == lower; }

}  // namespace

LinePatterns::LinePatterns() : m_specialFile(BuildNoCase(SpecialFilePattern())) {}

bool LinePatterns::IsSpace(char16_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
    if (c < 0x85) return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool LinePatterns::MatchKeyValue(std::u16string_view line, LineSplit& split) const {
    const std::vector<std::size_t>& q = m_quotes;
    const std::size_t m = q.size();
    if (m < 4) return false;
    for (std::size_t j = m - 3; j >= 1; --j) {
        if (!AllSpace(line, q[j] + 1, q[j + 1])) continue;
        if (j == 1 && q[1] - q[0] < 2) return false;
        split.textBegin = q[j + 1] + 1;
        split.textEnd = q[m - 1];
        return true;
    }
    return false;
}

bool LinePatterns::MatchDescription(std::u16string_view line, std::size_t lead, LineSplit& split) const {
    constexpr std::u16string_view kWord = u"desc";
    std::size_t pos = lead + 1;  // after the brace
    if (line.size() - pos < kWord.size()) return false;
    for (char16_t letter : kWord)
        if (!IsLetter(line[pos++], letter)) return false;
    pos = SkipSpace(line, pos);
    if (pos == line.size() || line[pos] != u'"') return false;
    const std::size_t open = pos;
    for (std::size_t k = m_quotes.size(); k-- > 0 && m_quotes[k] > open;) {
        const std::size_t after = SkipSpace(line, m_quotes[k] + 1);
        if (after < line.size() && line[after] == u'}') {
            split.textBegin = open + 1;
            split.textEnd = m_quotes[k];
            return true;
        }
    }
    return false;
}

bool LinePatterns::SplitLine(std::u16string_view line, LineSplit& split) {
    m_quotes.clear();
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == u'"') m_quotes.push_back(i);
    // Every pattern needs two quotes.
    if (m_quotes.size() < 2) return false;
    if (MatchKeyValue(line, split)) return true;

    const std::size_t lead = SkipSpace(line, 0);
    if (lead == line.size()) return false;
    if (line[lead] == u'"') {
        split.textBegin = lead + 1;
        split.textEnd = m_quotes.back();
        return true;
    }
    return line[lead] == u'{' && MatchDescription(line, lead, split);
}

bool LinePatterns::IsSpecialFile(std::u16string_view path) {
    m_subject.Assign(path);
    try {
        return boost::regex_match(m_subject.begin(), m_subject.end(), m_match, m_specialFile);
    } catch (const std::runtime_error&) {
        return false;
    }
}
