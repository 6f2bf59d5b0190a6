// The reference walk: every search scans the lines one by one.
#include "reference/MergeLinesPlain.h"

#include <algorithm>

#include "merge/LineKey.h"

std::vector<std::u16string> LineTexts(const LineList& lines) {
    std::vector<std::u16string> texts;
    texts.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) texts.push_back(lines.Text(i));
    return texts;
}

std::u16string SupersededLinePlain(std::u16string_view translation) {
    // For example "abc  " becomes ";abc*".
    return u";" + std::u16string(TrimTrailingSpace(translation)) + u"*";
}

LineList MergeLinesPlain(const LineList& sourceLines, const LineList& translationLines, const LineList& diffLines) {
    const std::vector<std::u16string> S = LineTexts(sourceLines), T = LineTexts(translationLines),
                                      D = LineTexts(diffLines);
    const std::size_t n = std::min(S.size(), T.size());
    LineList out;
    std::size_t k = 0, j = 0;
    while (k < n && j < D.size()) {
        const std::u16string_view key = LineKey(S[k]);
        // Same key at the current D line: its translation stands in for it.
        if (LineKey(D[j]) == key) {
            out.push_back(T[k]);
            ++j;
        } else {
            // Otherwise the key is searched further down D; the lines skipped on the way are
            // written as they are, as new lines.
            std::size_t m = j + 1;
            while (m < D.size() && LineKey(D[m]) != key) ++m;
            if (m < D.size()) {
                for (; j < m; ++j) out.push_back(D[j]);
                out.push_back(T[k]);
                j = m + 1;
            } else {
                // The key is gone from the rest of D. If the current D line's key belongs to a
                // later source line, this source line counts as deleted and `j` stays for that
                // later one; otherwise the D line is taken as this line changed.
                const std::u16string_view here = LineKey(D[j]);
                bool laterSourceLine = false;
                for (std::size_t s = k + 1; s < n && !laterSourceLine; ++s) laterSourceLine = LineKey(S[s]) == here;
                if (!laterSourceLine) {
                    out.push_back(SupersededLinePlain(T[k]));
                    out.push_back(D[j]);
                    ++j;
                }
            }
        }
        ++k;
    }
    // D lines left over are written as they are; source lines left over are dropped.
    for (; j < D.size(); ++j) out.push_back(D[j]);
    return out;
}
