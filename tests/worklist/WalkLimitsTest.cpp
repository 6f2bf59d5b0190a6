// What a folder walk must not take in, and what it must tell when it cannot
// take in a folder: a file system's root is not walked at all; a folder that
// cannot be read (no permission, no descriptor left, a path too long) is
// named with its cause instead of being passed over in silence.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "job/FailureReason.h"
#include "job/JobFrame.h"
#include "worklist/WorkList.h"
#include "system/Paths.h"
#include "tests/support/RecordingWorkListStore.h"
#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"
#include "textfile/SafeRewrite.h"
#include "textfile/WalkedFiles.h"

namespace fs = std::filesystem;

#ifndef _WIN32
namespace {

// The problems a walk of `folder` meets, with the entries it added.
struct Walked {
    std::vector<std::u16string> entries;
    std::vector<WalkProblem> problems;
};

Walked WalkOf(const std::u16string& folder) {
    RecordingWorkListStore ops;
    WorkListAdder adder(ops);
    adder.AddFolderFiles(folder);
    return {ops.list, adder.Problems()};
}

bool HasProblem(const std::vector<WalkProblem>& problems, const std::u16string& path, const std::u16string& cause) {
    for (const WalkProblem& p : problems)
        if (p.path == path && p.cause == WithCause(worklisttext::kCauseUnreadable, cause)) return true;
    return false;
}

}  // namespace
#endif

TEST(WalkLimits, TheRootOfAFileSystemIsKnownByWhereItLeads) {
    EXPECT_TRUE(IsFileSystemRoot(kFileNamesIgnoreCase ? u"C:\\" : u"/"));
    TempDir dir;
    EXPECT_FALSE(IsFileSystemRoot(dir.U16("")));
    EXPECT_FALSE(IsFileSystemRoot(dir.U16("missing")));
#ifndef _WIN32
    EXPECT_TRUE(IsFileSystemRoot(u"//"));
    EXPECT_TRUE(IsFileSystemRoot(u"/tmp/.."));
    fs::create_directory_symlink("/", dir.File("up"));
    EXPECT_TRUE(IsFileSystemRoot(dir.U16("up")));
#endif
}

// A dropped root is not walked, whatever is below it, and the user is told
// why in one box; the other dropped items are taken as always.
TEST(WalkLimits, ADroppedRootIsNotWalkedAndIsNamed) {
    TempDir dir;
    fs::create_directories(dir.File("disk/game"));
    fs::create_directories(dir.File("other"));
    dir.Write("disk/game/a.lngs", "");
    dir.Write("other/b.lngs", "");
    const std::u16string root = dir.U16("disk");
    RecordingWorkListStore ops;
    const std::vector<WalkProblem> problems =
        AddDroppedPaths(ops, {dir.U16("other"), root}, [&](const std::u16string& folder) { return folder == root; });
    EXPECT_EQ(ops.list, (std::vector<std::u16string>{dir.U16("other/b.lngs")}));
    EXPECT_EQ(WalkProblemsText(problems),
              worklisttext::kWalkProblemsHeader + u"\r\n" + root + u"：" + worklisttext::kCauseRoot);

    // Nothing to tell: no box.
    RecordingWorkListStore quiet;
    EXPECT_TRUE(AddDroppedPaths(quiet, {dir.U16("other")}).empty());
}

// Files a walk found are opened later without following a link; a file the
// user names keeps its rule, even when a walk found it first.
TEST(WalkLimits, WalkedFilesAreMarkedAndNamedOnesAreNot) {
    TempDir dir;
    fs::create_directories(dir.File("pack"));
    dir.Write("pack/a.lngs", "");
    dir.Write("pack/b.lngs", "");
    RecordingWorkListStore ops;
    WorkListAdder adder(ops);
    adder.AddFolderFiles(dir.U16("pack"));
    EXPECT_TRUE(WasWalked(dir.U16("pack/a.lngs")));
    EXPECT_TRUE(WasWalked(dir.U16("pack/b.lngs")));
    adder.Add(dir.U16("pack/b.lngs"));
    EXPECT_FALSE(WasWalked(dir.U16("pack/b.lngs")));
    ForgetWalked(dir.U16("pack/a.lngs"));
}

#ifndef _WIN32
// A subfolder the user may not read is named with its cause; the rest of the
// tree is still taken. (Run as an ordinary user: the administrator reads
// every folder.)
TEST(WalkLimits, AnUnreadableSubfolderIsNamedWithItsCause) {
    TempDir dir;
    fs::create_directories(dir.File("pack/locked"));
    dir.Write("pack/a.lngs", "");
    dir.Write("pack/locked/b.lngs", "");
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir.File("pack"), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir.File("pack/locked"), fs::perms::none);
    const std::u16string pack = dir.U16("pack");
    const std::u16string locked = pack + u"/locked";
    auto walkAsOrdinaryUser = [&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
        const Walked walked = WalkOf(pack);
        const bool ok = walked.entries == std::vector<std::u16string>{pack + u"/a.lngs"} &&
                        walked.problems.size() == 1 && HasProblem(walked.problems, locked, jobtext::kCauseNoPermission);
        return ok ? 0 : 1;
    };
    EXPECT_EXIT(std::_Exit(walkAsOrdinaryUser()), ::testing::ExitedWithCode(0), "");
    fs::permissions(dir.File("pack/locked"), fs::perms::owner_all);
}

// With no descriptor left for the next folder down, the walk names the
// folder it could not open instead of ending as if the tree ended there.
TEST(WalkLimits, AWalkCutByTheOpenFileLimitNamesWhereItStopped) {
    TempDir dir;
    std::string deep = "pack";
    for (int i = 0; i < 40; ++i) deep += "/d";
    fs::create_directories(dir.File(deep));
    dir.Write(deep + "/x.lngs", "");
    const std::u16string pack = dir.U16("pack");
    // The sanitizers' runtime opens files of its own and fails without them.
    DZ_SKIP_UNDER_ASAN("the sanitizers' runtime needs file descriptors of its own");
    auto walkWithFewDescriptors = [&] {
        const rlimit few{24, 24};
        if (::setrlimit(RLIMIT_NOFILE, &few) != 0) return 2;
        const Walked walked = WalkOf(pack);
        bool named = false;
        for (const WalkProblem& p : walked.problems)
            named = named || p.cause == WithCause(worklisttext::kCauseUnreadable, jobtext::kCauseTooManyOpenFiles);
        return named && walked.entries.empty() ? 0 : 1;
    };
    EXPECT_EXIT(std::_Exit(walkWithFewDescriptors()), ::testing::ExitedWithCode(0), "");
}

// A tree deeper than a path can name: the folder where the path became too
// long is named.
TEST(WalkLimits, APathTooLongToWalkIsNamed) {
    TempDir dir;
    fs::create_directories(dir.File("pack"));
    const std::string segment(200, 'd');
    std::string relative = "pack";
    // Made one level at a time from inside, as no single path may name the bottom.
    const fs::path start = fs::current_path();
    fs::current_path(dir.File("pack"));
    for (int i = 0; i < 25; ++i) {
        fs::create_directory(segment);
        fs::current_path(segment);
    }
    {
        std::FILE* f = std::fopen("x.lngs", "w");
        if (f) std::fclose(f);
    }
    fs::current_path(start);
    const Walked walked = WalkOf(dir.U16("pack"));
    EXPECT_TRUE(walked.entries.empty());
    ASSERT_EQ(walked.problems.size(), 1u);
    EXPECT_EQ(walked.problems[0].cause, WithCause(worklisttext::kCauseUnreadable, jobtext::kCauseNameTooLong));
    // The ordinary removal cannot name the bottom either.
    EXPECT_EQ(std::system(("rm -rf '" + dir.File("pack").string() + "'").c_str()), 0);
}
#endif

TEST(FailureReason, AWriteFailureNamesItsCause) {
    struct Case {
        IoResult result;
        std::u16string reason;
    };
    const Case cases[] = {
        {IoResult::Fail(IoError::Write, u"write: No space left on device", ENOSPC), u"写入文件时出错：磁盘空间不足"},
        {IoResult::Fail(IoError::Create, u"open: File name too long", ENAMETOOLONG),
         u"写入文件时出错：文件名或路径过长"},
        {IoResult::Fail(IoError::Rename, u"rename: Permission denied", EACCES), u"写入文件时出错：没有权限"},
        {IoResult::Fail(IoError::Rename, u"rename: Invalid cross-device link", EXDEV),
         u"写入文件时出错：rename: Invalid cross-device link"},
        {IoResult::Fail(IoError::Write), u"写入文件时出错"},
        {IoResult::Fail(IoError::Changed, u"whatever", 0), jobtext::kReasonChanged},
    };
    for (const Case& c : cases) EXPECT_EQ(WriteFailureReason(c.result), c.reason);
}
