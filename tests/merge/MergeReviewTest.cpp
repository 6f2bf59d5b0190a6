// The review of a merge: the rows the window lists, and the count of
// translations the greedy walk did not carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge/MergeReview.h"
#include "system/Utf.h"
#include "tests/support/RecordingJobContext.h"
#include "tests/support/TempDir.h"
#include "textfile/CodePage.h"

namespace {

struct Expected {
    ReviewKind kind;
    std::size_t diffLine, sourceLine;
    std::u16string oldSource, newSource, oldTranslation;
};

class MergeReviewTest : public ::testing::Test {
protected:
    void SetUp() override { SetAnsiCodePageOverride(kCodePageUtf8); }
    void TearDown() override { SetAnsiCodePageOverride(-1); }

    MergeReport Run(MergeMode mode, const std::string& s, const std::string& t, const std::string& d) {
        MergeReport report;
        report.perLine = true;
        MergeRequest request{dir.Write("s.txt", s), dir.Write("t.txt", t), dir.Write("d.txt", d), u"m.txt", mode};
        EXPECT_EQ(CompareAndMerge(request, ops, &report), MergeOutcome::Done);
        return report;
    }

    TempDir dir;
    RecordingJobContext ops;
};

void ExpectRows(const std::vector<ReviewRow>& rows, const std::vector<Expected>& expected) {
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].kind, expected[i].kind);
        EXPECT_EQ(rows[i].diffLine, expected[i].diffLine);
        EXPECT_EQ(rows[i].sourceLine, expected[i].sourceLine);
        EXPECT_EQ(rows[i].oldSource, expected[i].oldSource);
        EXPECT_EQ(rows[i].newSource, expected[i].newSource);
        EXPECT_EQ(rows[i].oldTranslation, expected[i].oldTranslation);
    }
}

}  // namespace

TEST_F(MergeReviewTest, RowsNameEveryLineThatDidNotSimplyKeepItsTranslation) {
    // Line numbers count blank lines too. beta changed into betas, c was deleted, y is new.
    const MergeReport report =
        Run(MergeMode::Aligned, "a\n\nbeta\nc\nd\n", "A\n\nB\nC\nD\n", "a\nbetas\nd\ny\n");
    ExpectRows(ReviewRows(report), {
                                       {ReviewKind::Changed, 2, 3, u"beta", u"betas", u"B"},
                                       {ReviewKind::Deleted, 0, 4, u"c", u"", u"C"},
                                       {ReviewKind::New, 4, 0, u"", u"y", u""},
                                   });
    EXPECT_EQ(ops.statusTexts.back(), u"合并完毕。保留 2，移动 0，建议 1，新增 1，删除 1");
    EXPECT_EQ(ReviewRowsText(ReviewRows(report)),
              u"类型\t差异文件行\t原文行\t原文\t新原文\t原译文\t相似度\n"
              u"修改\t2\t3\tbeta\tbetas\tB\t80%\n删除\t-\t4\tc\t\tC\t\n新增\t4\t-\t\ty\t\t\n");
}

TEST_F(MergeReviewTest, MovedBlockIsListedAndTheGreedyWalkSaysWhatItDidNotCarry) {
    // r moved in front of p q: the aligned merge moves its translation, the
    // greedy walk writes r untranslated and says so.
    const std::string s = "p\nq\nr\ns\n", t = "P\nQ\nR\nS\n", d = "r\np\nq\ns\n";
    const MergeReport aligned = Run(MergeMode::Aligned, s, t, d);
    EXPECT_EQ(aligned.trace.notCarried, 0u);
    const std::vector<ReviewRow> rows = ReviewRows(aligned);
    ASSERT_FALSE(rows.empty());
    for (const ReviewRow& row : rows) EXPECT_NE(row.kind, ReviewKind::New);

    const MergeReport greedy = Run(MergeMode::Greedy, s, t, d);
    EXPECT_EQ(greedy.trace.notCarried, 1u);  // r came out in the source language
    EXPECT_EQ(ops.statusTexts.back(), u"合并完毕。有 1 行已有译文未沿用，勾选“对齐合并”可保留。");

    // Nothing left behind: the status is the plain one.
    Run(MergeMode::Greedy, s, t, s);
    EXPECT_EQ(ops.statusTexts.back(), u"合并完毕。");
}
