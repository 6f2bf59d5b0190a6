#include "system/Paths.h"

#include <system_error>

#include "system/Platform.h"

std::u16string FolderOf(const std::u16string& path) {
    const auto pos = LastSeparator(path);
    return pos == std::u16string::npos ? std::u16string() : path.substr(0, pos + 1);
}

std::filesystem::path AbsoluteNamedPath(const std::filesystem::path& named) {
    std::error_code ec;
    std::filesystem::path given = std::filesystem::absolute(named, ec);
    if (ec) given = named;
    std::filesystem::path tidy = given.lexically_normal();
    // "folder/" names the folder, as a drop of it does; the root keeps its separator.
    if (!tidy.has_filename() && tidy.has_relative_path()) tidy = tidy.parent_path();
    return platform::IdentityAt(given, true) == platform::IdentityAt(tidy, true) ? tidy : given;
}
