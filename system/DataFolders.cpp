#include "system/DataFolders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "system/Paths.h"

namespace fs = std::filesystem;

namespace {
// `folder` with "." and ".." resolved and no separator at the end (the root
// keeps its own).
std::u16string CleanFolder(const std::u16string& folder) {
    std::u16string clean = FromFsPath(ToFsPath(folder).lexically_normal());
    while (clean.size() > 1 && IsPathSeparator(clean.back()) &&
           !(clean.size() == 3 && clean[1] == u':'))  // "C:\" is a root
        clean.pop_back();
    return clean;
}
}  // namespace

std::u16string UserDataFolder() {
    const std::u16string home = platform::UserDataHome();
    return home.empty() ? home : home + kPathSeparator + kDataFolderName;
}

std::vector<std::u16string> DataFolders(const std::u16string& programFolder) {
    // An unknown program folder (the system did not say) leaves out the two
    // places beside it rather than reading from the current folder.
    const std::u16string program = programFolder.empty() ? programFolder : CleanFolder(programFolder);
    std::vector<std::u16string> folders;
    if (!program.empty()) folders.push_back(program);
    if (const std::u16string user = UserDataFolder(); !user.empty()) folders.push_back(CleanFolder(user));
    if (!program.empty())
        folders.push_back(CleanFolder(program + kPathSeparator + u".." + kPathSeparator + u"share" + kPathSeparator +
                                      kDataFolderName));
    std::vector<std::u16string> unique;
    for (const std::u16string& folder : folders)
        if (std::find(unique.begin(), unique.end(), folder) == unique.end()) unique.push_back(folder);
    return unique;
}

std::u16string FindDataFile(const std::u16string& programFolder, const std::u16string& name,
                            std::vector<std::u16string>& tried) {
    tried.clear();
    for (const std::u16string& folder : DataFolders(programFolder)) {
        tried.push_back(IsPathSeparator(folder.back()) ? folder + name : folder + kPathSeparator + name);
        std::error_code ec;
        if (fs::is_regular_file(ToFsPath(tried.back()), ec)) return tried.back();
    }
    return {};
}
