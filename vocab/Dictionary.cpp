#include "vocab/Dictionary.h"

#include <boost/regex/icu.hpp>

#include "textfile/StdioFileEx.h"

namespace {

bool IsSurrogate(char16_t ch) { return ch >= 0xD800 && ch <= 0xDFFF; }
bool IsHighSurrogate(char16_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLowSurrogate(char16_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

// The pattern engine reads UTF-16 as code points and refuses a lone
// surrogate half. For the match a lone half is just one more character that
// is not white space, so it is stood in for by U+FFFD: one unit for one unit,
// so positions and group lengths stay those of the real line.
const std::u16string& MatchableText(const std::u16string& line, std::u16string& scratch) {
    bool clean = true;
    for (char16_t ch : line)
        if (IsSurrogate(ch)) {
            clean = false;
            break;
        }
    if (clean) return line;
    scratch = line;
    const std::size_t n = scratch.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (IsHighSurrogate(scratch[i]) && i + 1 < n && IsLowSurrogate(scratch[i + 1])) {
            ++i;  // a proper pair
        } else if (IsSurrogate(scratch[i])) {
            scratch[i] = u'\uFFFD';
        }
    }
    return scratch;
}

}  // namespace

void LoadDictionary(CStdioFileEx& file, Dictionary& dict) {
    dict.m_arrSimplified.clear();
    dict.m_arrTraditional.clear();

    // Group 1 is greedy, so a line with several semicolons is split at its
    // last one; white space anywhere makes the line no pair.
    static const boost::u32regex kPair = boost::make_u32regex(u"(\\S*(?=;))(;)(\\S*)");

    std::u16string line;
    std::u16string scratch;
    boost::match_results<std::u16string::const_iterator> m;
    while (file.ReadString(line)) {
        const std::u16string& text = MatchableText(line, scratch);
        bool matched = false;
        try {
            matched = boost::u32regex_match(text.cbegin(), text.cend(), m, kPair);
        } catch (const std::exception&) {
            matched = false;  // the engine gave up on this line: not a pair
        }
        if (!matched) continue;
        const auto k = static_cast<std::size_t>(m.length(1));
        const auto len = static_cast<std::size_t>(m.length(3));
        dict.m_arrSimplified.push_back(line.substr(0, k));
        dict.m_arrTraditional.push_back(line.substr(k + 1, len));
    }
}

bool LoadDictionaryFile(const std::u16string& path, Dictionary& dict) {
    dict.m_arrSimplified.clear();
    dict.m_arrTraditional.clear();
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead)) return false;
    LoadDictionary(file, dict);
    // Half a dictionary would replace some terms and silently miss others.
    if (file.Failed()) {
        dict.m_arrSimplified.clear();
        dict.m_arrTraditional.clear();
        return false;
    }
    return true;
}
