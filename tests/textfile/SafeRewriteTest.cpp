#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>

#include "tests/support/TempDir.h"
#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"

namespace fs = std::filesystem;

namespace {
std::u16string WriteTemp(const std::u16string& target, const std::u16string& text) {
    const std::u16string temp = MakeTempPathBeside(target);
    CStdioFileEx file;
    EXPECT_TRUE(file.Open(temp, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeUtf16));
    EXPECT_TRUE(file.WriteString(text));
    EXPECT_TRUE(file.Sync());
    EXPECT_TRUE(file.Close());
    return temp;
}
}  // namespace

TEST(SafeRewrite, ReplacesTheFileAndKeepsItsPermissions) {
    TempDir dir;
    const std::u16string target = dir.Write("a.lngs", "old");
    fs::permissions(dir.File("a.lngs"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    const std::u16string temp = WriteTemp(target, u"x");
    EXPECT_EQ(fs::path(temp).parent_path(), dir.path());
    ASSERT_TRUE(CommitRewrite(temp, target, nullptr));
    EXPECT_EQ(dir.Read("a.lngs"), std::string("\xFF\xFEx\0", 4));
    EXPECT_EQ(fs::status(dir.File("a.lngs")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SafeRewrite, FollowsASymbolicLinkAndTheLinkStays) {
    TempDir dir;
    fs::create_directories(dir.File("real"));
    dir.Write("real/a.lngs", "old");
    fs::create_symlink("real/a.lngs", dir.File("link.lngs"));
    const std::u16string target = ResolveRewriteTarget(dir.U16("link.lngs"));
    ASSERT_TRUE(CommitRewrite(WriteTemp(target, u"y"), target, nullptr));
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
}

TEST(SafeRewrite, FailedRenameLeavesTargetAndRemovesTemp) {
    TempDir dir;
    fs::create_directories(dir.File("busy.lngs/inside"));  // a non-empty folder cannot be replaced by a file
    const std::u16string target = dir.U16("busy.lngs");
    const std::u16string temp = WriteTemp(target, u"z");
    std::u16string error;
    EXPECT_FALSE(CommitRewrite(temp, target, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(fs::path(std::string(temp.begin(), temp.end()))));
    EXPECT_TRUE(fs::is_directory(dir.File("busy.lngs/inside")));
}
