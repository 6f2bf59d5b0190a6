// Windows file names: UTF-16 down to the system call, so a path is the same
// text on both sides and nothing needs escaping.
#include "system/Paths.h"

std::filesystem::path ToFsPath(const std::u16string& path) {
    return std::filesystem::path(std::wstring(path.begin(), path.end()));
}

std::u16string FromFsPath(const std::filesystem::path& path) {
    const std::wstring& name = path.native();
    return std::u16string(name.begin(), name.end());
}
