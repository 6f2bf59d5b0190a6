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

// Collects the excerpts of one file as its text goes by, a piece at a time,
// holding only the last `context` lines: the preview reads a file of any size
// in bounded memory. At most `maxExcerpts` stretches, each changed line with
// `context` lines before and after.
class ExcerptCollector {
public:
    ExcerptCollector(std::size_t context, std::size_t maxExcerpts);
    // The next whole lines of the file, as they are and as the replacement
    // writes them: each line followed by "\r\n" in both pieces.
    void Add(std::u16string_view oldPiece, std::u16string_view newPiece);
    // The stretches collected (the collector is spent).
    std::vector<PreviewExcerpt> Take();

private:
    void AddLine(std::u16string_view oldLine, std::u16string_view newLine);

    std::size_t m_context;
    std::size_t m_maxExcerpts;
    std::vector<PreviewExcerpt> m_excerpts;
    std::vector<std::u16string> m_before;  // the last lines not shown, at most `context`, oldest first
    std::size_t m_line = 0;                // index of the next line
    std::size_t m_shownUpTo = 0;           // lines below this index are in an excerpt already
    bool m_done = false;                   // the limit is reached, or the pieces did not match
};

// The same over a whole text at once.
std::vector<PreviewExcerpt> PreviewExcerpts(std::u16string_view oldText, std::u16string_view newText,
                                            std::size_t context, std::size_t maxExcerpts);

// The marks of one changed line (exposed for the tests): the units of `a`
// not in a longest common subsequence with `b`, and those of `b` not in it.
// Lines too long for the table get one mark each, between their common
// beginning and end.
void LineMarks(std::u16string_view a, std::u16string_view b, std::vector<MarkRange>& aMarks,
               std::vector<MarkRange>& bMarks);
