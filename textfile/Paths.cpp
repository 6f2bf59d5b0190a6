#include "textfile/Paths.h"

#include "textfile/Utf.h"

std::filesystem::path ToFsPath(const std::u16string& path) {
#ifdef _WIN32
    return std::filesystem::path(std::wstring(path.begin(), path.end()));
#else
    return std::filesystem::path(ToUtf8(path));
#endif
}

std::u16string FromFsPath(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::wstring w = path.native();
    return std::u16string(w.begin(), w.end());
#else
    return FromUtf8(path.native());
#endif
}

std::u16string FolderOf(const std::u16string& path) {
    const auto pos = path.rfind(kPathSeparator);
    return pos == std::u16string::npos ? std::u16string() : path.substr(0, pos + 1);
}
