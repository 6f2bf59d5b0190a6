/*
 * Classes every slot of the list's pages for display: each slot of the table's slot list is marked
 * by whether the table still places its character there and whether the texts use it, then the
 * slots an append would give the missing characters are marked. Kind, CharAt and Fill read the
 * result, and Kind also answers for slots past it.
 */
#include "glyph/GlyphPageModel.h"

#include <algorithm>

GlyphPageModel::GlyphPageModel(const CharTable& table, const GlyphReport& report) {
    std::vector<bool> used(65536);
    for (const GlyphUse& use : report.used) used[use.ch] = true;

    const std::vector<std::int32_t>& slots = table.slotChars();
    // With lines past the last nameable page, no missing character is placed; otherwise missing[i]
    // lands on coming[i], most frequent first.
    const std::vector<unsigned> coming =
        table.unnamed() > 0 ? std::vector<unsigned>{}
                            : NextFreeSlots(static_cast<unsigned>(slots.size()), report.missing.size());
    const unsigned end =
        std::max<unsigned>(static_cast<unsigned>(slots.size()), coming.empty() ? 0 : coming.back() + 1);
    // E.g. 300 slots with the last missing character at slot 520 give end 521, which at 256 codes
    // a page makes 3 pages.
    m_pages = std::max(1u, (end + kCodesPerPage - 1) / kCodesPerPage);
    m_kinds.assign(m_pages * kCodesPerPage, SlotKind::Free);
    m_chars.assign(m_pages * kCodesPerPage, 0);

    for (unsigned s = 0; s < m_kinds.size(); ++s)
        if (IsUnusableSlot(s)) m_kinds[s] = SlotKind::Unusable;
    for (unsigned s = 0; s < slots.size(); ++s) {
        if (slots[s] == CharTable::kUnusableSlot) continue;
        const auto ch = static_cast<char16_t>(slots[s]);
        m_chars[s] = ch;
        const lbs& rec = table.LookupChar(ch);
        // False when a later line listed the same character elsewhere: the table's record points
        // there, so this line shows as overwritten.
        const bool here = rec.page != 0 && static_cast<unsigned>(PageIndexOf(rec.page)) == s / kCodesPerPage &&
                          rec.code == s % kCodesPerPage;
        m_kinds[s] = !here ? SlotKind::Overwritten : used[ch] ? SlotKind::Used : SlotKind::Listed;
    }
    for (std::size_t i = 0; i < coming.size(); ++i) {
        m_kinds[coming[i]] = SlotKind::Missing;
        m_chars[coming[i]] = report.missing[i].ch;
    }
}

SlotKind GlyphPageModel::Kind(unsigned slot) const {
    return slot < m_kinds.size() ? m_kinds[slot] : (IsUnusableSlot(slot) ? SlotKind::Unusable : SlotKind::Free);
}

char16_t GlyphPageModel::CharAt(unsigned slot) const { return slot < m_chars.size() ? m_chars[slot] : 0; }

PageFill GlyphPageModel::Fill(unsigned pageIndex) const {
    PageFill fill;
    for (unsigned s = pageIndex * kCodesPerPage; s < (pageIndex + 1) * kCodesPerPage; ++s) {
        const SlotKind kind = Kind(s);
        if (kind == SlotKind::Unusable) continue;
        ++fill.usable;
        if (kind == SlotKind::Listed || kind == SlotKind::Used || kind == SlotKind::Overwritten) ++fill.listed;
        if (kind == SlotKind::Used) ++fill.used;
        if (kind == SlotKind::Missing) ++fill.missing;
    }
    return fill;
}
