#pragma once
// The fonts' pages as the glyph report sees them: for every slot, whether it
// is unusable, free, taken by a listed character (used by the texts or not),
// or where a missing character would land if it were appended.
#include <cstdint>
#include <vector>

#include "glyph/GlyphCount.h"

enum class SlotKind : std::uint8_t {
    Unusable,     // a code no character may take
    Free,         // no character yet
    Listed,       // a listed character the texts do not use
    Used,         // a listed character the texts use
    Overwritten,  // a line whose character was listed again later (the later line counts)
    Missing,      // where a missing character would go if appended, most frequent first
};

struct PageFill {
    unsigned usable = 0, listed = 0, used = 0, missing = 0;
};

class GlyphPageModel {
public:
    GlyphPageModel(const CharTable& table, const GlyphReport& report);

    // Pages to show: every page the list uses, and those the missing
    // characters would fill.
    unsigned PageCount() const { return m_pages; }
    SlotKind Kind(unsigned slot) const;
    char16_t CharAt(unsigned slot) const;  // 0 for unusable and free slots
    PageFill Fill(unsigned pageIndex) const;

private:
    std::vector<SlotKind> m_kinds;
    std::vector<char16_t> m_chars;
    unsigned m_pages = 1;
};
