#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "system/Paths.h"
#include "system/Utf.h"
#include "tests/support/Skip.h"
#include "tests/support/TargetChecks.h"
#include "tests/support/TempDir.h"
#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"
#include "textfile/WalkedFiles.h"

namespace fs = std::filesystem;

namespace {
// Opens a rewrite of `target` and writes `text` to its temporary file.
void WriteTemp(SafeRewrite& rewrite, const std::u16string& target, const std::u16string& text) {
    ASSERT_TRUE(rewrite.Open(target));
    CStdioFileEx file;
    EXPECT_TRUE(
        file.Open(rewrite.TempPath(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeUtf16));
    EXPECT_TRUE(file.WriteString(text));
    EXPECT_TRUE(file.Close());
}

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}
}  // namespace

TEST(SafeRewrite, ReplacesTheFileAndKeepsItsPermissions) {
    TempDir dir;
    const std::u16string target = dir.Write("a.lngs", "old");
    fs::permissions(dir.File("a.lngs"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    SafeRewrite rewrite;
    WriteTemp(rewrite, target, u"x");
    EXPECT_EQ(fs::path(ToUtf8(rewrite.TempPath())).parent_path(), dir.path());
    ASSERT_TRUE(rewrite.Commit());
    EXPECT_EQ(dir.Read("a.lngs"), std::string("\xFF\xFEx\0", 4));
#ifndef _WIN32  // Windows has only the read-only mark (its attributes: PlatformWindowsTest)
    EXPECT_EQ(fs::status(dir.File("a.lngs")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
#endif
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(SafeRewrite, FollowsASymbolicLinkAndTheLinkStays) {
    DZ_SKIP_ON_WINDOWS("only administrators may make symbolic links");
    TempDir dir;
    fs::create_directories(dir.File("real"));
    dir.Write("real/a.lngs", "old");
    fs::create_symlink("real/a.lngs", dir.File("link.lngs"));
    SafeRewrite rewrite;
    WriteTemp(rewrite, dir.U16("link.lngs"), u"y");
    ASSERT_TRUE(rewrite.Commit());
    EXPECT_TRUE(fs::is_symlink(dir.File("link.lngs")));
    EXPECT_EQ(dir.Read("real/a.lngs"), std::string("\xFF\xFEy\0", 4));
}

TEST(SafeRewrite, ReadOnlyAndFolderTargetsAreNotWritable) {
    TempDir dir;
    dir.Write("ro.lngs", "keep");
    fs::permissions(dir.File("ro.lngs"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(IsWritableTarget(dir.U16("ro.lngs")));
    fs::create_directories(dir.File("folder.lngs"));
    EXPECT_FALSE(IsWritableTarget(dir.U16("folder.lngs")));
    EXPECT_TRUE(IsWritableTarget(dir.U16("new.lngs")));
    SafeRewrite rewrite;
    EXPECT_EQ(rewrite.Open(dir.U16("ro.lngs")).error, IoError::NotWritable);
    EXPECT_EQ(rewrite.Open(dir.U16("folder.lngs")).error, IoError::NotWritable);
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

TEST(SafeRewrite, FailedRenameLeavesTargetAndRemovesTemp) {
    TempDir dir;
    dir.Write("busy.lngs", "old");
    SafeRewrite rewrite;
    WriteTemp(rewrite, dir.U16("busy.lngs"), u"z");
    // A non-empty folder cannot be replaced by a file.
    fs::remove(dir.File("busy.lngs"));
    fs::create_directories(dir.File("busy.lngs/inside"));
    const IoResult committed = rewrite.Commit();
    EXPECT_FALSE(committed);
    EXPECT_FALSE(committed.detail.empty());
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
    EXPECT_TRUE(fs::is_directory(dir.File("busy.lngs/inside")));
}

TEST(SafeRewrite, AnUncommittedRewriteLeavesNothingBehind) {
    TempDir dir;
    dir.Write("a.lngs", "old");
    {
        SafeRewrite rewrite;
        WriteTemp(rewrite, dir.U16("a.lngs"), u"never");
    }
    EXPECT_EQ(dir.Read("a.lngs"), "old");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// The hook before the renames runs once per commit, after the data is
// synced and before any rename; when it fails nothing of that commit is
// renamed and every rewrite reports its result.
TEST(RewriteBatch, TheHookBeforeTheRenamesCanHoldThemAllBack) {
    TempDir dir;
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        std::vector<IoError> outcome(3, IoError::None);
        int calls = 0;
        {
            RewriteBatch batch;
            batch.SetBeforeRenames([&] {
                ++calls;
                EXPECT_EQ(dir.Read("f0.lngs"), "old");  // nothing renamed yet
                return ready ? IoResult::Ok() : IoResult::Fail(IoError::Write, u"journal full", 28);
            });
            for (int i = 0; i < 3; ++i) {
                const std::u16string target = dir.Write("f" + std::to_string(i) + ".lngs", "old");
                auto rewrite = std::make_unique<SafeRewrite>();
                WriteTemp(*rewrite, target, u"new");
                batch.Add(std::move(rewrite), [&outcome, i](const IoResult& r) { outcome[i] = r.error; });
            }
            batch.Commit();
            batch.Commit();  // nothing waits: no call
        }
        EXPECT_EQ(calls, 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(outcome[i], ready ? IoError::None : IoError::Write);
            EXPECT_EQ(dir.Read("f" + std::to_string(i) + ".lngs"), ready ? std::string("\xFF\xFEn\0e\0w\0", 8) : "old");
        }
        EXPECT_EQ(EntriesIn(dir.path()), 3u);
    }
}

// A batch large enough to commit on several threads: every file gets its own
// outcome, a file changed meanwhile keeps the other program's version, a
// file marked read-only meanwhile keeps its old text, and no temporary file
// or open descriptor is left.
TEST(RewriteBatch, EachFileOfALargeBatchGetsItsOwnOutcome) {
    TempDir dir;
    // Enough for several threads, fewer than the smallest batch that commits by itself.
    constexpr int kFiles = 200;
    static_assert(kFiles < RewriteBatch::kLimitWithFileSync);
    std::vector<IoError> outcome(kFiles, IoError::Write);
    {
        RewriteBatch batch;
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "f" + std::to_string(i) + ".lngs";
            const std::u16string target = dir.Write(name, "old");
            auto rewrite = std::make_unique<SafeRewrite>();
            WriteTemp(*rewrite, target, u"new");
            batch.Add(std::move(rewrite), [&outcome, i](const IoResult& r) { outcome[i] = r.error; });
            if (i % 7 == 3) dir.Write(name, "theirs!");
            if (i % 11 == 5) fs::permissions(dir.File(name), fs::perms::owner_read);
        }
        EXPECT_TRUE(batch.Holds(dir.U16("f0.lngs")));
        batch.Commit();
        EXPECT_FALSE(batch.Holds(dir.U16("f0.lngs")));
    }
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "f" + std::to_string(i) + ".lngs";
        if (i % 11 == 5) {
            EXPECT_EQ(outcome[i], IoError::NotWritable);
            EXPECT_EQ(dir.Read(name), i % 7 == 3 ? "theirs!" : "old");
        } else if (i % 7 == 3) {
            EXPECT_EQ(outcome[i], IoError::Changed);
            EXPECT_EQ(dir.Read(name), "theirs!");
        } else {
            EXPECT_EQ(outcome[i], IoError::None);
            EXPECT_EQ(dir.Read(name), std::string("\xFF\xFEn\0e\0w\0", 8));
        }
    }
    EXPECT_EQ(EntriesIn(dir.path()), static_cast<std::size_t>(kFiles));
}

// A folder the walk went down, swapped for a link after the walk (before the
// rewrite begins, or while its new content is written): the file the link
// leads to is never written, and the file counts as changed.
TEST(SafeRewrite, AWalkedFolderSwappedForALinkIsNotFollowed) {
    DZ_SKIP_ON_WINDOWS("symbolic links any user may make");
    for (const bool beforeOpen : {true, false}) {
        SCOPED_TRACE(beforeOpen ? "before the rewrite" : "during the rewrite");
        TempDir dir;
        fs::create_directories(dir.File("tree/d07"));
        fs::create_directories(dir.File("elsewhere/d07"));
        const std::u16string walked = dir.Write("tree/d07/f.txt", "in the tree");
        dir.Write("elsewhere/d07/f.txt", "outside");
        MarkWalked(walked, FromFsPath(dir.File("tree")).size() + 1);
        const auto swap = [&] {
            fs::rename(dir.File("tree/d07"), dir.File("tree/d07.real"));
            fs::create_directory_symlink(dir.File("elsewhere/d07"), dir.File("tree/d07"));
        };
        if (beforeOpen) swap();
        SafeRewrite rewrite;
        IoResult result = rewrite.Open(walked);
        if (result) {
            std::ofstream(ToFsPath(rewrite.TempPath()), std::ios::binary) << "converted";
            if (!beforeOpen) swap();
            result = rewrite.Commit();
        }
        EXPECT_EQ(result.error, IoError::Changed);
        EXPECT_EQ(dir.Read("elsewhere/d07/f.txt"), "outside");
        ForgetWalked(walked);
    }
}
