/*
 * Turns a merge report's per-line trace into review rows and renders them as tab-separated text.
 * ReviewRows walks the difference lines in order and gives carried lines no row. Each carried line
 * first flushes the deleted source lines that lie before its source line, and the deleted lines
 * still left are appended at the end. The kind names, the similarity percentage and the Number and
 * Cell helpers then shape each row into one text line.
 */
#include "merge/MergeReview.h"

#include <cmath>
#include <string>

#include "merge/LineSimilarity.h"

namespace {

std::u16string Number(std::size_t n) {
    // Zero marks a row with no line in that file and shows as a dash. The digits are ASCII, so
    // each char widens directly to one char16_t.
    if (n == 0) return u"-";
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// Tabs and line ends inside a line would break the copied table.
std::u16string Cell(const std::u16string& text) {
    std::u16string cell = text;
    for (char16_t& c : cell)
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    return cell;
}

}  // namespace

std::vector<ReviewRow> ReviewRows(const MergeReport& report) {
    std::vector<ReviewRow> rows;
    const MergeTrace& trace = report.trace;
    // Without perLine the trace holds only counts, so the review is empty.
    if (!trace.perLine) return rows;
    const auto sourceRow = [&](ReviewKind kind, std::size_t k) {
        ReviewRow row;
        row.kind = kind;
        // An index beyond the report's vectors gives line number 0 and empty texts rather than
        // reading out of range.
        row.sourceLine = k < report.sourceLineNumbers.size() ? report.sourceLineNumbers[k] : 0;
        if (k < report.sourceLines.size()) row.oldSource = report.sourceLines.Text(k);
        if (k < report.translationLines.size()) row.oldTranslation = report.translationLines.Text(k);
        return row;
    };
    std::size_t nextDeleted = 0;
    // Bounded by both sizes, so a trace longer than the report's difference lines is cut short.
    for (std::size_t j = 0; j < trace.fate.size() && j < report.diffLines.size(); ++j) {
        const LineFate fate = trace.fate[j];
        const std::size_t k = trace.source[j];
        // Deleted source lines that came before this line's source line (a
        // moved or suggested line's source may lie anywhere: it does not count).
        if (k != kNoSource && fate == LineFate::Carried)
            for (; nextDeleted < trace.deleted.size() && trace.deleted[nextDeleted] < k; ++nextDeleted)
                rows.push_back(sourceRow(ReviewKind::Deleted, trace.deleted[nextDeleted]));
        // A carried line kept its translation and gets no row of its own.
        if (fate == LineFate::Carried) continue;
        ReviewRow row;
        if (fate == LineFate::New) {
            row.kind = ReviewKind::New;
        } else {
            row = sourceRow(fate == LineFate::Moved ? ReviewKind::Moved : ReviewKind::Changed, k);
            if (fate == LineFate::Changed && k < report.sourceLines.size())
                row.similarity = KeySimilarity(report.diffLines[j], report.sourceLines[k]);
        }
        row.diffLine = j < report.diffLineNumbers.size() ? report.diffLineNumbers[j] : 0;
        row.newSource = report.diffLines.Text(j);
        rows.push_back(std::move(row));
    }
    // Deleted lines past the last carried line's source are listed after every difference line.
    for (; nextDeleted < trace.deleted.size(); ++nextDeleted)
        rows.push_back(sourceRow(ReviewKind::Deleted, trace.deleted[nextDeleted]));
    return rows;
}

std::u16string ReviewKindName(ReviewKind kind) {
    switch (kind) {
        case ReviewKind::New:
            return u"新增";
        case ReviewKind::Changed:
            return u"修改";
        case ReviewKind::Moved:
            return u"移动";
        case ReviewKind::Deleted:
            break;
    }
    // Deleted reaches here through the break, as does any value outside the enum.
    return u"删除";
}

std::u16string ReviewSimilarityText(const ReviewRow& row) {
    if (row.kind != ReviewKind::Changed) return {};
    // The small epsilon stops a product such as 0.83 × 100 that lands just under 83 from being
    // floored to 82.
    const std::string percent = std::to_string(static_cast<int>(std::floor(row.similarity * 100 + 1e-9))) + "%";
    return std::u16string(percent.begin(), percent.end());
}

std::u16string ReviewRowsText(const std::vector<ReviewRow>& rows) {
    std::u16string text = u"类型\t差异文件行\t原文行\t原文\t新原文\t原译文\t相似度\n";
    for (const ReviewRow& row : rows) {
        text += ReviewKindName(row.kind) + u"\t" + Number(row.diffLine) + u"\t" + Number(row.sourceLine) + u"\t" +
                Cell(row.oldSource) + u"\t" + Cell(row.newSource) + u"\t" + Cell(row.oldTranslation) + u"\t" +
                ReviewSimilarityText(row) + u"\n";
    }
    return text;
}
