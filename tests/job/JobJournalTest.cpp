// A job's rewrites and the undo journal: what a job replaces is kept before
// the rename, what comes out the same is not rewritten, and a journal that
// cannot be written stops every replacement of an existing file.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>

#include "job/JobJournal.h"
#include "job/JobResume.h"
#include "job/JobRewrites.h"
#include "journal/JournalFolder.h"
#include "system/Paths.h"
#include "system/Platform.h"
#include "tests/support/TempDir.h"

namespace {

// The journal the jobs use while a test runs; none again afterwards.
struct JournalForTest {
    explicit JournalForTest(const std::filesystem::path& folder) : journal(std::make_shared<UndoJournal>(folder)) {
        SetJobJournal(journal);
    }
    ~JournalForTest() { SetJobJournal(nullptr); }
    std::shared_ptr<UndoJournal> journal;
};

// A complete rewrite of `target` whose new content is `bytes`.
std::unique_ptr<SafeRewrite> Rewrite(JobRewrites& rewrites, const std::u16string& target, const std::string& bytes) {
    auto rewrite = rewrites.NewRewrite();
    EXPECT_TRUE(rewrite->Open(target));
    std::ofstream(ToFsPath(rewrite->TempPath()), std::ios::binary) << bytes;
    return rewrite;
}

}  // namespace

TEST(JobJournal, AJobKeepsWhatItReplacesAndNotWhatStaysTheSame) {
    TempDir dir;
    JournalForTest use(dir.File("journal"));
    const std::u16string changed = dir.Write("changed.txt", "old");
    const std::u16string same = dir.Write("same.txt", "same");
    {
        JobRewrites rewrites(JobKind::Compile);
        EXPECT_EQ(rewrites.Add(Rewrite(rewrites, changed, "new"), changed).kind, FileOutcome::Done);
        EXPECT_EQ(rewrites.Add(Rewrite(rewrites, same, "same"), same).kind, FileOutcome::Unchanged);
        const std::u16string fresh = dir.U16("fresh.txt");  // a new file: nothing to keep
        EXPECT_EQ(rewrites.Add(Rewrite(rewrites, fresh, "fresh"), fresh).kind, FileOutcome::Done);
        rewrites.Finish();
    }
    EXPECT_EQ(dir.Read("changed.txt"), "new");
    const std::vector<JobSummary> jobs = use.journal->List();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].kind, JobKind::Compile);
    EXPECT_EQ(jobs[0].files, 1u);
    EXPECT_TRUE(jobs[0].finished);
    EXPECT_EQ(use.journal->Restore().error, RestoreError::None);
    EXPECT_EQ(dir.Read("changed.txt"), "old");
    EXPECT_EQ(dir.Read("fresh.txt"), "fresh");
}

TEST(JobJournal, NothingIsReplacedWhenTheJournalCannotBeWritten) {
    TempDir dir;
    dir.Write("not-a-folder", "");
    JournalForTest use(dir.File("not-a-folder") / "journal");
    const std::u16string file = dir.Write("a.txt", "old");
    {
        JobRewrites rewrites(JobKind::Replace);
        const FileOutcome outcome = rewrites.Add(Rewrite(rewrites, file, "new"), file);
        EXPECT_EQ(outcome.kind, FileOutcome::Failed);
        EXPECT_EQ(outcome.reason.rfind(journaltext::kReasonNotKept, 0), 0u);
        // A new file replaces nothing: it is written all the same.
        const std::u16string fresh = dir.U16("fresh.txt");
        EXPECT_EQ(rewrites.Add(Rewrite(rewrites, fresh, "fresh"), fresh).kind, FileOutcome::Done);
        rewrites.Finish();
    }
    EXPECT_EQ(dir.Read("a.txt"), "old");
    EXPECT_EQ(dir.Read("fresh.txt"), "fresh");

    // One rewrite outside a batch (the merged file, the character list) alike.
    SafeRewrite single;
    ASSERT_TRUE(single.Open(file));
    std::ofstream(ToFsPath(single.TempPath()), std::ios::binary) << "new";
    const IoResult committed = CommitKept(single, JobKind::Merge);
    EXPECT_FALSE(committed);
    EXPECT_EQ(committed.detail, journaltext::kReasonNotKept);
    EXPECT_EQ(dir.Read("a.txt"), "old");
}

TEST(JobJournal, ASingleRewriteIsAJobOfItsOwnUnlessItChangesNothing) {
    TempDir dir;
    JournalForTest use(dir.File("journal"));
    const std::u16string file = dir.Write("QEL.db", "0x20\n");
    for (const std::string& bytes : {std::string("0x20\n"), std::string("0x20\n0x41\n")}) {
        SafeRewrite rewrite;
        ASSERT_TRUE(rewrite.Open(file));
        std::ofstream(ToFsPath(rewrite.TempPath()), std::ios::binary) << bytes;
        bool unchanged = false;
        EXPECT_TRUE(CommitKept(rewrite, JobKind::GlyphAppend, &unchanged));
        EXPECT_EQ(unchanged, bytes == "0x20\n");
    }
    const std::vector<JobSummary> jobs = use.journal->List();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].kind, JobKind::GlyphAppend);
    EXPECT_EQ(use.journal->Restore().error, RestoreError::None);
    EXPECT_EQ(dir.Read("QEL.db"), "0x20\n");
}

// Two runs of the same request at once: the second replaces nothing, and
// says why; a run of another request is not held back.
TEST(JobJournal, TheSameRequestRunTwiceAtOnceReplacesNothingTheSecondTime) {
    TempDir dir;
    JournalForTest use(dir.File("journal"));
    const std::u16string a = dir.Write("a.txt", "old");
    JobResume first(JobKind::Replace, [] { return std::string("replace s2t classic 01"); });
    EXPECT_FALSE(first.SameRequestRuns());
    JobResume other(JobKind::Replace, [] { return std::string("replace t2s classic 01"); });
    EXPECT_FALSE(other.SameRequestRuns());
    {
        JobResume second(JobKind::Replace, [] { return std::string("replace s2t classic 01"); });
        EXPECT_TRUE(second.SameRequestRuns());
        JobRewrites rewrites(JobKind::Replace, &second);
        const FileOutcome outcome = rewrites.Add(Rewrite(rewrites, a, "new"), a);
        EXPECT_EQ(outcome.kind, FileOutcome::Failed);
        EXPECT_EQ(outcome.reason, journaltext::kReasonSameJobRuns);
        rewrites.Finish();
    }
    EXPECT_EQ(dir.Read("a.txt"), "old");
    // While a job runs, "the last job" is not taken back.
    EXPECT_EQ(use.journal->Restore().error, RestoreError::InUse);
}

// The running mark names the work list too: the same request over the same
// files (in another order) is a double start; over other files, as two
// scripts converting two folders with one dictionary, it is not.
TEST(JobJournal, TheSameRequestOverOtherFilesRunsBesideIt) {
    TempDir dir;
    JournalForTest use(dir.File("journal"));
    const auto request = [] { return std::string("replace s2t classic 01"); };
    const std::vector<std::u16string> ab = {u"/game/a.lngs", u"/game/b.lngs"};
    const std::vector<std::u16string> ba = {u"/game/b.lngs", u"/game/a.lngs", u"/game/a.lngs"};
    const std::vector<std::u16string> other = {u"/mod/c.lngs"};
    JobResume first(JobKind::Replace, request, ResumeUse::Run, &ab);
    EXPECT_FALSE(first.SameRequestRuns());
    JobResume beside(JobKind::Replace, request, ResumeUse::Run, &other);
    EXPECT_FALSE(beside.SameRequestRuns());
    JobResume again(JobKind::Replace, request, ResumeUse::Run, &ba);
    EXPECT_TRUE(again.SameRequestRuns());
}

// A disk mounted again shows its files under another device number: a rerun
// still passes over what the interrupted run did.
TEST(JobJournal, ARerunAfterARemountStillPassesOverWhatWasDone) {
    TempDir dir;
    JournalForTest use(dir.File("journal"));
    const std::u16string a = dir.Write("a.txt", "old");
    const std::string request = "replace s2t classic 02";
    {
        JobResume resume(JobKind::Replace, [&] { return request; });
        JobRewrites rewrites(JobKind::Replace, &resume);
        EXPECT_EQ(rewrites.Add(Rewrite(rewrites, a, "new"), a).kind, FileOutcome::Done);
        rewrites.Finish(false);  // stopped: it awaits a rerun
    }
    // The record as a disk mounted again sees it.
    const std::filesystem::path folder = use.journal->Folder() / use.journal->List()[0].id;
    std::optional<JournalManifest> manifest = ReadManifest(folder);
    ASSERT_TRUE(manifest);
    for (KeptFile& file : manifest->files) {
        file.oldIdentity.device += 7;
        file.newIdentity.device += 7;
    }
    std::u16string error;
    ASSERT_TRUE(WriteManifest(folder, *manifest, error));

    {
        JobResume rerun(JobKind::Replace, [&] { return request; });
        EXPECT_TRUE(rerun.DoneBefore(platform::IdentityAt(ToFsPath(a), true)));
    }
    // And the undo still takes it back.
    const RestoreReport undo = use.journal->Restore();
    ASSERT_EQ(undo.files.size(), 1u);
    EXPECT_EQ(undo.files[0].status, RestoreStatus::Restored);
    EXPECT_EQ(dir.Read("a.txt"), "old");
}
