#include "vocab/Dictionary.h"

#include <boost/regex/icu.hpp>

#include "textfile/MatchSubject.h"
#include "textfile/StdioFileEx.h"

void LoadDictionary(CStdioFileEx& file, Dictionary& dict) {
    dict.m_arrSimplified.clear();
    dict.m_arrTraditional.clear();

    // Group 1 is greedy, so a line with several semicolons is split at its
    // last one; white space anywhere makes the line no pair.
    static const boost::u32regex kPair = boost::make_u32regex(u"(\\S*(?=;))(;)(\\S*)");

    std::u16string line;
    MatchSubject subject;
    boost::match_results<const MatchSubject::CodePoint*> m;
    while (file.ReadString(line)) {
        subject.Assign(line);
        bool matched = false;
        try {
            matched = boost::regex_match(subject.begin(), subject.end(), m, kPair);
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
