#include "merge/LineSimilarity.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "merge/LineKey.h"

namespace {

// The code points of a line in the merge's form; a lone surrogate kept as
// three bytes decodes like any other three-byte character.
void CodePoints(std::string_view s, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        len = std::min(len, s.size() - i);
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
}

// The edit distance of a and b if it is at most `limit`, else limit + 1. Only
// the band of diagonals within `limit` of the main one is filled.
std::size_t BoundedDistance(const std::vector<char32_t>& a, const std::vector<char32_t>& b, std::size_t limit) {
    const std::size_t n = a.size(), m = b.size();
    const std::size_t over = limit + 1;
    if ((n > m ? n - m : m - n) > limit) return over;
    // Cells outside the band hold `over`; the band moves right one column a
    // row, so a cell right of it has never been written, and the one left of
    // it is set before each row.
    std::vector<std::size_t> prev(m + 1), cur(m + 1, over);
    for (std::size_t j = 0; j <= m; ++j) prev[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t lo = i > limit ? i - limit : 1, hi = std::min(m, i + limit);
        cur[lo - 1] = lo == 1 ? i : over;
        std::size_t rowMin = cur[lo - 1];
        for (std::size_t j = lo; j <= hi; ++j) {
            const std::size_t d = std::min({prev[j - 1] + (a[i - 1] != b[j - 1]), prev[j] + 1, cur[j - 1] + 1});
            cur[j] = std::min(d, over);
            rowMin = std::min(rowMin, cur[j]);
        }
        if (rowMin > limit) return over;
        std::swap(prev, cur);
    }
    return std::min(prev[m], over);
}

}  // namespace

double KeySimilarity(std::string_view a, std::string_view b, double atLeast) {
    a = LineKey(a);
    b = LineKey(b);
    if (a == b) return a.empty() ? 0.0 : 1.0;
    if (a.empty() || b.empty()) return 0.0;
    thread_local std::vector<char32_t> ca, cb;
    CodePoints(a, ca);
    CodePoints(b, cb);
    const std::size_t longer = std::max(ca.size(), cb.size());
    // similarity >= atLeast  <=>  distance <= (1 - atLeast) * longer
    const double room = (1.0 - std::clamp(atLeast, 0.0, 1.0)) * static_cast<double>(longer);
    const std::size_t limit = std::min(longer, static_cast<std::size_t>(room + 1e-9));
    // A cheap lower bound first: an edit changes the characters' counts by at
    // most two (counted in 64 classes, which only lowers the bound).
    int counts[64] = {};
    for (const char32_t c : ca) ++counts[c & 63];
    for (const char32_t c : cb) --counts[c & 63];
    std::size_t unmatched = 0;
    for (const int c : counts) unmatched += static_cast<std::size_t>(c < 0 ? -c : c);
    if ((unmatched + 1) / 2 > limit) return std::max(0.0, atLeast - 1e-6);
    const std::size_t distance = BoundedDistance(ca, cb, limit);
    if (distance > limit) return std::max(0.0, atLeast - 1e-6);
    return 1.0 - static_cast<double>(distance) / static_cast<double>(longer);
}
