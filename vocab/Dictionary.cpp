#include "vocab/Dictionary.h"

#include <boost/regex/icu.hpp>

#include "textfile/MatchSubject.h"
#include "textfile/StdioFileEx.h"

struct DictionaryLineReader::Impl {
    // Group 1 is greedy, so a line with several semicolons is split at its
    // last one; white space anywhere makes the line no pair.
    boost::u32regex pair = boost::make_u32regex(u"(\\S*(?=;))(;)(\\S*)");
    // Why a line is no pair, asked only of lines that are none: the same
    // engine's idea of white space as the pair pattern's \S.
    boost::u32regex space = boost::make_u32regex(u"\\s");
    MatchSubject subject;
    boost::match_results<const MatchSubject::CodePoint*> m;
};

DictionaryLineReader::DictionaryLineReader() : m_impl(std::make_unique<Impl>()) {}
DictionaryLineReader::~DictionaryLineReader() = default;

namespace {

// Units that are surely not white space to the pattern engine: printable
// ASCII, and everything from U+3001 on but the byte-order mark (U+3000 is the
// ideographic space; a surrogate unit stands in for the engine as U+FFFD,
// which is no space). The units below U+3001 outside ASCII (Latin-1's
// no-break space, the Ogham space, the general punctuation spaces...) are
// left to the engine rather than listed here one by one.
bool SurelyNoSpace(char16_t c) { return (c > 0x20 && c < 0x7F) || (c > 0x3000 && c != 0xFEFF); }

}  // namespace

DictionaryLine DictionaryLineReader::Classify(std::u16string_view line) {
    DictionaryLine result;
    if (line.empty()) return result;
    std::size_t lastSemicolon = std::u16string_view::npos;
    std::size_t i = 0;
    for (; i < line.size() && SurelyNoSpace(line[i]); ++i)
        if (line[i] == u';') lastSemicolon = i;
    if (i < line.size()) return ClassifyByPattern(line);
    // The greedy first group reaches the last semicolon; the second group
    // takes the rest, which holds no white space either.
    if (lastSemicolon == std::u16string_view::npos) {
        result.kind = DictionaryLineKind::NoSemicolon;
        return result;
    }
    result.kind = DictionaryLineKind::Pair;
    result.firstLength = lastSemicolon;
    result.secondStart = lastSemicolon + 1;
    return result;
}

DictionaryLine DictionaryLineReader::ClassifyByPattern(std::u16string_view line) {
    DictionaryLine result;
    if (line.empty()) return result;
    Impl& d = *m_impl;
    d.subject.Assign(line);
    try {
        if (boost::regex_match(d.subject.begin(), d.subject.end(), d.m, d.pair)) {
            result.kind = DictionaryLineKind::Pair;
            result.firstLength = static_cast<std::size_t>(d.m.length(1));
            result.secondStart = result.firstLength + 1;
            return result;
        }
        result.kind = boost::regex_search(d.subject.begin(), d.subject.end(), d.space)
                          ? DictionaryLineKind::WhiteSpace
                          : DictionaryLineKind::NoSemicolon;
    } catch (const std::exception&) {
        result.kind = DictionaryLineKind::TooComplex;  // the engine gave up on this line: not a pair
    }
    return result;
}

void LoadDictionary(CStdioFileEx& file, Dictionary& dict) {
    dict.m_arrSimplified.clear();
    dict.m_arrTraditional.clear();
    dict.m_ignoredLines = 0;

    DictionaryLineReader reader;
    std::u16string line;
    while (file.ReadString(line)) {
        const DictionaryLine kind = reader.Classify(line);
        if (kind.kind != DictionaryLineKind::Pair) {
            if (kind.kind != DictionaryLineKind::Blank) ++dict.m_ignoredLines;
            continue;
        }
        const std::u16string_view pair(line);
        dict.m_arrSimplified.push_back(pair.substr(0, kind.firstLength));
        dict.m_arrTraditional.push_back(pair.substr(kind.secondStart));
    }
}

bool LoadDictionaryFile(const std::u16string& path, Dictionary& dict) {
    dict = Dictionary();
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead)) return false;
    LoadDictionary(file, dict);
    // Half a dictionary would replace some terms and silently miss others.
    if (file.Failed()) {
        dict = Dictionary();
        return false;
    }
    return true;
}
