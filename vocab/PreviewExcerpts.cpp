#include "vocab/PreviewExcerpts.h"

#include <algorithm>
#include <cstdint>

namespace {

// Above this many table cells a line pair is marked by its common ends only:
// the table would cost more than the preview of the whole file.
constexpr std::size_t kMaxTableCells = 1 << 20;

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(u"\r\n", start);
        if (end == std::u16string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void AddMark(std::vector<MarkRange>& marks, std::size_t at) {
    if (!marks.empty() && marks.back().second == at)
        ++marks.back().second;
    else
        marks.emplace_back(at, at + 1);
}

}  // namespace

void LineMarks(std::u16string_view a, std::u16string_view b, std::vector<MarkRange>& aMarks,
               std::vector<MarkRange>& bMarks) {
    aMarks.clear();
    bMarks.clear();
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const std::u16string_view x = a.substr(prefix, a.size() - prefix - suffix);
    const std::u16string_view y = b.substr(prefix, b.size() - prefix - suffix);
    if (x.empty() && y.empty()) return;
    const std::size_t n = x.size(), m = y.size();
    if ((n + 1) * (m + 1) > kMaxTableCells || n == 0 || m == 0) {
        if (n > 0) aMarks.emplace_back(prefix, prefix + n);
        if (m > 0) bMarks.emplace_back(prefix, prefix + m);
        return;
    }
    // The table of longest common suffixes of x[i..] and y[j..].
    std::vector<std::uint32_t> table((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return table[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            at(i, j) = x[i] == y[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && x[i] == y[j]) {
            ++i;
            ++j;
        } else if (j == m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
            AddMark(aMarks, prefix + i++);
        } else {
            AddMark(bMarks, prefix + j++);
        }
    }
}

std::vector<PreviewExcerpt> PreviewExcerpts(std::u16string_view oldText, std::u16string_view newText,
                                            std::size_t context, std::size_t maxExcerpts) {
    std::vector<PreviewExcerpt> excerpts;
    if (maxExcerpts == 0 || oldText == newText) return excerpts;
    const std::vector<std::u16string_view> oldLines = SplitLines(oldText);
    const std::vector<std::u16string_view> newLines = SplitLines(newText);
    if (oldLines.size() != newLines.size()) return excerpts;  // cannot happen: no term holds a line end

    const std::size_t count = oldLines.size();
    std::size_t shownUpTo = 0;  // lines below this index are in an excerpt already
    for (std::size_t line = 0; line < count; ++line) {
        if (oldLines[line] == newLines[line]) continue;
        const std::size_t first = std::max(line > context ? line - context : 0, shownUpTo);
        const bool joins = !excerpts.empty() && first == shownUpTo && shownUpTo > 0;
        if (!joins) {
            if (excerpts.size() == maxExcerpts) break;
            excerpts.emplace_back();
        }
        // Lines up to `line + context`, and further while changes follow closely.
        std::size_t last = std::min(count, line + context + 1);
        for (std::size_t k = first; k < last; ++k) {
            ExcerptLine shown;
            shown.number = k + 1;
            shown.oldText = std::u16string(oldLines[k]);
            if (oldLines[k] != newLines[k]) {
                shown.changed = true;
                shown.newText = std::u16string(newLines[k]);
                LineMarks(oldLines[k], newLines[k], shown.oldMarks, shown.newMarks);
                last = std::max(last, std::min(count, k + context + 1));
            }
            excerpts.back().push_back(std::move(shown));
        }
        shownUpTo = last;
        line = last - 1;
    }
    return excerpts;
}
