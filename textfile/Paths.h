#pragma once
// Paths are UTF-16 strings in the core and become std::filesystem::path only
// where a file is opened or a folder listed. Every rule that speaks of "the
// last separator" uses kPathSeparator.
#include <filesystem>
#include <string>

#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

std::filesystem::path ToFsPath(const std::u16string& path);
std::u16string FromFsPath(const std::filesystem::path& path);

// The folder of a path: everything up to and including the last separator;
// empty when there is none.
std::u16string FolderOf(const std::u16string& path);
