/*
 * Builds excerpts by comparing the two texts line by line at the same index. Each changed line
 * opens a stretch of `context` lines around it, a stretch is lengthened while further changes fall
 * inside it, and one that begins right where the last ended is joined to it. Collection stops once
 * `maxExcerpts` excerpts exist and another would be needed.
 */
#include "reference/PreviewExcerptsPlain.h"

#include <algorithm>
#include <string>

namespace {

// Splits on CRLF only, so a lone LF stays inside its line; a CRLF at the very end adds no empty
// last line, and an empty text gives no lines.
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

}  // namespace

std::vector<PreviewExcerpt> PreviewExcerptsPlain(std::u16string_view oldText, std::u16string_view newText,
                                                 std::size_t context, std::size_t maxExcerpts) {
    std::vector<PreviewExcerpt> excerpts;
    if (maxExcerpts == 0 || oldText == newText) return excerpts;
    const std::vector<std::u16string_view> oldLines = SplitLines(oldText);
    const std::vector<std::u16string_view> newLines = SplitLines(newText);
    // Texts with different line counts are not compared at all and give no excerpts.
    if (oldLines.size() != newLines.size()) return excerpts;

    const std::size_t count = oldLines.size();
    std::size_t shownUpTo = 0;  // lines below this index are in an excerpt already
    for (std::size_t line = 0; line < count; ++line) {
        if (oldLines[line] == newLines[line]) continue;
        // The stretch starts `context` lines back but never repeats lines already shown.
        const std::size_t first = std::max(line > context ? line - context : 0, shownUpTo);
        // A stretch that begins exactly where the last ended extends that excerpt; `shownUpTo > 0`
        // keeps the first one from joining an empty start.
        const bool joins = !excerpts.empty() && first == shownUpTo && shownUpTo > 0;
        if (!joins) {
            // The limit only stops new excerpts; joining an existing one is still allowed.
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
                // Each changed line pushes the end to its own `context` lines after it: with
                // context 2, a change at index 5 shows indices 3 to 7, and another at 6 extends
                // that to 8.
                last = std::max(last, std::min(count, k + context + 1));
            }
            excerpts.back().push_back(std::move(shown));
        }
        shownUpTo = last;
        // The loop's `++line` then resumes at `last`, after everything just shown.
        line = last - 1;
    }
    return excerpts;
}
