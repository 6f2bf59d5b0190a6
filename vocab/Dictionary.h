#pragma once
// The dictionary: Simplified;Traditional term pairs read from dict.db, the
// two columns at equal indices, in file order.
#include <string>
#include <vector>

class CStdioFileEx;

struct Dictionary {
    std::vector<std::u16string> m_arrSimplified;
    std::vector<std::u16string> m_arrTraditional;

    std::size_t size() const { return m_arrSimplified.size(); }
    bool empty() const { return m_arrSimplified.empty(); }
};

// Reads every pair line of an opened dict.db into `dict` (cleared first).
// A pair line matches "(\S*(?=;))(;)(\S*)" as a whole; it is split at its
// last semicolon. Other lines are ignored.
void LoadDictionary(CStdioFileEx& file, Dictionary& dict);

// Opens `path` and loads it; false (dictionary left empty) when it cannot be
// opened or reading it fails partway.
bool LoadDictionaryFile(const std::u16string& path, Dictionary& dict);
