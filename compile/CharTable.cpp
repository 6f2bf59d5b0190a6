#include "compile/CharTable.h"

#include "textfile/StdioFileEx.h"

namespace {

bool IsSpace(char16_t ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r'); }

int HexDigitValue(char16_t ch) {
    if (ch >= u'0' && ch <= u'9') return ch - u'0';
    if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
    return -1;
}

void SetFixed(CharTable& table, char16_t ch) { table.Set(ch, lbs{8, static_cast<std::uint16_t>(ch), 0}); }

void SetAlias(CharTable& table, char16_t alias, char16_t target) {
    const lbs& of = table.LookupChar(target);
    table.Set(alias, lbs{of.page, of.code, 1});
}

constexpr char16_t kFixedChars[] = {u'\t', u'\n', u'\r', u'.'};

struct Alias {
    char16_t ch;
    char16_t drawnAs;
};
constexpr Alias kAliases[] = {{u'\u00B7', u'\u30FB'}, {u'\u2013', u'\u2500'}, {u'\u2014', u'\u2500'}};

}  // namespace

bool IsFixedChar(char16_t ch) {
    for (char16_t fixed : kFixedChars)
        if (ch == fixed) return true;
    return false;
}

char16_t DrawnAs(char16_t ch) {
    for (const Alias& alias : kAliases)
        if (ch == alias.ch) return alias.drawnAs;
    return ch;
}

// The 8-bit `page` of page index p is p + 1 renumbered; for p >= 8 that is
// p + 2. Page index 253 gives 255, the last value the byte can hold; index 254
// would give 256, which wraps to 0 ("not in the table"), and index 255 would
// wrap round to the base page's number. So characters listed past page index
// 253 are left out of the table rather than wrapped onto another page.
std::uint8_t PageOfIndex(unsigned pageIndex) {
    auto page = static_cast<std::uint8_t>(pageIndex + 1);
    if (page == 1) return 8;
    if (page == 8) return 1;
    if (page > 8) return static_cast<std::uint8_t>(page + 1);
    return page;
}

int PageIndexOf(std::uint8_t page) {
    if (page == 0) return -1;
    if (page == 8) return 0;
    if (page == 1) return 7;
    if (page > 8) return page - 2;
    return page - 1;
}

bool IsUnusableSlot(unsigned s) {
    const unsigned low = s % kCodesPerPage;
    return low == 0 || low == 9 || low == 10 || low == 13 || (low == 46 && s / kCodesPerPage > 0);
}

unsigned SkipUnusableSlots(unsigned s) {
    // s grows one by one, so at most two unusable slots follow each other (9, 10).
    while (IsUnusableSlot(s)) ++s;
    return s;
}

const lbs& CharTable::LookupChar(char16_t ch) const {
    // Read from worker threads: never inserts, a missing character gets the
    // shared empty record.
    static const lbs kEmpty{};
    auto it = m_map.find(ch);
    return it == m_map.end() ? kEmpty : it->second;
}

bool CharTable::HasCharacters() const {
    // Random bytes hold "0x" now and then, and the start of such a line reads
    // as U+0000 (or, by chance, as some number): a list names most of its
    // characters by a number at the start of the line.
    if (m_listingLines > 0 && m_namingLines * 2 <= m_listingLines) return false;
    for (const auto& [ch, rec] : m_map)
        if (!IsFixedChar(ch) && DrawnAs(ch) == ch && ch != 0) return true;
    return false;
}

char16_t ParseListedChar(const std::u16string& line) {
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && IsSpace(line[i])) ++i;
    bool negative = false;
    if (i < n && (line[i] == u'+' || line[i] == u'-')) {
        negative = line[i] == u'-';
        ++i;
    }
    // "0x" is a prefix only when a hex digit follows; otherwise the "0" is the
    // number and the "x" ends it.
    if (i + 2 < n && line[i] == u'0' && (line[i + 1] == u'x' || line[i + 1] == u'X') && HexDigitValue(line[i + 2]) >= 0)
        i += 2;
    // Only the low 16 bits count, so the digits are summed modulo 2^16: a
    // number of any width keeps exactly its low 16 bits.
    std::uint16_t value = 0;
    for (; i < n; ++i) {
        const int d = HexDigitValue(line[i]);
        if (d < 0) break;
        value = static_cast<std::uint16_t>((value << 4) | d);
    }
    if (negative) value = static_cast<std::uint16_t>(0u - value);
    return static_cast<char16_t>(value);
}

void LoadCharacterList(CStdioFileEx& file, CharTable& table) {
    table.Clear();
    unsigned s = 0;
    std::u16string line;
    while (file.ReadString(line)) {
        // Only lines holding a lower-case "0x" list a character.
        if (line.find(u"0x") == std::u16string::npos) continue;
        const char16_t ch = ParseListedChar(line);
        ++table.m_listingLines;
        if (ch != 0) ++table.m_namingLines;
        const unsigned slot = SkipUnusableSlots(s);
        const unsigned pageIndex = slot / kCodesPerPage;
        if (pageIndex > kLastNameablePageIndex) {
            ++table.m_unnamed;  // no later line can be named either
            continue;
        }
        while (s < slot) {
            table.m_slots.push_back(CharTable::kUnusableSlot);
            ++s;
        }
        table.m_slots.push_back(ch);
        lbs rec;
        rec.page = PageOfIndex(pageIndex);
        rec.code = static_cast<std::uint16_t>(s % kCodesPerPage);
        // Printable ASCII of the base page is drawn from the default font
        // without a tag; everything else needs its page's tag.
        rec.extended = (pageIndex == 0 && ch >= 0x20 && ch <= 0x7E) ? 0 : 1;
        table.Set(ch, rec);
        ++s;
    }

    for (char16_t ch : kFixedChars) SetFixed(table, ch);
    // Each alias takes its target's record as it stands now.
    for (const Alias& alias : kAliases) SetAlias(table, alias.ch, alias.drawnAs);
}

bool LoadCharacterListFile(const std::u16string& path, CharTable& table) {
    table.Clear();
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead)) return false;
    LoadCharacterList(file, table);
    // A list cut short by a read error would pass off its missing characters
    // as out of range: it counts as unreadable.
    if (file.Failed()) {
        table.Clear();
        return false;
    }
    return true;
}
