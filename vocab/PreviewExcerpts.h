#pragma once
// The places a replacement changes in one file, as the preview dialog shows
// them: each changed line with a few lines before and after, the changed
// characters marked in the old line and in the new one.
//
// The replacement never changes the number of lines (no term holds a line
// end), so the old and the new text are compared line by line; within a
// changed line the marks come from a diff of the two lines' characters.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// [begin, end) of marked units within a line.
using MarkRange = std::pair<std::size_t, std::size_t>;

struct ExcerptLine {
    std::size_t number = 0;  // counted from 1
    bool changed = false;
    std::u16string oldText;           // the line as it is (for a line that stays: its text)
    std::u16string newText;           // the line as the replacement writes it (changed lines only)
    std::vector<MarkRange> oldMarks;  // units that go
    std::vector<MarkRange> newMarks;  // units that come
};

// A stretch of neighbouring lines; changed lines close to each other share one.
using PreviewExcerpt = std::vector<ExcerptLine>;

// At most `maxExcerpts` stretches, each changed line with `context` lines
// before and after. Both texts end each line with "\r\n".
std::vector<PreviewExcerpt> PreviewExcerpts(std::u16string_view oldText, std::u16string_view newText,
                                            std::size_t context, std::size_t maxExcerpts);

// The marks of one changed line (exposed for the tests): the units of `a`
// not in a longest common subsequence with `b`, and those of `b` not in it.
// Lines too long for the table get one mark each, between their common
// beginning and end.
void LineMarks(std::u16string_view a, std::u16string_view b, std::vector<MarkRange>& aMarks,
               std::vector<MarkRange>& bMarks);
