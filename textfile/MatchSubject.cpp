/*
 * Fills the subject unit by unit; resizing keeps the buffer's capacity.
 */
#include "textfile/MatchSubject.h"

void MatchSubject::Assign(std::u16string_view text) {
    m_points.resize(text.size());
    CodePoint* out = m_points.data();
    for (char16_t c : text) *out++ = (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c;
}
