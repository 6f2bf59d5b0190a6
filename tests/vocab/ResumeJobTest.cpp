// A replacement after an interrupted one: the files the interrupted run
// converted, untouched since, are passed over and named, so that nothing is
// converted twice ("a" -> "ab" -> "abb" with the pair a;ab); another request
// or a file changed since is converted as usual; a rerun that reaches its end
// takes the interrupted run up, and its undo makes that run count again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "job/JobFrame.h"
#include "job/JobJournal.h"
#include "system/Utf.h"
#include "tests/support/RecordingJobContext.h"
#include "tests/support/TempDir.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplacePreviewJob.h"
#include "vocab/ReplacePreviewText.h"
#include "vocab/ReplaceVocabularyJob.h"

namespace {

// Each run converts "a" into "ab": a second conversion shows as "abb".
Dictionary GrowingDictionary() {
    Dictionary dict;
    dict.m_arrSimplified = {u"a"};
    dict.m_arrTraditional = {u"ab"};
    return dict;
}

const std::string kOnce = Utf16File(u"\"ab\"\r\n");
const std::string kTwice = Utf16File(u"\"abb\"\r\n");

// Stops the job once `files` files are done, as Ctrl-C or a closed window does.
class StoppingContext : public RecordingJobContext {
public:
    explicit StoppingContext(int files) : m_files(files) {}
    void SetProgressPos(std::int32_t pos) override {
        RecordingJobContext::SetProgressPos(pos);
        if (pos >= m_files * kProgressStepsPerFile) stop = true;
    }

private:
    int m_files;
};

class ResumeJob : public ::testing::Test {
protected:
    void SetUp() override {
        journal = std::make_shared<UndoJournal>(dir.File("journal"));
        SetJobJournal(journal);
    }
    void TearDown() override { SetJobJournal(nullptr); }

    // `count` files f0..f(count-1), each "\"a\"\n"; the work list in that order.
    std::vector<std::u16string> Files(int count) {
        std::vector<std::u16string> files;
        for (int i = 0; i < count; ++i) files.push_back(dir.Write("f" + std::to_string(i) + ".lngs", "\"a\"\n"));
        return files;
    }
    std::string Read(int i) const { return dir.Read("f" + std::to_string(i) + ".lngs"); }
    JobTally Run(const ReplaceRequest& request, JobContext& context, const Dictionary& dict = GrowingDictionary()) {
        return ReplaceVocabularyJob(request, dict, context);
    }
    // The walk takes the last entry first: stopped after `done` files, the
    // last `done` entries are converted.
    JobTally RunStopped(const ReplaceRequest& request, int done) {
        StoppingContext stopping(done);
        const JobTally tally = Run(request, stopping);
        EXPECT_TRUE(tally.Stopped());
        EXPECT_EQ(tally.done, done);
        return tally;
    }

    TempDir dir;
    std::shared_ptr<UndoJournal> journal;
};

}  // namespace

TEST_F(ResumeJob, ARerunConvertsOnlyWhatTheStoppedRunLeftAndTheThirdConvertsAll) {
    const ReplaceRequest request{Files(6)};
    RunStopped(request, 3);
    const std::string interrupted = journal->List()[0].id;
    EXPECT_EQ(journal->List()[0].end, JobEnd::Stopped);

    RecordingJobContext rerun;
    const JobTally tally = Run(request, rerun);
    EXPECT_EQ(tally.done, 3);
    EXPECT_TRUE(tally.AllDone());
    EXPECT_EQ(tally.doneBefore, (std::vector<std::u16string>{request.files[5], request.files[4], request.files[3]}));
    EXPECT_EQ(tally.doneBeforeBy, std::vector<std::string>{interrupted});
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Read(i), kOnce) << i;
    // Said on the status line and in the box at the end, with the job and every file.
    EXPECT_NE(rerun.statusTexts.back().find(u"3 个文件已由先前中断的同一作业完成"), std::u16string::npos)
        << ToUtf8(rerun.statusTexts.back());
    ASSERT_EQ(rerun.boxes.size(), 1u);
    EXPECT_EQ(rerun.boxes[0].icon, MsgIcon::Warning);
    EXPECT_NE(rerun.boxes[0].text.find(u"（" + FromUtf8(interrupted) + u"）"), std::u16string::npos);
    for (int i = 3; i < 6; ++i) EXPECT_NE(rerun.boxes[0].text.find(request.files[i]), std::u16string::npos);
    for (const JobSummary& job : journal->List()) EXPECT_EQ(job.resumed, job.id == interrupted) << job.id;

    // The rerun reached its end: a third run converts every file again, as asked.
    RecordingJobContext third;
    const JobTally again = Run(request, third);
    EXPECT_EQ(again.done, 6);
    EXPECT_TRUE(again.doneBefore.empty());
    EXPECT_TRUE(third.boxes.empty());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Read(i), kTwice) << i;
}

TEST_F(ResumeJob, AnotherRequestOrAFileChangedSinceIsConvertedAsUsual) {
    Dictionary other = GrowingDictionary();
    other.m_arrSimplified.push_back(u"z");
    other.m_arrTraditional.push_back(u"y");
    struct Case {
        const char* what;
        ReplaceDirection direction;
        ReplaceMode mode;
        const Dictionary* dict;
        bool editOne;
        std::size_t skipped;
    };
    const Dictionary same = GrowingDictionary();
    for (const Case& c :
         {Case{"another dictionary", ReplaceDirection::SimplifiedToTraditional, ReplaceMode::Classic, &other, false, 0},
          Case{"another direction", ReplaceDirection::TraditionalToSimplified, ReplaceMode::Classic, &same, false, 0},
          Case{"another mode", ReplaceDirection::SimplifiedToTraditional, ReplaceMode::LongestMatch, &same, false, 0},
          Case{"a file edited since", ReplaceDirection::SimplifiedToTraditional, ReplaceMode::Classic, &same, true,
               1}}) {
        SCOPED_TRACE(c.what);
        TempDir journalFolder;
        journal = std::make_shared<UndoJournal>(journalFolder.File("journal"));
        SetJobJournal(journal);
        const ReplaceRequest first{Files(4)};
        RunStopped(first, 2);
        if (c.editOne) dir.Write("f3.lngs", "\"a\" edited by the user\n");
        RecordingJobContext rerun;
        const JobTally tally = Run(ReplaceRequest{first.files, c.direction, c.mode}, rerun, *c.dict);
        EXPECT_EQ(tally.doneBefore.size(), c.skipped);
        EXPECT_EQ(tally.done, 4 - static_cast<int>(c.skipped));
        if (c.editOne) {
            EXPECT_EQ(Read(3), Utf16File(u"\"ab\" edited by the user\r\n"));
            EXPECT_EQ(Read(2), kOnce);
        }
    }
}

TEST_F(ResumeJob, UndoingTheRerunMakesTheInterruptedRunCountAgainAndItsOwnUndoStillWorks) {
    const ReplaceRequest request{Files(4)};
    RunStopped(request, 2);
    const std::string interrupted = journal->List()[0].id;
    RecordingJobContext rerun;
    ASSERT_EQ(Run(request, rerun).doneBefore.size(), 2u);
    ASSERT_EQ(journal->Restore().error, RestoreError::None);  // the rerun, taken back
    EXPECT_EQ(Read(0), "\"a\"\n");
    EXPECT_EQ(Read(3), kOnce);

    RecordingJobContext again;
    EXPECT_EQ(Run(request, again).doneBefore.size(), 2u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Read(i), kOnce) << i;
    // Both runs taken back, newest first: every file as it was.
    ASSERT_EQ(journal->Restore().error, RestoreError::None);
    ASSERT_EQ(journal->Restore(interrupted).error, RestoreError::None);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Read(i), "\"a\"\n") << i;
}

// A rerun over f3 and f0 takes up only part of the interrupted run (f2 is
// left): it belongs to that unfinished work, so the run over all four files
// passes over f3, f2 and f0 alike, and only then is everything taken up.
TEST_F(ResumeJob, ARerunOverPartOfTheFilesLeavesTheInterruptedRunWaitingForTheRest) {
    const ReplaceRequest request{Files(4)};
    RunStopped(request, 2);  // f3 and f2
    RecordingJobContext part;
    EXPECT_EQ(Run(ReplaceRequest{{request.files[3], request.files[0]}}, part).doneBefore.size(), 1u);
    EXPECT_EQ(journal->List()[0].end, JobEnd::Partial);
    RecordingJobContext all;
    const JobTally tally = Run(request, all);
    EXPECT_EQ(tally.doneBefore, (std::vector<std::u16string>{request.files[3], request.files[2], request.files[0]}));
    EXPECT_EQ(tally.doneBeforeBy.size(), 2u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Read(i), kOnce) << i;
    for (const JobSummary& job : journal->List()) EXPECT_EQ(job.resumed, job.id != journal->List()[0].id) << job.id;
}

TEST_F(ResumeJob, ThePreviewPassesOverTheSameFilesAndTakesNothingUp) {
    const ReplaceRequest request{Files(4)};
    RunStopped(request, 2);
    RecordingJobContext previewing;
    const ReplacePreview preview = ReplacePreviewJob(request, GrowingDictionary(), previewing);
    EXPECT_EQ(preview.tally.doneBefore, (std::vector<std::u16string>{request.files[3], request.files[2]}));
    EXPECT_EQ(preview.files.size(), 2u);
    EXPECT_NE(PreviewSummaryLine(preview).find(u"另有 2 个文件已由先前中断的同一作业替换"), std::u16string::npos);
    EXPECT_NE(ReplacePreviewJson(preview).find("\"doneBefore\":2"), std::string::npos);

    RecordingJobContext rerun;
    EXPECT_EQ(Run(request, rerun).doneBefore.size(), 2u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Read(i), kOnce) << i;
}
