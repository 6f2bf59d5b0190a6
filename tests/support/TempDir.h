#pragma once
// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the object goes out of scope.
#include <filesystem>
#include <string>
#include <string_view>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The full path of `name` (UTF-8, "/" between folders) inside the folder,
    // with the system's separators.
    std::filesystem::path File(std::string_view name) const;
    // The same as the core's UTF-16 path.
    std::u16string U16(std::string_view name) const;

    // Writes `bytes` exactly as given; returns the file's UTF-16 path.
    std::u16string Write(std::string_view name, std::string_view bytes) const;
    // The file's bytes; empty when it cannot be read.
    std::string Read(std::string_view name) const;

private:
    std::filesystem::path m_path;
};

// The bytes of a UTF-16LE text, without a byte-order mark.
std::string Utf16LeBytes(std::u16string_view text);
// A whole UTF-16LE file: the mark FF FE, then the text.
std::string Utf16File(std::u16string_view text);
