// Where the data files are found: the one rule the window and the companion
// share (the window's tests show both front ends reading the same file).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "system/DataFolders.h"
#include "system/Paths.h"
#include "tests/support/EnvVar.h"
#include "tests/support/TempDir.h"

#ifdef _WIN32
#include <cwchar>
#endif

namespace fs = std::filesystem;

namespace {

std::u16string Join(const std::u16string& folder, const std::u16string& name) { return folder + kPathSeparator + name; }

}  // namespace

#ifndef _WIN32
TEST(DataFolders, TheUsersFolderFollowsXdgDataHomeOnlyWhenItIsAbsolute) {
    struct Case {
        const char* what;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::u16string expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME set", "/data/home", "/home/u", u"/data/home/dadezura"},
        {"XDG_DATA_HOME relative: ignored", "rel/data", "/home/u", u"/home/u/.local/share/dadezura"},
        {"XDG_DATA_HOME empty", "", "/home/u", u"/home/u/.local/share/dadezura"},
        {"XDG_DATA_HOME unset", std::nullopt, "/home/u", u"/home/u/.local/share/dadezura"},
        {"no home at all", std::nullopt, std::nullopt, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(UserDataFolder(), c.expected);
    }
}

TEST(DataFolders, TheCacheFolderFollowsXdgCacheHomeOnlyWhenItIsAbsolute) {
    struct Case {
        const char* what;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::u16string expected;
    };
    const Case cases[] = {
        {"XDG_CACHE_HOME set", "/cache/home", "/home/u", u"/cache/home/dadezura"},
        {"XDG_CACHE_HOME relative: ignored", "rel/cache", "/home/u", u"/home/u/.cache/dadezura"},
        {"XDG_CACHE_HOME unset", std::nullopt, "/home/u", u"/home/u/.cache/dadezura"},
        {"no home at all", std::nullopt, std::nullopt, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvVar xdg("XDG_CACHE_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(UserCacheFolder(), c.expected);
    }
}
#else
TEST(DataFolders, TheCacheFolderIsInTheLocalApplicationData) {
    // Beside the undo journal, in the folder that does not roam.
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    const std::wstring expected = std::wstring(local) + L"\\DADezura\\cache";
    EXPECT_EQ(UserCacheFolder(), std::u16string(expected.begin(), expected.end()));
}

TEST(DataFolders, TheLocalFolderFollowsLocalAppDataOnlyWhenItIsAbsolute) {
    // As XDG_STATE_HOME on POSIX: the variable wins over the shell's folder,
    // unless it names no absolute folder.
    std::u16string shell;
    {
        EnvVar unset("LOCALAPPDATA", std::nullopt);
        shell = platform::LocalAppDataFolder();
    }
    EXPECT_FALSE(shell.empty());
    {
        EnvVar set("LOCALAPPDATA", "C:\\elsewhere\\local\\");
        EXPECT_EQ(platform::LocalAppDataFolder(), u"C:\\elsewhere\\local");
        EXPECT_EQ(UserCacheFolder(), u"C:\\elsewhere\\local\\DADezura\\cache");
    }
    EnvVar relative("LOCALAPPDATA", "relative\\local");
    EXPECT_EQ(platform::LocalAppDataFolder(), shell);
}

TEST(DataFolders, TheUsersFolderIsInTheRoamingApplicationData) {
    // Where Qt's AppDataLocation put it for the window before, so the files a
    // user keeps there are still found.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    ASSERT_NE(appData, nullptr);
    const std::wstring expected = std::wstring(appData) + L"\\dadezura";
    EXPECT_EQ(UserDataFolder(), std::u16string(expected.begin(), expected.end()));
}
#endif

TEST(DataFolders, ThePlacesComeInOrderCleanedAndOnce) {
    TempDir root;
    const std::u16string bin = root.U16("bin");
    const std::u16string share = root.U16("share/dadezura");
    std::vector<std::u16string> expected{bin, UserDataFolder(), share};
    if (expected[1].empty()) expected.erase(expected.begin() + 1);  // no home: no user's folder
    EXPECT_EQ(DataFolders(bin), expected);
    EXPECT_EQ(DataFolders(bin + kPathSeparator), expected);
    EXPECT_EQ(DataFolders(Join(Join(bin, u"."), u"")), expected);
    // Unknown: never the current folder.
    EXPECT_EQ(DataFolders(u""), std::vector<std::u16string>(expected.begin() + 1, expected.end() - 1));
}

TEST(DataFolders, TheFirstPlaceThatHoldsTheFileIsTheOneRead) {
    TempDir root;
    for (const char* folder : {"bin", "share/dadezura", "user/dadezura"}) fs::create_directories(root.File(folder));
    root.Write("share/dadezura/QEL.db", "0x4E00\n");
    const std::u16string bin = root.U16("bin");
#ifndef _WIN32
    // The user's folder is redirected here; on Windows it cannot be, and the
    // user's own folder is never written by a test.
    root.Write("user/dadezura/QEL.db", "0x4E01\n");
    EnvVar xdg("XDG_DATA_HOME", root.File("user").string());
#else
    if (fs::exists(ToFsPath(Join(UserDataFolder(), u"QEL.db"))))
        GTEST_SKIP() << "the user's own QEL.db would be found before the installed one";
#endif
    std::vector<std::u16string> tried;
    // Beside the program first.
    root.Write("bin/QEL.db", "0x4E02\n");
    EXPECT_EQ(FindDataFile(bin, u"QEL.db", tried), root.U16("bin/QEL.db"));
    EXPECT_EQ(tried, std::vector<std::u16string>{root.U16("bin/QEL.db")});
    fs::remove(root.File("bin/QEL.db"));
#ifndef _WIN32
    EXPECT_EQ(FindDataFile(bin, u"QEL.db", tried), root.U16("user/dadezura/QEL.db"));
    fs::remove(root.File("user/dadezura/QEL.db"));
    // A folder of that name is no data file.
    fs::create_directories(root.File("user/dadezura/QEL.db"));
#endif
    EXPECT_EQ(FindDataFile(bin, u"QEL.db", tried), root.U16("share/dadezura/QEL.db"));
    fs::remove(root.File("share/dadezura/QEL.db"));
    // Found nowhere: every place is named, in order.
    EXPECT_EQ(FindDataFile(bin, u"QEL.db", tried), u"");
    EXPECT_EQ(tried, (std::vector<std::u16string>{Join(bin, u"QEL.db"), Join(UserDataFolder(), u"QEL.db"),
                                                  root.U16("share/dadezura/QEL.db")}));
}
