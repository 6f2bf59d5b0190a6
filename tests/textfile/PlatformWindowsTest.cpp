// What the text files do only on Windows, checked there (under Wine on the
// build machine): the system's code page, UTF-16 names down to the system
// calls, the read-only attribute, attributes kept by a rewrite, the program's
// folder, the separator, devices.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <vector>

#include "system/DataFolders.h"
#include "system/Paths.h"
#include "system/Platform.h"
#include "tests/support/TargetChecks.h"
#include "tests/support/TempDir.h"
#include "textfile/CodePage.h"
#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"

namespace fs = std::filesystem;

namespace {

std::wstring W(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

bool WriteUtf16(const std::u16string& path, const std::u16string& text) {
    CStdioFileEx file;
    return file.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeUtf16) &&
           file.WriteString(text) && file.Close();
}

std::u16string FirstLine(const std::u16string& path) {
    CStdioFileEx file;
    std::u16string line;
    if (!file.Open(path, CStdioFileEx::modeRead) || !file.ReadString(line)) return u"(unreadable)";
    return line;
}

bool Rewrite(const std::u16string& target, const std::u16string& text) {
    SafeRewrite rewrite;
    return rewrite.Open(target) && WriteUtf16(rewrite.TempPath(), text) && rewrite.Commit();
}

std::vector<std::u16string> Listing(const fs::path& folder) {
    std::vector<std::u16string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(FromFsPath(e.path().filename()));
    return names;
}

}  // namespace

TEST(PlatformWindows, TheSystemsCodePageIsGetAcp) {
    SetAnsiCodePageOverride(-1);
    EXPECT_EQ(SystemAnsiCodePage(), static_cast<int>(::GetACP()));
    EXPECT_EQ(EffectiveCodePage(-1), static_cast<int>(::GetACP()));
    EXPECT_TRUE(IsSupportedCodePage(936));  // the converters survive the cut of ICU's data
    EXPECT_TRUE(IsSupportedCodePage(950));
    EXPECT_TRUE(IsSupportedCodePage(1252));
}

// A name with characters that no ANSI code page holds (beside Chinese ones)
// is created, read, rewritten and listed: it never passes through a narrow
// string.
TEST(PlatformWindows, FileNamesAreUtf16AllTheWay) {
    TempDir dir;
    const std::u16string leaf = u"中文ü\U0001F600Ω.lngs";
    const std::u16string path = FromFsPath(dir.path()) + kPathSeparator + leaf;
    ASSERT_TRUE(WriteUtf16(path, u"汉"));
    EXPECT_EQ(FirstLine(path), u"汉");
    ASSERT_TRUE(Rewrite(path, u"漢"));
    EXPECT_EQ(FirstLine(path), u"漢");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::u16string>{leaf});
}

TEST(PlatformWindows, TheReadOnlyAttributeMeansReadOnly) {
    TempDir dir;
    const std::u16string path = dir.Write("ro.lngs", "keep");
    ASSERT_TRUE(::SetFileAttributesW(W(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(IsWritableTarget(path));
    SafeRewrite rewrite;
    EXPECT_EQ(rewrite.Open(path).error, IoError::NotWritable);
    EXPECT_EQ(dir.Read("ro.lngs"), "keep");
    EXPECT_EQ(Listing(dir.path()).size(), 1u);
}

// The rename replaces the file in one step and the new file keeps the old
// one's attributes.
TEST(PlatformWindows, ARewriteKeepsTheTargetsAttributes) {
    TempDir dir;
    const std::u16string path = dir.Write("hidden.lngs", "old");
    ASSERT_TRUE(::SetFileAttributesW(W(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(Rewrite(path, u"new"));
    EXPECT_EQ(FirstLine(path), u"new");
    const DWORD attributes = ::GetFileAttributesW(W(path).c_str());
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Listing(dir.path()).size(), 1u);
}

TEST(PlatformWindows, TheProgramFolderIsTheExecutablesFolder) {
    std::vector<wchar_t> buf(32768);
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    const std::u16string exe(buf.data(), buf.data() + n);
    const std::u16string folder = platform::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'\\');
    EXPECT_EQ(exe.substr(0, folder.size()), folder);
    EXPECT_EQ(exe.find(u'\\', folder.size()), std::u16string::npos);
}

// The system adds "\\", and takes "/" as well: a project line typed with "/"
// names the same file, and its rewrite lands beside it.
TEST(PlatformWindows, TheSeparatorIsTheBackslashAndSlashSeparatesToo) {
    EXPECT_EQ(kPathSeparator, u'\\');
    EXPECT_EQ(FolderOf(u"C:\\游戏\\文本\\a.lngs"), u"C:\\游戏\\文本\\");
    EXPECT_EQ(FolderOf(u"C:/游戏/a.lngs"), u"C:/游戏/");
    EXPECT_EQ(FolderOf(u"C:\\游戏/文本\\a.lngs"), u"C:\\游戏/文本\\");
    TempDir dir;
    std::u16string slashed = FromFsPath(dir.path()) + u"/a.lngs";
    for (char16_t& c : slashed)
        if (c == u'\\') c = u'/';
    ASSERT_TRUE(WriteUtf16(slashed, u"汉"));
    ASSERT_TRUE(Rewrite(slashed, u"漢"));
    EXPECT_EQ(FirstLine(slashed), u"漢");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::u16string>{u"a.lngs"});
}

TEST(PlatformWindows, DevicesAreNoTextFiles) {
    CStdioFileEx file;
    EXPECT_FALSE(file.Open(u"NUL", CStdioFileEx::modeRead));
    EXPECT_TRUE(file.NotRegularFile());
}

TEST(PlatformWindows, FileIdentityTellsAChangeWithinTheSameSecond) {
    TempDir dir;
    const std::u16string path = dir.Write("a.lngs", "one");
    const FileIdentity before = CurrentIdentity(path);
    ASSERT_TRUE(before.valid);
    ::Sleep(20);
    dir.Write("a.lngs", "two");
    const FileIdentity after = CurrentIdentity(path);
    EXPECT_EQ(before.inode, after.inode);  // the same file, written again
    EXPECT_NE(before, after);
}
