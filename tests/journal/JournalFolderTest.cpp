// The journal's own folder: the limits drop only what the journal made, a
// link at the journal or in it is never followed, and a folder another user
// owns or may enter is not trusted with the user's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "journal/JournalFolder.h"
#include "journal/UndoJournal.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "tests/journal/JournalTestSupport.h"
#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Whether the journal refuses to begin a job, and says why with `reason`.
::testing::AssertionResult Refuses(UndoJournal& journal, const std::u16string& reason) {
    IoResult begun;
    if (journal.Begin(JobKind::Replace, begun)) return ::testing::AssertionFailure() << "a job was begun";
    if (begun.detail.find(reason) == std::u16string::npos)
        return ::testing::AssertionFailure() << "said: " << ToUtf8(begun.detail);
    const RestoreReport undo = journal.Restore();
    if (undo.error != RestoreError::Journal || undo.detail.find(reason) == std::u16string::npos)
        return ::testing::AssertionFailure() << "the undo said: " << ToUtf8(undo.detail);
    if (!journal.List().empty()) return ::testing::AssertionFailure() << "jobs were listed";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(JournalFolder, OnlyFoldersOfTheJournalsExactNameAreJobs) {
    struct Case {
        const char* name;
        bool job;
    } const cases[] = {
        {"20261214-183155-1", true},
        {"20261214-183155-10000", true},
        {"my-notes", false},
        {"Books", false},
        {"20261214-183155-0", false},
        {"20261214-183155-", false},
        {"20261214-183155-123456", false},
        {"2026121x-183155-1", false},
        {"20261214_183155-1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsJobFolderName(c.name), c.job) << c.name;
}

// The limits drop the oldest jobs: a folder the user put into the journal,
// and whatever a user put into a job's folder, stay.
TEST(JournalFolder, TheLimitsDropOnlyWhatTheJournalMade) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"), {JournalLimits{2, 1 << 20}, KeepPolicy::LinkOrCopy});
    const std::u16string a = dir.Write("a.txt", "old");
    const std::string first = RunJob(journal, JobKind::Replace, {{a, "new 1"}});
    fs::create_directories(journal.Folder() / "my-notes");
    std::ofstream(journal.Folder() / "my-notes" / "mine.txt") << "mine";
    // A damaged job (no manifest) with the user's file in it, and one with the journal's files alone.
    fs::create_directories(journal.Folder() / "20000101-000000-1");
    std::ofstream(journal.Folder() / "20000101-000000-1" / "mine.txt") << "mine";
    fs::create_directories(journal.Folder() / "20000101-000000-2");
    std::ofstream(journal.Folder() / "20000101-000000-2" / "kept-0") << "old";
    // The user's file beside a real job's files.
    std::ofstream(journal.Folder() / first / "mine.txt") << "mine";

    for (int i = 2; i <= 4; ++i) RunJob(journal, JobKind::Replace, {{a, "new " + std::to_string(i)}});
    EXPECT_EQ(journal.List().size(), 2u);
    EXPECT_FALSE(fs::exists(journal.Folder() / "20000101-000000-2"));
    EXPECT_FALSE(fs::exists(journal.Folder() / first / "manifest"));
    for (const fs::path& mine :
         {journal.Folder() / "my-notes" / "mine.txt", journal.Folder() / "20000101-000000-1" / "mine.txt",
          journal.Folder() / first / "mine.txt"})
        EXPECT_EQ(ReadBytes(mine), "mine") << mine;
}

TEST(JournalFolder, ALinkAtTheJournalIsNeverFollowed) {
    DZ_SKIP_ON_WINDOWS("symbolic links any user may make");
    TempDir dir;
    // A journal moved to another disk and linked back: the folder the link
    // names holds the user's own folders, whose names could pass for jobs'.
    fs::create_directories(dir.File("data/Books"));
    std::ofstream(dir.File("data/Books/f")) << "mine";
    fs::create_directories(dir.File("data/20261214-183155-1"));
    fs::create_directory_symlink(dir.File("data"), dir.File("journal"));
    UndoJournal journal(dir.File("journal"), {JournalLimits{0, 0}, KeepPolicy::LinkOrCopy});
    EXPECT_TRUE(Refuses(journal, journaltext::kFolderIsLink));
    EXPECT_EQ(ReadBytes(dir.File("data/Books/f")), "mine");
    EXPECT_TRUE(fs::exists(dir.File("data/20261214-183155-1")));
}

TEST(JournalFolder, ALinkInsideTheJournalIsNeverWrittenThrough) {
    DZ_SKIP_ON_WINDOWS("symbolic links any user may make");
    TempDir dir;
    UndoJournal journal(dir.File("journal"));
    const std::u16string a = dir.Write("a.txt", "old");
    const std::u16string victim = dir.Write("victim.txt", "precious");
    IoResult begun;
    auto entry = journal.Begin(JobKind::Replace, begun);
    ASSERT_TRUE(entry);
    const fs::path folder = journal.Folder() / entry->Id();
    fs::create_symlink(ToFsPath(victim), folder / "manifest.tmp");
    SafeRewrite rewrite;
    ASSERT_TRUE(PrepareRewrite(*entry, rewrite, {a, "new"}));
    EXPECT_FALSE(entry->Seal());
    EXPECT_EQ(dir.Read("victim.txt"), "precious");
    // A manifest that is a link is not read either.
    fs::remove(folder / "manifest.tmp");
    ASSERT_TRUE(entry->Seal());
    rewrite.Discard();
    fs::rename(folder / "manifest", dir.File("moved-manifest"));
    fs::create_symlink(dir.File("moved-manifest"), folder / "manifest");
    ASSERT_EQ(journal.List().size(), 1u);
    EXPECT_TRUE(journal.List()[0].damaged);
}

TEST(JournalFolder, AFolderOthersMayEnterIsMadePrivate) {
    DZ_SKIP_ON_WINDOWS("permission bits");
#ifndef _WIN32
    TempDir dir;
    fs::create_directories(dir.File("journal"));
    fs::permissions(dir.File("journal"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    UndoJournal journal(dir.File("journal"));
    const std::u16string a = dir.Write("a.txt", "old");
    ASSERT_FALSE(RunJob(journal, JobKind::Replace, {{a, "new"}}).empty());
    EXPECT_EQ(fs::status(dir.File("journal")).permissions() & fs::perms::all, fs::perms::owner_all);
#endif
}

TEST(JournalFolder, AFolderAnotherUserOwnsIsRefused) {
    DZ_SKIP_ON_WINDOWS("owners");
#ifndef _WIN32
    TempDir dir;
    fs::create_directories(dir.File("state/journal"));
    // Another user's journal (as under sudo -E), or the user's journal in a folder another user owns.
    const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
    if (::chown(dir.File("state/journal").c_str(), other, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "another owner needs the administrator";
    UndoJournal journal(dir.File("state/journal"));
    EXPECT_TRUE(Refuses(journal, journaltext::kFolderForeignOwner));
    EXPECT_TRUE(Refuses(journal, FromFsPath(dir.File("state/journal"))));

    ASSERT_EQ(::chown(dir.File("state/journal").c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chown(dir.File("state").c_str(), other, static_cast<gid_t>(-1)), 0);
    EXPECT_TRUE(Refuses(journal, FromFsPath(dir.File("state")) + journaltext::kFolderForeignOwner));
#endif
}
