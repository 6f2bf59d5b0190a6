#pragma once
// The character table: for every character that the game can show, the font
// page of its glyph and its code there, read from the character list file
// QEL.db. Built once at start-up, read-only afterwards (jobs read it from
// their worker thread without a lock).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CStdioFileEx;

struct lbs {
    std::uint8_t page = 0;      // 0: not in the table
    std::uint16_t code = 0;     // 0..255
    std::uint8_t extended = 0;  // 1: a font tag goes before the character
};

// Tab, line feed, carriage return and the full stop are always the font's
// own codes, whatever the character list says.
bool IsFixedChar(char16_t ch);
// The character whose glyph draws `ch`: the middle dot is drawn as the
// katakana middle dot, the dashes as the box line; any other character is
// its own.
char16_t DrawnAs(char16_t ch);

class CharTable {
public:
    // The record of a character; an empty record when it is not listed.
    const lbs& LookupChar(char16_t ch) const;
    bool Contains(char16_t ch) const { return LookupChar(ch).page != 0; }

    void Set(char16_t ch, const lbs& rec) { m_map[ch] = rec; }
    void Clear() {
        m_map.clear();
        m_slots.clear();
        m_unnamed = 0;
        m_listingLines = 0;
        m_namingLines = 0;
    }
    std::size_t size() const { return m_map.size(); }
    bool empty() const { return m_map.empty(); }
    // False when the table holds no character beyond the entries every list
    // gets (tab, line feed, carriage return, full stop and the aliases) and
    // U+0000, or when the file is no list: no more than half of its lines
    // that hold "0x" start with the number of a character other than U+0000
    // (random bytes, a list of 0x0000 alone). A compile with it would turn
    // every text into placeholders.
    bool HasCharacters() const;

    // The slots the list used, in order: slotChars()[s] is the character listed
    // in slot s, or kUnusableSlot for a slot that no character may take. Its
    // size is the first slot that the next listed character would consider.
    static constexpr std::int32_t kUnusableSlot = -1;
    const std::vector<std::int32_t>& slotChars() const { return m_slots; }
    // Listed lines left out because they lie past the last nameable page.
    std::size_t unnamed() const { return m_unnamed; }

private:
    friend void LoadCharacterList(CStdioFileEx& file, CharTable& table);
    std::unordered_map<char16_t, lbs> m_map;
    std::vector<std::int32_t> m_slots;
    std::size_t m_unnamed = 0;
    std::size_t m_listingLines = 0;  // lines holding "0x"
    std::size_t m_namingLines = 0;   // of them, those whose start names a character other than U+0000
};

// The fonts' room: pages of 256 codes. Slot s lies on page index s / 256
// with the code s % 256.
inline constexpr unsigned kCodesPerPage = 256;
// The last page index whose 8-bit page value a font tag can name: index 253
// gives 255; 254 would wrap to 0 ("not in the table"). So 254 pages in all.
inline constexpr unsigned kLastNameablePageIndex = 253;
inline constexpr unsigned kNameablePages = kLastNameablePageIndex + 1;

// True for the codes that no character may take: 0, 9, 10 and 13 of every
// page (the font reserves them for control codes) and 46 of every page but the
// base page.
bool IsUnusableSlot(unsigned s);
// The first slot from s on that a character may take.
unsigned SkipUnusableSlots(unsigned s);
// The 8-bit page value of a page index (8 for the base page, 1 for index 7,
// p + 2 from 8 on; 9 is never used).
std::uint8_t PageOfIndex(unsigned pageIndex);
// The page index of a page value (the inverse of PageOfIndex; 0 has none: -1).
int PageIndexOf(std::uint8_t page);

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
