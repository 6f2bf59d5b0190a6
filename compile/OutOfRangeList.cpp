/*
 * Clears the whole job's list and renders it, taking each character and its first location as a
 * pair by index.
 */
#include "compile/OutOfRangeList.h"

#include "system/Utf.h"

void OutOfRangeList::Clear() {
    m_chars.clear();
    m_first.clear();
    // Resetting the bits lets any character be added again as new.
    m_seen.reset();
    m_file.clear();
    m_line = 0;
}

std::u16string ListOutOfRange(const OutOfRangeList& list, OutOfRangeLayout layout,
                              const std::function<std::u16string(const std::u16string&)>& showPath) {
    std::u16string out;
    for (std::size_t i = 0; i < list.chars().size(); ++i) {
        const char16_t ch = list.chars()[i];
        const SourceLocation& where = list.first()[i];
        const std::u16string path = showPath ? showPath(where.path) : where.path;
        const std::u16string line = FromUtf8(std::to_string(where.line));
        if (layout == OutOfRangeLayout::Box) {
            // The separator only goes between entries, so the box text has no trailing line break.
            if (i) out += u"\r\n";
            out += u"“";
            out.push_back(ch);
            out += u"”（" + CodePointLabel(ch) + u"）：" + path;
            if (where.line > 0) out += u" 第 " + line + u" 行";
        } else {
            out.push_back(ch);
            out += u"\t" + CodePointLabel(ch) + u"\t" + path + u":" + line + u"\n";
        }
    }
    return out;
}
