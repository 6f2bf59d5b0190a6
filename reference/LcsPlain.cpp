/*
 * Computes the LCS length by filling two rolling rows from the ends backward, so memory grows only
 * with b's length.
 */
#include "reference/LcsPlain.h"

#include <algorithm>
#include <vector>

#include "merge/LineKey.h"
#include "reference/MergeLinesPlain.h"

// Keys compared as UTF-16 text.
std::size_t LcsLengthPlain(const LineList& aLines, const LineList& bLines) {
    const std::vector<std::u16string> a = LineTexts(aLines), b = LineTexts(bLines);
    std::vector<std::size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
    for (std::size_t i = a.size(); i-- > 0;) {
        // next[j] becomes the LCS of a[i..] and b[j..], with row holding a[i+1..] until the swap.
        for (std::size_t j = b.size(); j-- > 0;)
            next[j] = LineKey(a[i]) == LineKey(b[j]) ? row[j + 1] + 1 : std::max(row[j], next[j + 1]);
        std::swap(row, next);
    }
    return row[0];
}
