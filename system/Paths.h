#pragma once
// Paths are UTF-16 strings in the core and become std::filesystem::path only
// where a file is opened or a folder listed. Every rule that speaks of "the
// last separator" uses LastSeparator(); a separator the system adds is kPathSeparator.
#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
// The system takes "/" for "\" too, so a path typed either way (a line of
// project.ini, an argument) names the same file: both separate.
inline constexpr std::u16string_view kPathSeparators = u"\\/";
// Two spellings that differ only in case name one file.
inline constexpr bool kFileNamesIgnoreCase = true;
#else
inline constexpr char16_t kPathSeparator = u'/';
inline constexpr std::u16string_view kPathSeparators = u"/";
inline constexpr bool kFileNamesIgnoreCase = false;
#endif

inline bool IsPathSeparator(char16_t c) { return kPathSeparators.find(c) != std::u16string_view::npos; }
// The position of the last separator (any of kPathSeparators), or npos.
inline std::size_t LastSeparator(std::u16string_view path) { return path.find_last_of(kPathSeparators); }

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

// A path the user typed (a command-line argument), made absolute against the
// current folder. It is made tidy ("./", "a/../b", a separator at the end)
// only where the tidy form names the same file: "sub/../t.lngs" is not
// "t.lngs" when sub is a link, or is not there at all.
std::filesystem::path AbsoluteNamedPath(const std::filesystem::path& named);
