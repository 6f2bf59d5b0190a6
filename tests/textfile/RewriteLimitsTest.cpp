// What the rewrite keeps within bounds: the disk space a batch holds, the
// temporary files a killed run leaves, a name too long for a temporary file,
// and the links a walked file may turn into before its turn comes.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "system/Utf.h"
#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"
#include "textfile/Leftovers.h"
#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"
#include "textfile/WalkedFiles.h"

namespace fs = std::filesystem;

namespace {

IoResult WriteText(SafeRewrite& rewrite, const std::u16string& text) {
    CStdioFileEx file;
    if (!file.Open(rewrite.TempPath(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeUtf16))
        return IoResult::Fail(IoError::Create, {}, file.ErrorCode());
    const bool written = file.WriteString(text);
    if (!file.Close() || !written) return IoResult::Fail(IoError::Write, file.ErrorText(), file.ErrorCode());
    return IoResult::Ok();
}

std::unique_ptr<SafeRewrite> Rewrite(const std::u16string& target, const std::u16string& text) {
    auto rewrite = std::make_unique<SafeRewrite>();
    EXPECT_TRUE(rewrite->Open(target));
    EXPECT_TRUE(WriteText(*rewrite, text));
    return rewrite;
}

}  // namespace

// A batch commits once its temporary files hold its byte limit, however few
// they are: a killed job leaves no more than that, and the disk needs no more
// room than that beside the old files.
TEST(RewriteLimits, ABatchIsCommittedOnceItHoldsItsBytes) {
    TempDir dir;
    RewriteBatch batch(RewriteBatch::kLimitWithFileSystemSync, 3000);
    int committed = 0;
    const std::u16string kilobyte(512, u'x');  // 1 KB in UTF-16
    for (const char* name : {"a.lngs", "b.lngs"}) {
        batch.Add(Rewrite(dir.Write(name, "old"), kilobyte), [&](const IoResult& r) { committed += r ? 1 : 0; });
    }
    EXPECT_EQ(batch.Waiting(), 2u);
    batch.Add(Rewrite(dir.Write("c.lngs", "old"), kilobyte), [&](const IoResult& r) { committed += r ? 1 : 0; });
    EXPECT_EQ(batch.Waiting(), 0u);
    EXPECT_EQ(committed, 3);
}

// A full disk: what waits is committed (its old files' room comes free), the
// file is written again, and the batch holds less from then on. Nothing
// waits: the failure is the file's.
TEST(RewriteLimits, AFullDiskCommitsWhatWaitsAndTriesAgain) {
    TempDir dir;
    RewriteBatch batch;
    int committed = 0;
    batch.Add(Rewrite(dir.Write("a.lngs", "old"), u"new"), [&](const IoResult& r) { committed += r ? 1 : 0; });
    SafeRewrite second;
    ASSERT_TRUE(second.Open(dir.Write("b.lngs", "old")));
    int attempts = 0;
    const IoResult written = batch.WriteMakingRoom([&] {
        ++attempts;
        if (attempts == 1) return IoResult::Fail(IoError::Write, u"write: No space left on device", ENOSPC);
        return WriteText(second, u"new");
    });
    EXPECT_TRUE(written);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(committed, 1);
    EXPECT_EQ(dir.Read("a.lngs"), std::string("\xFF\xFEn\0e\0w\0", 8));

    attempts = 0;
    const IoResult failed = batch.WriteMakingRoom([&] {
        ++attempts;
        return IoResult::Fail(IoError::Write, u"write: No space left on device", ENOSPC);
    });
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.code, ENOSPC);
    EXPECT_EQ(attempts, 1);
    // Another failure is not the disk's room: no commit, no second try.
    batch.Add(Rewrite(dir.Write("c.lngs", "old"), u"new"), nullptr);
    EXPECT_FALSE(batch.MakeRoom(EACCES));
    EXPECT_EQ(batch.Waiting(), 1u);
}

// A target whose name leaves no room for the temporary file's additions is
// still rewritten: the temporary name is cut to fit.
TEST(RewriteLimits, ANameTooLongForATemporaryFileIsStillRewritten) {
    DZ_SKIP_ON_WINDOWS("a whole path is limited to 260 characters there");
    TempDir dir;
    const std::string name = std::string(240, 'n') + ".lngs";
    const std::u16string target = dir.Write(name, "old");
    SafeRewrite rewrite;
    const IoResult opened = rewrite.Open(target);
    ASSERT_TRUE(opened) << ToUtf8(opened.detail);
    ASSERT_TRUE(WriteText(rewrite, u"x"));
    ASSERT_TRUE(rewrite.Commit());
    EXPECT_EQ(dir.Read(name), std::string("\xFF\xFEx\0", 4));
}

TEST(RewriteLimits, TemporaryNamesAreKnownByTheirForm) {
    struct Case {
        std::u16string name;
        bool ours;
        unsigned long id;
    };
    const Case cases[] = {
        {u".a.lngs.dz4242-123456-7.tmp", true, 4242},
        {u".x.dz1-2-3.tmp", true, 1},
        {u"a.lngs.dz4242-1-2.tmp", false, 0},
        {u".a.lngs.dz42-1.tmp", false, 0},
        {u".a.lngs.dzx-1-2.tmp", false, 0},
        {u".a.lngs.dz42-1-2.tmp.bak", false, 0},
        {u".dz42-1-2.tmp", false, 0},
    };
    for (const Case& c : cases) {
        unsigned long id = 0;
        EXPECT_EQ(ParseTemporaryName(c.name, id), c.ours) << ToUtf8(c.name);
        if (c.ours) {
            EXPECT_EQ(id, c.id);
        }
    }
}

#ifndef _WIN32
// The temporary files of a process that no longer runs are removed beside the
// next file rewritten, and counted; those of a running process, and files of
// another form, stay.
TEST(RewriteLimits, LeftoversOfDeadProcessesAreRemovedBesideTheFilesRewritten) {
    TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);  // its id is free now
    const std::string dead = std::to_string(child);
    const std::string alive = std::to_string(::getppid());
    dir.Write(".a.lngs.dz" + dead + "-1-1.tmp", "left");
    dir.Write(".b.lngs.dz" + dead + "-1-2.tmp", "left");
    dir.Write(".c.lngs.dz" + alive + "-1-1.tmp", "busy");
    dir.Write("notes.dz" + dead + "-1-1.tmp", "mine");

    const std::size_t before = LeftoverTemporariesRemoved();
    SafeRewrite rewrite;
    ASSERT_TRUE(rewrite.Open(dir.Write("t.lngs", "old")));
    rewrite.Discard();
    EXPECT_EQ(LeftoverTemporariesRemoved() - before, 2u);
    EXPECT_FALSE(fs::exists(dir.File(".a.lngs.dz" + dead + "-1-1.tmp")));
    EXPECT_FALSE(fs::exists(dir.File(".b.lngs.dz" + dead + "-1-2.tmp")));
    EXPECT_TRUE(fs::exists(dir.File(".c.lngs.dz" + alive + "-1-1.tmp")));
    EXPECT_TRUE(fs::exists(dir.File("notes.dz" + dead + "-1-1.tmp")));
}

// A walked file that has become a link is not read through it, and its
// rewrite replaces the link instead of writing through it; a file the user
// named is still read through its link.
TEST(RewriteLimits, AWalkedFileIsNeverTakenThroughALink) {
    TempDir dir;
    const std::u16string outside = dir.Write("outside.conf", "secret");
    const std::u16string entry = dir.U16("x.lngs");
    fs::create_symlink(dir.File("outside.conf"), dir.File("x.lngs"));

    CStdioFileEx named;
    EXPECT_TRUE(named.Open(entry, CStdioFileEx::modeRead));
    named.Close();

    MarkWalked(entry);
    CStdioFileEx walked;
    EXPECT_FALSE(walked.Open(entry, CStdioFileEx::modeRead));
    EXPECT_TRUE(walked.NotRegularFile());

    SafeRewrite rewrite;
    ASSERT_TRUE(rewrite.Open(entry));
    ASSERT_TRUE(WriteText(rewrite, u"new"));
    ASSERT_TRUE(rewrite.Commit());
    EXPECT_EQ(dir.Read("outside.conf"), "secret");
    EXPECT_FALSE(fs::is_symlink(dir.File("x.lngs")));
    ForgetWalked(entry);
    (void)outside;
}
#endif
