#include <gtest/gtest.h>
#include <filesystem>

#include "worklist/WorkList.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "tests/support/RecordingWorkListStore.h"
#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"
#include "textfile/CodePage.h"

namespace fs = std::filesystem;

TEST(WorkListFilter, WholePathMatchIgnoringCase) {
    struct Case {
        std::u16string path;
        bool passes;
    };
    const Case cases[] = {
        {u"/a/text.LNGS", true}, {u"/a/text.lngs.bak", false}, {u".lngs", true},        {u"/a/b.Infos", true},
        {u"/a/b.info", false},   {u"/a/lngs", false},          {u"/a/x.lngs\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassesWorkListFilter(c.path), c.passes) << std::string(c.path.begin(), c.path.end());
}

// A duplicate is a whole path equal to an entry (exactly where the file
// system tells case apart, as POSIX systems do; ignoring case on Windows); a
// path that merely begins an entry is another file.
TEST(WorkList, DropAddsFilesPassesOverShortPathsAndKeepsWholePathDuplicatesOut) {
    RecordingWorkListStore ops;
    ops.list = {u"/x/name.lngs/y.lngs", u"/t/b.lngs"};
    // Visited from the last dropped item to the first.
    AddDroppedPaths(ops, {u"/t/b.lngs", u"/t/a.lngs", u"/T/A.LNGS", u"/t/a.lngs", u"/x/name.lngs", u".lngs", u"/"});
    std::vector<std::u16string> expected{u"/x/name.lngs/y.lngs", u"/t/b.lngs", u"/x/name.lngs", u"/t/a.lngs"};
    if (!kFileNamesIgnoreCase) expected.push_back(u"/T/A.LNGS");
    EXPECT_EQ(ops.list, expected);
    EXPECT_EQ(ops.scrollWidth, 7 * 19);
}

TEST(WorkList, FolderDropWalksDepthFirstAndSkipsOtherTypes) {
    TempDir dir;
    fs::create_directories(dir.File("sub"));
    dir.Write("a.lngs", "");
    dir.Write("b.INFOS", "");
    dir.Write("c.txt", "");
    dir.Write("sub/d.lngs", "");
    fs::create_directories(dir.File("old.lngs"));
    dir.Write("old.lngs/inner.lngs", "");
    // A link back up the tree must not make the walk endless. (Windows lets
    // only administrators make links.)
    if (!kFileNamesIgnoreCase) fs::create_directory_symlink(dir.path(), dir.File("sub/loop"));

    RecordingWorkListStore ops;
    AddDroppedPaths(ops, {dir.U16("")});
    const std::u16string base = FromFsPath(dir.path()) + kPathSeparator;
    std::vector<std::u16string> expected;
    // The expected order is the order in which the file system lists the names.
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::u16string name = FromFsPath(e.path().filename());
        if (name == u"sub")
            expected.push_back(base + u"sub" + kPathSeparator + u"d.lngs");
        else if (name == u"old.lngs")
            expected.push_back(base + u"old.lngs" + kPathSeparator + u"inner.lngs");
        else if (name != u"c.txt")
            expected.push_back(base + name);
    }
    EXPECT_EQ(ops.list, expected);

    // A dropped folder whose own name passes the filter is an entry, not walked.
    RecordingWorkListStore ops2;
    AddDroppedPaths(ops2, {dir.U16("old.lngs")});
    EXPECT_EQ(ops2.list, (std::vector<std::u16string>{dir.U16("old.lngs")}));
}

// A walk takes no link: a link to a file could lead out of the dropped tree.
// A file named explicitly is still taken as named.
TEST(WorkList, FolderWalkTakesNoLinkedFile) {
    DZ_SKIP_ON_WINDOWS("only administrators may make symbolic links");
    TempDir dir;
    fs::create_directories(dir.File("pack"));
    fs::create_directories(dir.File("home"));
    dir.Write("home/authorized_keys", "key");
    dir.Write("pack/real.lngs", "");
    fs::create_symlink("../home/authorized_keys", dir.File("pack/evil.lngs"));

    RecordingWorkListStore ops;
    AddDroppedPaths(ops, {dir.U16("pack")});
    EXPECT_EQ(ops.list, (std::vector<std::u16string>{dir.U16("pack/real.lngs")}));
    AddDroppedPaths(ops, {dir.U16("pack/evil.lngs")});
    EXPECT_EQ(ops.list, (std::vector<std::u16string>{dir.U16("pack/real.lngs"), dir.U16("pack/evil.lngs")}));
}

// Names found on the disk that the locale's code set cannot decode are kept
// byte for byte; under a GBK locale a GBK name reads as its characters.
TEST(WorkList, FileNamesGoThroughTheLocalesCodeSet) {
#ifdef _WIN32
    DZ_SKIP_ON_WINDOWS("file names are UTF-16 there, never bytes of a code set");
#else
    TempDir dir;
    dir.Write("caf\xE9.lngs", "");
    RecordingWorkListStore ops;
    AddDroppedPaths(ops, {dir.U16("")});
    ASSERT_EQ(ops.list.size(), 1u);
    EXPECT_EQ(ToFsPath(ops.list[0]), dir.File("caf\xE9.lngs"));

    SetFileNameCodeSetForTesting("GBK");
    const fs::path gbk = dir.path() / "\xD6\xD0\xCE\xC4.lngs";  // 中文.lngs in GBK
    EXPECT_EQ(FromFsPath(gbk), FromFsPath(dir.path()) + u"/中文.lngs");
    EXPECT_EQ(ToFsPath(FromFsPath(gbk)), gbk);
    // Bytes GBK cannot decode survive the round trip as well.
    const fs::path odd = dir.path() / "\x80\xFF.lngs";
    EXPECT_EQ(ToFsPath(FromFsPath(odd)), odd);
    SetFileNameCodeSetForTesting("");
#endif
}

TEST(WorkList, DeleteSelectsTheEntryThatTookThePlaceOrTheNewLast) {
    RecordingWorkListStore ops;
    ops.list = {u"a", u"b", u"c"};
    ops.selection = 1;
    DeleteSelectedEntry(ops);
    EXPECT_EQ(ops.list, (std::vector<std::u16string>{u"a", u"c"}));
    EXPECT_EQ(ops.selection, 1);
    DeleteSelectedEntry(ops);
    EXPECT_EQ(ops.selection, 0);
    DeleteSelectedEntry(ops);
    EXPECT_TRUE(ops.list.empty());
    EXPECT_EQ(ops.selection, -1);
    DeleteSelectedEntry(ops);  // nothing selected: nothing happens

    ops.list = {u"a"};
    ops.selection = 0;
    ops.workListEnabled = false;  // a job runs
    DeleteSelectedEntry(ops);
    EXPECT_EQ(ops.list.size(), 1u);
}

class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override { SetAnsiCodePageOverride(kCodePageUtf8); }
    void TearDown() override { SetAnsiCodePageOverride(-1); }
    TempDir dir;
};

TEST_F(ProjectFileTest, SaveWritesLastEntryFirstAndLoadKeepsTheOrder) {
    RecordingWorkListStore ops;
    ops.list = {u"/p/A.lngs", u"/p/B.lngs", u"/p/C.lngs"};
    EXPECT_TRUE(SaveProject(ops, dir.U16("project.ini")));
    EXPECT_EQ(ops.statusTexts.back(), u"保存完毕。");
    EXPECT_EQ(dir.Read("project.ini"), "/p/C.lngs\r\n/p/B.lngs\r\n/p/A.lngs\r\n");

    ops.list = {u"/other.lngs"};
    EXPECT_TRUE(LoadProject(ops, dir.U16("project.ini")));
    EXPECT_EQ(ops.statusTexts.back(), u"读取完毕。");
    EXPECT_EQ(ops.list, (std::vector<std::u16string>{u"/p/A.lngs", u"/p/B.lngs", u"/p/C.lngs"}));
    // A second round changes nothing.
    SaveProject(ops, dir.U16("project.ini"));
    LoadProject(ops, dir.U16("project.ini"));
    EXPECT_EQ(ops.list, (std::vector<std::u16string>{u"/p/A.lngs", u"/p/B.lngs", u"/p/C.lngs"}));
}

TEST_F(ProjectFileTest, NamesTheCodeSetCannotDecodeSurviveASaveAndALoad) {
    DZ_SKIP_ON_WINDOWS("file names are UTF-16 there");
    // Latin-1 bytes in a UTF-8 system: each byte is kept as U+DC00 + byte.
    const std::u16string latin1 = std::u16string(u"/p/caf") + ByteEscape(0xE9) + u".lngs";
    const std::u16string gbk = std::u16string(u"/p/") + ByteEscape(0xC4) + ByteEscape(0xE3) + u".lngs";
    RecordingWorkListStore ops;
    ops.list = {latin1, u"/p/你好.lngs", gbk};
    SaveProject(ops, dir.U16("project.ini"));
    EXPECT_EQ(dir.Read("project.ini"), "/p/\xC4\xE3.lngs\r\n/p/你好.lngs\r\n/p/caf\xE9.lngs\r\n");
    ops.list.clear();
    LoadProject(ops, dir.U16("project.ini"));
    EXPECT_EQ(ops.list, (std::vector<std::u16string>{latin1, u"/p/你好.lngs", gbk}));
}

TEST_F(ProjectFileTest, NamesTheAnsiCodePageCannotHoldSurviveOnWindows) {
#ifndef _WIN32
    GTEST_SKIP() << "Windows only: names are bytes elsewhere (the test above)";
#endif
    SetAnsiCodePageOverride(936);
    RecordingWorkListStore ops;
    // Names code page 936 holds stay ANSI text.
    ops.list = {u"/p/你好.lngs"};
    SaveProject(ops, dir.U16("project.ini"));
    EXPECT_EQ(dir.Read("project.ini"), "/p/\xC4\xE3\xBA\xC3.lngs\r\n");
    // Hangul and half a surrogate pair it lacks: the file becomes UTF-16.
    const std::u16string lone = std::u16string(u"/p/x") + char16_t(0xDCFF) + u".lngs";
    ops.list = {u"/p/한글.lngs", lone, u"/p/你好.lngs"};
    SaveProject(ops, dir.U16("project.ini"));
    EXPECT_EQ(dir.Read("project.ini"), Utf16File(u"/p/你好.lngs\r\n" + lone + u"\r\n/p/한글.lngs\r\n"));
    ops.list.clear();
    LoadProject(ops, dir.U16("project.ini"));
    EXPECT_EQ(ops.list, (std::vector<std::u16string>{u"/p/한글.lngs", lone, u"/p/你好.lngs"}));
}

TEST_F(ProjectFileTest, OneEntryAndEmptyListsAreSavedAsTheyAre) {
    RecordingWorkListStore ops;
    ops.list = {u"/p/only.lngs"};
    SaveProject(ops, dir.U16("project.ini"));
    EXPECT_EQ(dir.Read("project.ini"), "/p/only.lngs\r\n");
    ops.list.clear();
    SaveProject(ops, dir.U16("project.ini"));
    EXPECT_EQ(dir.Read("project.ini"), "");
    EXPECT_EQ(ops.statusTexts.back(), u"保存完毕。");
}

TEST_F(ProjectFileTest, LoadFiltersShortAndForeignLines) {
    // Read from the end: the last x.lngs is the top entry, the first one a duplicate.
    dir.Write("project.ini", "readme.txt\r\n.lngs\r\nx.lngs\r\n\r\n/y.infos\r\nx.lngs\r\n");
    RecordingWorkListStore ops;
    LoadProject(ops, dir.U16("project.ini"));
    EXPECT_EQ(ops.list, (std::vector<std::u16string>{u"x.lngs", u"/y.infos"}));
    // The empty line is not counted among those passed over.
    EXPECT_EQ(ops.statusTexts.back(), u"读取完毕。略过 3 行。");
}

// A UTF-16 project file can hold any unit; the filter used to throw on a lone
// surrogate half and take the window down with it.
TEST_F(ProjectFileTest, LoneSurrogatesInLinesAreFilteredLikeAnyCharacter) {
    const std::u16string lone = std::u16string(u"/p/") + char16_t(0xD800) + u"x.lngs";
    const std::u16string loneLow = std::u16string(u"/p/y.lngs") + char16_t(0xDC00);
    dir.Write("project.ini", Utf16File(lone + u"\r\n" + loneLow + u"\r\n/p/\U0001F600.lngs\r\n"));
    RecordingWorkListStore ops;
    LoadProject(ops, dir.U16("project.ini"));
    EXPECT_EQ(ops.list, (std::vector<std::u16string>{u"/p/\U0001F600.lngs", lone}));
}

TEST_F(ProjectFileTest, MissingFileKeepsTheListAndUnwritableSaveSaysSo) {
    RecordingWorkListStore ops;
    ops.list = {u"/keep.lngs"};
    LoadProject(ops, dir.U16("none.ini"));
    EXPECT_EQ(ops.statusTexts.back(), u"文件不存在或无法读取。");
    EXPECT_EQ(ops.list.size(), 1u);

    fs::create_directories(dir.File("project.ini"));  // a folder stands where the file should be
    SaveProject(ops, dir.U16("project.ini"));
    EXPECT_EQ(ops.statusTexts.back(), u"无法创建文件，保存失败。");
}

TEST_F(ProjectFileTest, ReadOnlyProjectFileIsNotReplaced) {
    dir.Write("project.ini", "/old.lngs\r\n");
    fs::permissions(dir.File("project.ini"), fs::perms::owner_read | fs::perms::group_read);
    RecordingWorkListStore ops;
    ops.list = {u"/new.lngs"};
    SaveProject(ops, dir.U16("project.ini"));
    EXPECT_EQ(ops.statusTexts.back(), u"无法创建文件，保存失败。");
    EXPECT_EQ(dir.Read("project.ini"), "/old.lngs\r\n");
}
