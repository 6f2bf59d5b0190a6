#pragma once
// Where the program's data files (QEL.db, dict.db) are looked up. The window
// and the companion both go through these functions, so for the same program
// folder they read the same file on every system.
#include <string>
#include <vector>

namespace platform {
// The folder of the running executable, ending with the path separator; empty
// when the system does not say.
std::u16string ProgramFolder();
// The folder where the user's programs keep their data, without a separator
// at the end: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share (POSIX); the roaming application data folder (Windows).
// Empty when the system does not say. (DataFoldersPosix.cpp,
// DataFoldersWindows.cpp; CMake picks the one that fits.)
std::u16string UserDataHome();
#ifdef _WIN32
// The user's local application data folder (the one that does not roam),
// without a separator at the end: %LOCALAPPDATA% when it is an absolute path,
// as XDG_STATE_HOME is on POSIX, else the shell's. The cache folder and the
// undo journal lie under it. Empty when neither names one.
std::u16string LocalAppDataFolder();
#endif
}  // namespace platform

// The folder name under the user's data folder and the installed share/.
inline constexpr char16_t kDataFolderName[] = u"dadezura";

// The user's data folder of this program: ~/.local/share/dadezura (or
// $XDG_DATA_HOME/dadezura) on POSIX, %APPDATA%\dadezura on Windows; where a
// user keeps the game's own data files. Empty when the system names no such
// folder.
std::u16string UserDataFolder();

// The user's cache folder of this program: ~/.cache/dadezura (or
// $XDG_CACHE_HOME/dadezura) on POSIX, %LOCALAPPDATA%\dadezura\cache on
// Windows (beside the undo journal; the local folder, as a cache does not
// roam). Empty when the system names no such folder. (Defined beside
// UserDataHome, one per platform.)
std::u16string UserCacheFolder();

// The folders that may hold a data file, in the order they are tried: the
// program folder (a portable copy keeps its data beside the executable), the
// user's data folder, then share/dadezura beside the program's bin/ folder (an
// installed or unpacked package). Each without a separator at the end, ".."
// resolved; none twice. An empty program folder (unknown) leaves out the two
// places that depend on it.
std::vector<std::u16string> DataFolders(const std::u16string& programFolder);

// The data file `name` in the first of DataFolders() that holds it as a
// regular file (links followed); empty when none does. `tried` gets the paths
// looked at, up to and including the one returned.
std::u16string FindDataFile(const std::u16string& programFolder, const std::u16string& name,
                            std::vector<std::u16string>& tried);
