#include "system/Paths.h"

std::u16string FolderOf(const std::u16string& path) {
    const auto pos = LastSeparator(path);
    return pos == std::u16string::npos ? std::u16string() : path.substr(0, pos + 1);
}
