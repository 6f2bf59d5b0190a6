#pragma once
// The character table: for every character that the game can show, the font
// page of its glyph and its code there, read from the character list file
// QEL.db. Built once at start-up, read-only afterwards (jobs read it from
// their worker thread without a lock).
#include <cstdint>
#include <string>
#include <unordered_map>

class CStdioFileEx;

struct lbs {
    std::uint8_t page = 0;      // 0: not in the table
    std::uint16_t code = 0;     // 0..255
    std::uint8_t extended = 0;  // 1: a font tag goes before the character
};

class CharTable {
public:
    // The record of a character; an empty record when it is not listed.
    const lbs& LookupChar(char16_t ch) const;
    bool Contains(char16_t ch) const { return LookupChar(ch).page != 0; }

    void Set(char16_t ch, const lbs& rec) { m_map[ch] = rec; }
    void Clear() { m_map.clear(); }
    std::size_t size() const { return m_map.size(); }
    bool empty() const { return m_map.empty(); }

private:
    std::unordered_map<char16_t, lbs> m_map;
};

// Fills `table` from an opened character list file: slot numbering, page
// renumbering, then the fixed entries and the aliases. The table is cleared
// first.
void LoadCharacterList(CStdioFileEx& file, CharTable& table);

// Opens `path` and loads it; false (table left empty) when it cannot be opened
// or reading it fails partway.
bool LoadCharacterListFile(const std::u16string& path, CharTable& table);

// The number at the start of a line, read as base 16 the way wcstol(…, 16)
// does (white space, sign, optional 0x, digits), cut to its low 16 bits.
char16_t ParseListedChar(const std::u16string& line);
