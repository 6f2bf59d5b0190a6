// The undo journal: a job's replaced files come back byte for byte, from a
// link or a copy; a file changed since is left alone; the limits drop the
// oldest job; an undo can be undone; names with any bytes survive; a damaged
// manifest is never used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "journal/UndoJournal.h"
#include "system/Paths.h"
#include "system/Platform.h"
#include "system/Utf.h"
#include "tests/journal/JournalTestSupport.h"
#include "tests/support/EnvVar.h"
#include "tests/support/Skip.h"
#include "tests/support/TargetChecks.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

fs::path JobFolder(const UndoJournal& journal, const std::string& id) { return journal.Folder() / id; }

// The kept files of a job, as the manifest names them.
std::vector<fs::path> KeptFiles(const UndoJournal& journal, const std::string& id) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(JobFolder(journal, id)))
        if (entry.path().filename().string().rfind("kept-", 0) == 0) kept.push_back(entry.path());
    return kept;
}

class UndoJournalByPolicy : public ::testing::TestWithParam<KeepPolicy> {};

// `folder` as reached through Z:, Wine's drive for the Unix root, where the
// temporary folder (on C:) lies on the same disk; empty where the system
// gives no second name (Windows itself, POSIX).
fs::path ThroughUnixRootDrive([[maybe_unused]] const fs::path& folder) {
#ifdef _WIN32
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return {};
    char* name = unixName(folder.c_str());
    if (!name) return {};
    std::u16string path = u"Z:" + FromUtf8(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    for (char16_t& c : path)
        if (c == u'/') c = u'\\';
    const fs::path other = ToFsPath(path);
    std::error_code ec;
    return fs::is_directory(other, ec) ? other : fs::path();
#else
    return {};
#endif
}

}  // namespace

TEST_P(UndoJournalByPolicy, KeepsTheOldVersionsAndRestoresThem) {
    TempDir dir;
    UndoJournal journal(dir.File("state/journal"), {JournalLimits{}, GetParam()});
    const std::u16string a = dir.Write("a.txt", "old a\r\n");
    const std::u16string b = dir.Write("sub b.lng", std::string("old b\0\xff", 7));
    const FileIdentity oldA = CurrentIdentity(a);
    const std::string id = RunJob(journal, JobKind::Replace, {{a, "new a\r\n"}, {b, "new b"}});
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(dir.Read("a.txt"), "new a\r\n");

    const std::vector<JobSummary> jobs = journal.List();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].id, id);
    EXPECT_EQ(jobs[0].kind, JobKind::Replace);
    EXPECT_EQ(jobs[0].files, 2u);
    EXPECT_EQ(jobs[0].bytes, 7u + 7u);
    EXPECT_TRUE(jobs[0].finished);
    EXPECT_FALSE(jobs[0].damaged);

    // A link is the old file itself (no data copied); a copy is a file of its own.
    bool sawOldA = false;
    for (const fs::path& kept : KeptFiles(journal, id)) {
        const FileIdentity k = platform::IdentityAt(kept, false);
        const bool sameFile = k.device == oldA.device && k.inode == oldA.inode;
        sawOldA = sawOldA || sameFile;
        if (ReadBytes(kept) == "old a\r\n") {
            EXPECT_EQ(k.mtimeNs, oldA.mtimeNs);
        }
    }
    EXPECT_EQ(sawOldA, GetParam() == KeepPolicy::LinkOrCopy);

    const RestoreReport report = journal.Restore();
    EXPECT_EQ(report.error, RestoreError::None);
    EXPECT_EQ(report.jobId, id);
    ASSERT_EQ(report.files.size(), 2u);
    for (const RestoreOutcome& o : report.files) EXPECT_EQ(o.status, RestoreStatus::Restored) << ToUtf8(o.detail);
    EXPECT_EQ(dir.Read("a.txt"), "old a\r\n");
    EXPECT_EQ(dir.Read("sub b.lng"), std::string("old b\0\xff", 7));
    // The restore is a job of its own, now the newest.
    EXPECT_FALSE(report.undoJobId.empty());
    ASSERT_EQ(journal.List().size(), 2u);
    EXPECT_EQ(journal.List()[0].kind, JobKind::Undo);
}

INSTANTIATE_TEST_SUITE_P(Policies, UndoJournalByPolicy,
                         ::testing::Values(KeepPolicy::LinkOrCopy, KeepPolicy::CopyAlways),
                         [](const auto& info) { return info.param == KeepPolicy::LinkOrCopy ? "Link" : "Copy"; });

TEST(UndoJournal, AFileWithAnotherNameIsCopiedNotLinked) {
    // A link would share its data with the other name, through which a
    // program may still write: the kept version must not change with it.
    TempDir dir;
    UndoJournal journal(dir.File("journal"));
    const std::u16string a = dir.Write("a.txt", "old");
    std::error_code ec;
    fs::create_hard_link(dir.File("a.txt"), dir.File("other-name.txt"), ec);
    if (ec) GTEST_SKIP() << "no hard links here: " << ec.message();
    const std::string id = RunJob(journal, JobKind::Merge, {{a, "new"}});
    for (const fs::path& kept : KeptFiles(journal, id))
        EXPECT_NE(platform::IdentityAt(kept, false).inode,
                  platform::IdentityAt(dir.File("other-name.txt"), false).inode);
    std::ofstream(dir.File("other-name.txt"), std::ios::trunc) << "edited through the other name";
    journal.Restore(id);
    EXPECT_EQ(dir.Read("a.txt"), "old");
}

TEST(UndoJournal, AJournalOnAnotherDriveLetterOfTheSameDiskKeepsALink) {
    // Under Wine each drive letter has a volume serial number of its own, and
    // a hard link between two letters that reach one disk succeeds: the kept
    // link shows another device than the file the rewrite read, which must
    // neither refuse the job nor the restore.
    TempDir dir;
    const fs::path other = ThroughUnixRootDrive(dir.path());
    if (other.empty()) GTEST_SKIP() << "no second drive letter reaches this folder (Wine's Z:)";
    UndoJournal journal(other / "journal");
    const std::u16string a = dir.Write("a.txt", "old a");
    const FileIdentity oldA = CurrentIdentity(a);
    const std::string id = RunJob(journal, JobKind::Replace, {{a, "new a"}});
    ASSERT_FALSE(id.empty());
    const std::vector<fs::path> kept = KeptFiles(journal, id);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(platform::IdentityAt(kept[0], false).inode, oldA.inode);  // linked, not copied

    const RestoreReport report = journal.Restore(id);
    ASSERT_EQ(report.files.size(), 1u);
    EXPECT_EQ(report.files[0].status, RestoreStatus::Restored) << ToUtf8(report.files[0].detail);
    EXPECT_EQ(dir.Read("a.txt"), "old a");
}

TEST(UndoJournal, AFileChangedOrRemovedSinceTheJobIsLeftAloneAndNamed) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"));
    const std::u16string a = dir.Write("a.txt", "old a");
    const std::u16string b = dir.Write("b.txt", "old b");
    const std::u16string c = dir.Write("c.txt", "old c");
    const std::string id = RunJob(journal, JobKind::Compile, {{a, "new a"}, {b, "new b"}, {c, "new c"}});
    dir.Write("b.txt", "the user's later edit");
    fs::remove(dir.File("c.txt"));

    const RestoreReport report = journal.Restore(id);
    ASSERT_EQ(report.error, RestoreError::None);
    EXPECT_EQ(OutcomeFor(report, a)->status, RestoreStatus::Restored);
    EXPECT_EQ(OutcomeFor(report, b)->status, RestoreStatus::Changed);
    EXPECT_EQ(OutcomeFor(report, c)->status, RestoreStatus::Missing);
    EXPECT_EQ(RestoreStatusText(RestoreStatus::Changed), journaltext::kChanged);
    EXPECT_EQ(dir.Read("a.txt"), "old a");
    EXPECT_EQ(dir.Read("b.txt"), "the user's later edit");
    EXPECT_FALSE(fs::exists(dir.File("c.txt")));
    // Taken back once, the job's files are the user's again: a second restore changes nothing.
    const RestoreReport again = journal.Restore(id);
    EXPECT_EQ(OutcomeFor(again, a)->status, RestoreStatus::Changed);
    EXPECT_EQ(dir.Read("a.txt"), "old a");
}

TEST(UndoJournal, AnUndoCanBeUndone) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"));
    const std::u16string a = dir.Write("a.txt", "simplified");
    RunJob(journal, JobKind::Replace, {{a, "traditional"}});
    const RestoreReport undo = journal.Restore();
    ASSERT_EQ(dir.Read("a.txt"), "simplified");
    const RestoreReport redo = journal.Restore();  // the newest job is the undo
    EXPECT_EQ(redo.jobId, undo.undoJobId);
    ASSERT_EQ(redo.files.size(), 1u);
    EXPECT_EQ(redo.files[0].status, RestoreStatus::Restored);
    EXPECT_EQ(dir.Read("a.txt"), "traditional");
    const RestoreReport third = journal.Restore();
    EXPECT_EQ(third.jobId, redo.undoJobId);
    EXPECT_EQ(dir.Read("a.txt"), "simplified");
}

TEST(UndoJournal, TheLimitsDropTheOldestJobFirst) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"), {JournalLimits{3, 1000}, KeepPolicy::LinkOrCopy});
    const std::u16string a = dir.Write("a.txt", std::string(100, 'x'));
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(RunJob(journal, JobKind::Replace, {{a, std::string(100 + i, 'y')}}));
    std::vector<JobSummary> jobs = journal.List();
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].id, ids[4]);
    EXPECT_EQ(jobs[2].id, ids[2]);
    EXPECT_FALSE(fs::exists(JobFolder(journal, ids[1])));

    // By bytes: 850 bytes kept push the older jobs out, oldest first, until
    // the rest fit (850 + 103 <= 1000; with 102 more they would not).
    const std::u16string big = dir.Write("big.txt", std::string(850, 'b'));
    const std::string bigId = RunJob(journal, JobKind::Merge, {{big, "small"}});
    jobs = journal.List();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].id, bigId);
    EXPECT_EQ(jobs[1].id, ids[4]);

    // A job larger than the limit alone stays, as the newest, and says so.
    const std::u16string huge = dir.Write("huge.txt", std::string(1500, 'h'));
    const std::string hugeId = RunJob(journal, JobKind::GlyphAppend, {{huge, "h"}});
    jobs = journal.List();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].id, hugeId);
    EXPECT_TRUE(jobs[0].overLimit);
    // The next job drops it: the two together are over the limit.
    RunJob(journal, JobKind::Replace, {{a, "z"}});
    jobs = journal.List();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(jobs[0].id, hugeId);
    EXPECT_FALSE(jobs[0].overLimit);
}

TEST(UndoJournal, AJobInUseIsNeverDropped) {
    // A long job still running while a short one ends: its kept files are
    // needed by a restore after a crash, so the limits pass it over.
    TempDir dir;
    UndoJournal journal(dir.File("journal"), {JournalLimits{1, 1000}, KeepPolicy::LinkOrCopy});
    const std::u16string a = dir.Write("a.txt", "old a");
    const std::u16string b = dir.Write("b.txt", "old b");
    IoResult begun;
    auto running = journal.Begin(JobKind::Compile, begun);
    ASSERT_TRUE(running);
    SafeRewrite rewrite;
    ASSERT_TRUE(PrepareRewrite(*running, rewrite, {a, "new a"}));
    ASSERT_TRUE(running->Seal());
    // Nor is it taken back while it runs.
    EXPECT_EQ(journal.Restore(running->Id()).error, RestoreError::InUse);
    const std::string later = RunJob(journal, JobKind::Replace, {{b, "new b"}});
    ASSERT_EQ(journal.List().size(), 2u);
    ASSERT_TRUE(rewrite.Commit());
    ASSERT_TRUE(running->Finish());
    // The older job, now finished, does not push out the newer one.
    ASSERT_EQ(journal.List().size(), 2u);
    EXPECT_EQ(journal.List()[0].id, later);
    // The next job's end drops the oldest ones.
    const std::string last = RunJob(journal, JobKind::Replace, {{b, "newer b"}});
    ASSERT_EQ(journal.List().size(), 1u);
    EXPECT_EQ(journal.List()[0].id, last);
}

TEST(UndoJournal, NamesWithAnyBytesComeBack) {
    DZ_SKIP_ON_WINDOWS("file names of raw bytes and newlines");
    TempDir dir;
    UndoJournal journal(dir.File("journal"));
    std::vector<NewContent> files;
    std::vector<fs::path> paths;
    for (const std::string& name : {std::string("line\nbreak.txt"), std::string("\xff\xfe raw\x01.lng"),
                                    std::string("kept-0"), std::string(" lead and trail ")}) {
        const fs::path p = dir.path() / name;
        std::ofstream(p, std::ios::binary) << "old " << name;
        paths.push_back(p);
        files.push_back({FromFsPath(p), "new"});
    }
    RunJob(journal, JobKind::Replace, files);
    const RestoreReport report = journal.Restore();
    ASSERT_EQ(report.files.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(report.files[i].status, RestoreStatus::Restored);
        EXPECT_EQ(ToFsPath(report.files[i].path), paths[i]);
        EXPECT_EQ(ReadBytes(paths[i]), "old " + paths[i].filename().string());
    }
}

TEST(UndoJournal, ADamagedManifestIsNeverUsed) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"));
    const std::u16string a = dir.Write("a.txt", "old");
    const std::string id = RunJob(journal, JobKind::Replace, {{a, "new"}});
    const fs::path manifest = JobFolder(journal, id) / "manifest";
    std::string bytes = ReadBytes(manifest);
    bytes[bytes.find("new ") + 4] ^= 1;  // the recorded identity of the new file
    std::ofstream(manifest, std::ios::binary | std::ios::trunc) << bytes;
    // A folder that is no job of the journal's is not listed at all.
    fs::create_directory(journal.Folder() / "not a job");

    const std::vector<JobSummary> jobs = journal.List();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].damaged);
    EXPECT_EQ(journal.Restore().error, RestoreError::NoJob);
    const RestoreReport report = journal.Restore(id);
    EXPECT_EQ(report.error, RestoreError::Damaged);
    EXPECT_TRUE(report.files.empty());
    EXPECT_EQ(dir.Read("a.txt"), "new");
}

TEST(UndoJournal, AKeptVersionChangedSinceIsNotRestored) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"), {JournalLimits{}, KeepPolicy::CopyAlways});
    const std::u16string a = dir.Write("a.txt", "old");
    const std::string id = RunJob(journal, JobKind::Replace, {{a, "new"}});
    const std::vector<fs::path> kept = KeptFiles(journal, id);
    ASSERT_EQ(kept.size(), 1u);
    std::ofstream(kept[0], std::ios::binary | std::ios::app) << "!";
    const RestoreReport report = journal.Restore(id);
    ASSERT_EQ(report.files.size(), 1u);
    EXPECT_EQ(report.files[0].status, RestoreStatus::KeptDamaged);
    EXPECT_EQ(dir.Read("a.txt"), "new");
    EXPECT_TRUE(report.undoJobId.empty());  // it replaced nothing
}

TEST(UndoJournal, AJobThatReplacesNothingLeavesNoTrace) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"));
    // A new file replaces no one's work.
    RunJob(journal, JobKind::Compile, {{dir.U16("new.lngs"), "compiled"}});
    EXPECT_TRUE(journal.List().empty());
    EXPECT_EQ(journal.Restore().error, RestoreError::NoJob);
}

TEST(UndoJournal, TheStateFolderIsPrivateAndWhereTheUserExpectsIt) {
    TempDir dir;
    {
        EnvVar state(kStateFolderVariable, dir.File("state").string());
#ifdef _WIN32
        EXPECT_EQ(UndoJournal::DefaultFolder(), dir.File("state") / "DADezura" / "journal");
#else
        EXPECT_EQ(UndoJournal::DefaultFolder(), dir.File("state") / "dadezura" / "journal");
        EnvVar relative(kStateFolderVariable, "relative/is/ignored");
        if (const char* home = std::getenv("HOME")) {
            EXPECT_EQ(UndoJournal::DefaultFolder(), fs::path(home) / ".local/state/dadezura/journal");
        }
#endif
    }
    DZ_SKIP_ON_WINDOWS("permission bits");
#ifndef _WIN32
    UndoJournal journal(dir.File("made/state/journal"));
    const std::u16string a = dir.Write("a.txt", "old");
    RunJob(journal, JobKind::Replace, {{a, "new"}});
    for (const fs::path& p : {dir.File("made"), dir.File("made/state"), dir.File("made/state/journal")})
        EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_all) << p;
#endif
}

// A job that broke off or was stopped waits for a rerun of exactly its
// request, unless it still runs; a rerun that reached its end takes it up,
// and the undo of that rerun makes it wait again.
TEST(UndoJournal, AnInterruptedJobAwaitsARerunOfItsOwnRequest) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"));
    const std::u16string a = dir.Write("a.txt", "old a");
    const std::u16string b = dir.Write("b.txt", "old b");
    const std::u16string c = dir.Write("c.txt", "old c");
    const std::string request = "replace s2t classic 00ff";
    const auto awaiting = [&](JobKind kind, std::string_view req) {
        std::vector<std::string> ids;
        for (const JournalManifest& m : journal.AwaitingResume(kind, req)) ids.push_back(m.jobId);
        return ids;
    };

    IoResult begun;
    auto broken = journal.Begin(JobKind::Replace, begun, request);
    ASSERT_TRUE(broken);
    const std::string brokenId = broken->Id();
    SafeRewrite rewrite;
    ASSERT_TRUE(PrepareRewrite(*broken, rewrite, {a, "new a"}));
    ASSERT_TRUE(broken->Seal());
    ASSERT_TRUE(rewrite.Commit());
    EXPECT_TRUE(awaiting(JobKind::Replace, request).empty()) << "a job that still runs was not interrupted";
    broken.reset();  // breaks off: the manifest stays open
    EXPECT_EQ(awaiting(JobKind::Replace, request), std::vector<std::string>{brokenId});
    EXPECT_TRUE(awaiting(JobKind::Replace, "replace t2s classic 00ff").empty());
    EXPECT_TRUE(awaiting(JobKind::Compile, request).empty());
    EXPECT_TRUE(awaiting(JobKind::Replace, "").empty());

    // Stopped: every rename made, but not every file reached.
    auto stopped = journal.Begin(JobKind::Replace, begun, request);
    ASSERT_TRUE(stopped);
    SafeRewrite second;
    ASSERT_TRUE(PrepareRewrite(*stopped, second, {b, "new b"}));
    ASSERT_TRUE(stopped->Seal());
    ASSERT_TRUE(second.Commit());
    ASSERT_TRUE(stopped->Finish(JobEnd::Stopped));
    const std::vector<std::string> both = awaiting(JobKind::Replace, request);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1], brokenId);  // newest first
    const std::string stoppedId = both[0];
    EXPECT_EQ(journal.List()[0].end, JobEnd::Stopped);

    // The rerun that did the rest, and its undo.
    const std::string rerun = RunJob(journal, JobKind::Replace, {{c, "new c"}});
    EXPECT_TRUE(journal.MarkResumed(brokenId, rerun));
    EXPECT_TRUE(journal.MarkResumed(stoppedId, ""));
    EXPECT_FALSE(journal.MarkResumed(stoppedId, "")) << "taken up once";
    EXPECT_TRUE(awaiting(JobKind::Replace, request).empty());
    for (const JobSummary& job : journal.List()) EXPECT_EQ(job.resumed, job.id != rerun) << job.id;
    ASSERT_EQ(journal.Restore(rerun).error, RestoreError::None);
    EXPECT_EQ(dir.Read("c.txt"), "old c");
    EXPECT_EQ(awaiting(JobKind::Replace, request), std::vector<std::string>{brokenId});
    // The interrupted job itself is still taken back.
    ASSERT_EQ(journal.Restore(brokenId).error, RestoreError::None);
    EXPECT_EQ(dir.Read("a.txt"), "old a");
}

// The limits drop an older job that awaits a rerun after the other old jobs:
// its manifest is what keeps the rerun from converting its files twice.
TEST(UndoJournal, AJobThatAwaitsARerunIsNeverDroppedByTheLimits) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"), {JournalLimits{2, 1000}, KeepPolicy::LinkOrCopy});
    const std::u16string a = dir.Write("a.txt", "old a");
    const std::u16string b = dir.Write("b.txt", "old b");
    IoResult begun;
    auto broken = journal.Begin(JobKind::Replace, begun, "replace s2t classic 00ff");
    ASSERT_TRUE(broken);
    const std::string brokenId = broken->Id();
    SafeRewrite rewrite;
    ASSERT_TRUE(PrepareRewrite(*broken, rewrite, {a, "new a"}));
    ASSERT_TRUE(broken->Seal());
    ASSERT_TRUE(rewrite.Commit());
    broken.reset();
    const std::string older = RunJob(journal, JobKind::Compile, {{b, "new b"}});
    const std::string newer = RunJob(journal, JobKind::Compile, {{b, "newer b"}});
    std::vector<std::string> ids;
    for (const JobSummary& job : journal.List()) ids.push_back(job.id);
    EXPECT_EQ(ids, (std::vector<std::string>{newer, brokenId}));
    const std::string last = RunJob(journal, JobKind::Compile, {{b, "last b"}});
    ids.clear();
    for (const JobSummary& job : journal.List()) ids.push_back(job.id);
    EXPECT_EQ(ids, (std::vector<std::string>{last, brokenId}));
    // Not for the bytes either: alone it is over the limit.
    journal.SetLimits({2, 1});
    const std::string small = RunJob(journal, JobKind::Compile, {{b, "small b"}});
    ids.clear();
    for (const JobSummary& job : journal.List()) ids.push_back(job.id);
    EXPECT_EQ(ids, (std::vector<std::string>{small, brokenId}));
    journal.SetLimits({2, 1000});
    // Taken up, it is an old job like any other.
    ASSERT_TRUE(journal.MarkResumed(brokenId, ""));
    const std::string after = RunJob(journal, JobKind::Compile, {{b, "after b"}});
    ids.clear();
    for (const JobSummary& job : journal.List()) ids.push_back(job.id);
    EXPECT_EQ(ids, (std::vector<std::string>{after, small}));
}

// Undo in any order, after a break, and while a job runs: an older job can
// be taken back after the newer one was; an undo that broke off is finished
// by the next one, not taken back; the last job is not passed over while it
// still runs.
TEST(UndoJournal, AnOlderJobCanStillBeTakenBackAfterTheNewerOne) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"));
    const std::u16string a = dir.Write("a.txt", "v0");
    const std::u16string b = dir.Write("b.txt", "w0");
    const std::string first = RunJob(journal, JobKind::Replace, {{a, "v1"}, {b, "w1"}});
    RunJob(journal, JobKind::Replace, {{a, "v2"}, {b, "w2"}});
    ASSERT_EQ(journal.Restore().error, RestoreError::None);
    ASSERT_EQ(dir.Read("a.txt"), "v1");
    const RestoreReport older = journal.Restore(first);
    ASSERT_EQ(older.files.size(), 2u);
    for (const RestoreOutcome& o : older.files) EXPECT_EQ(o.status, RestoreStatus::Restored) << ToUtf8(o.path);
    EXPECT_EQ(dir.Read("a.txt"), "v0");
    EXPECT_EQ(dir.Read("b.txt"), "w0");
}

TEST(UndoJournal, AnUndoThatBrokeOffIsFinishedByTheNextUndo) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"));
    const std::u16string a = dir.Write("a.txt", "old a");
    const std::u16string b = dir.Write("b.txt", "old b");
    const std::string job = RunJob(journal, JobKind::Replace, {{a, "new a"}, {b, "new b"}});
    {
        // The undo put a back, then was killed: its entry stays unfinished.
        IoResult begun;
        auto broken = journal.Begin(JobKind::Undo, begun, "undo " + job);
        ASSERT_TRUE(broken);
        SafeRewrite rewrite;
        ASSERT_TRUE(PrepareRewrite(*broken, rewrite, {a, "old a"}));
        ASSERT_TRUE(broken->Seal());
        ASSERT_TRUE(rewrite.Commit());
    }
    const RestoreReport finished = journal.Restore();
    EXPECT_EQ(finished.jobId, job);
    ASSERT_EQ(finished.files.size(), 2u);
    for (const RestoreOutcome& o : finished.files) EXPECT_EQ(o.status, RestoreStatus::Restored) << ToUtf8(o.path);
    EXPECT_EQ(dir.Read("a.txt"), "old a");
    EXPECT_EQ(dir.Read("b.txt"), "old b");
    // One undo, now finished, which takes back both files in turn.
    const std::vector<JobSummary> jobs = journal.List();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].kind, JobKind::Undo);
    EXPECT_TRUE(jobs[0].finished);
    EXPECT_EQ(journal.Restore().jobId, jobs[0].id);
    EXPECT_EQ(dir.Read("a.txt"), "new a");
    EXPECT_EQ(dir.Read("b.txt"), "new b");
}

TEST(UndoJournal, TheLastJobIsNotPassedOverWhileItRuns) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"));
    const std::u16string a = dir.Write("a.txt", "old");
    RunJob(journal, JobKind::Replace, {{a, "new"}});
    IoResult begun;
    auto running = journal.Begin(JobKind::Replace, begun);
    ASSERT_TRUE(running);
    EXPECT_EQ(journal.Restore().error, RestoreError::InUse);
    EXPECT_EQ(dir.Read("a.txt"), "new");
}

// A rerun that took an interrupted job up and then broke off itself before
// its end: the next rerun passes over the files of both.
TEST(UndoJournal, ARerunThatBrokeOffAfterTakingAJobUpLeavesItAwaiting) {
    TempDir dir;
    UndoJournal journal(dir.File("journal"));
    const std::string request = "replace s2t classic 00aa";
    const std::u16string a = dir.Write("a.txt", "old a");
    const std::u16string b = dir.Write("b.txt", "old b");
    const auto broken = [&](const std::u16string& file) {
        IoResult begun;
        auto entry = journal.Begin(JobKind::Replace, begun, request);
        EXPECT_TRUE(entry);
        SafeRewrite rewrite;
        EXPECT_TRUE(PrepareRewrite(*entry, rewrite, {file, "new"}));
        EXPECT_TRUE(entry->Seal());
        EXPECT_TRUE(rewrite.Commit());
        return entry;
    };
    const std::string first = broken(a)->Id();  // destroyed unfinished: as if killed
    {
        auto rerun = broken(b);
        ASSERT_TRUE(journal.MarkResumed(first, rerun->Id()));
    }
    std::vector<std::string> awaiting;
    for (const JournalManifest& m : journal.AwaitingResume(JobKind::Replace, request)) awaiting.push_back(m.jobId);
    EXPECT_EQ(awaiting.size(), 2u);
    EXPECT_NE(std::find(awaiting.begin(), awaiting.end(), first), awaiting.end());
}
