// POSIX: the program's folder from /proc, the user's data folder by the XDG
// base directory rules.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "system/DataFolders.h"
#include "system/Paths.h"

namespace platform {

std::u16string ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return FromFsPath(exe.parent_path()) + kPathSeparator;
}

std::u16string UserDataHome() {
    // A relative XDG_DATA_HOME is no setting at all: the XDG base directory
    // rules ignore it, and it would name another folder in every working folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return FromFsPath(xdg);
    if (const char* home = std::getenv("HOME"); home && *home)
        return FromFsPath(std::filesystem::path(home) / ".local" / "share");
    return {};
}

}  // namespace platform

std::u16string UserCacheFolder() {
    // As for the data folder, a relative XDG_CACHE_HOME is ignored.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return FromFsPath(std::filesystem::path(xdg) / "dadezura");
    if (const char* home = std::getenv("HOME"); home && *home)
        return FromFsPath(std::filesystem::path(home) / ".cache" / "dadezura");
    return {};
}
