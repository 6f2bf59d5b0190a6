#pragma once
// The review of a merge: one row for each line that did not simply keep its
// translation (new, changed, moved) and for each deleted source line, with
// their line numbers, the old source, the new source and the old translation.
// The window's review dialog shows these rows; the text form is what it
// copies.
#include <cstddef>
#include <string>
#include <vector>

#include "merge/CompareAndMerge.h"

enum class ReviewKind { New, Changed, Moved, Deleted };

struct ReviewRow {
    ReviewKind kind = ReviewKind::New;
    std::size_t diffLine = 0;    // line number in the difference file; 0 for a deleted line
    std::size_t sourceLine = 0;  // line number in the source text; 0 for a new line
    std::u16string oldSource;    // the source line (empty for a new line)
    std::u16string newSource;    // the difference file's line (empty for a deleted line)
    std::u16string oldTranslation;
    // For a changed line, how like its old source line it is (KeySimilarity):
    // the aligned merge suggested the old translation for that reason.
    double similarity = 0;
};

// The rows of a merge run with `perLine` set, in the order of the difference
// file; each deleted source line comes before the first carried or changed
// line of a later source line, so the rows read like the two files side by side.
std::vector<ReviewRow> ReviewRows(const MergeReport& report);

// "新增", "修改", "移动", "删除".
std::u16string ReviewKindName(ReviewKind kind);

// A changed line's similarity as the review shows it ("83%"); empty for the
// other kinds.
std::u16string ReviewSimilarityText(const ReviewRow& row);

// The rows as text, one a line, tab separated: kind, line in the difference
// file, line in the source text ("-" for none), old source, new source, old
// translation, similarity; a header line first.
std::u16string ReviewRowsText(const std::vector<ReviewRow>& rows);
