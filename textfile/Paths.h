#pragma once
// Paths are UTF-16 strings in the core and become std::filesystem::path only
// where a file is opened or a folder listed. Every rule that speaks of "the
// last separator" uses kPathSeparator.
#include <filesystem>
#include <string>

#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
// Two spellings that differ only in case name one file.
inline constexpr bool kFileNamesIgnoreCase = true;
#else
inline constexpr char16_t kPathSeparator = u'/';
inline constexpr bool kFileNamesIgnoreCase = false;
#endif

// Where file names are bytes, they go through the locale's file-name code set
// both ways; a byte it cannot decode is kept as the lone surrogate
// U+DC00 + byte, so every name found on the disk can be opened again.
std::filesystem::path ToFsPath(const std::u16string& path);
std::u16string FromFsPath(const std::filesystem::path& path);
#ifndef _WIN32
// Tests: the code set to convert file names with; empty for the locale's.
void SetFileNameCodeSetForTesting(const std::string& codeSet);
#endif

// The folder of a path: everything up to and including the last separator;
// empty when there is none.
std::u16string FolderOf(const std::u16string& path);
