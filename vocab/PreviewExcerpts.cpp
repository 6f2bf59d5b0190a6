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

ExcerptCollector::ExcerptCollector(std::size_t context, std::size_t maxExcerpts)
    : m_context(context), m_maxExcerpts(maxExcerpts), m_done(maxExcerpts == 0) {}

void ExcerptCollector::Add(std::u16string_view oldPiece, std::u16string_view newPiece) {
    if (m_done) return;
    const std::vector<std::u16string_view> oldLines = SplitLines(oldPiece);
    const std::vector<std::u16string_view> newLines = SplitLines(newPiece);
    if (oldLines.size() != newLines.size()) {
        // Cannot happen where no term holds a line end; where one does, the
        // lines no longer pair up and no excerpt would show the right ones.
        m_excerpts.clear();
        m_done = true;
        return;
    }
    for (std::size_t i = 0; i < oldLines.size() && !m_done; ++i) AddLine(oldLines[i], newLines[i]);
}

void ExcerptCollector::AddLine(std::u16string_view oldLine, std::u16string_view newLine) {
    const std::size_t line = m_line++;
    const bool changed = oldLine != newLine;
    const bool inStretch = !m_excerpts.empty() && line < m_shownUpTo;
    if (!inStretch && !changed) {
        // Kept in case a change follows within `context` lines.
        if (m_context == 0) return;
        if (m_before.size() == m_context) m_before.erase(m_before.begin());
        m_before.emplace_back(oldLine);
        return;
    }
    if (!inStretch) {
        // A change after the last stretch: a new stretch, unless this one's
        // lines before it reach back to where the last one ended.
        const std::size_t first = std::max(line > m_context ? line - m_context : 0, m_shownUpTo);
        const bool joins = !m_excerpts.empty() && first == m_shownUpTo && m_shownUpTo > 0;
        if (!joins) {
            if (m_excerpts.size() == m_maxExcerpts) {
                m_done = true;
                return;
            }
            m_excerpts.emplace_back();
        }
        // The lines before it, all unchanged, are the last of those kept.
        for (std::size_t k = m_before.size() - (line - first); k < m_before.size(); ++k) {
            ExcerptLine shown;
            shown.number = line - (m_before.size() - k) + 1;
            shown.oldText = std::move(m_before[k]);
            m_excerpts.back().push_back(std::move(shown));
        }
        m_before.clear();
    }
    ExcerptLine shown;
    shown.number = line + 1;
    shown.oldText = std::u16string(oldLine);
    if (changed) {
        shown.changed = true;
        shown.newText = std::u16string(newLine);
        LineMarks(oldLine, newLine, shown.oldMarks, shown.newMarks);
        // Its lines after it, and further while changes follow closely.
        m_shownUpTo = std::max(m_shownUpTo, line + m_context + 1);
    }
    m_excerpts.back().push_back(std::move(shown));
}

std::vector<PreviewExcerpt> ExcerptCollector::Take() { return std::move(m_excerpts); }

std::vector<PreviewExcerpt> PreviewExcerpts(std::u16string_view oldText, std::u16string_view newText,
                                            std::size_t context, std::size_t maxExcerpts) {
    ExcerptCollector collector(context, maxExcerpts);
    collector.Add(oldText, newText);
    return collector.Take();
}
