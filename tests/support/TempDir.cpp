#include "tests/support/TempDir.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "system/Paths.h"
#include "system/Utf.h"

TempDir::TempDir() {
    // The process id alone does not tell apart tests that run at the same
    // time from different builds, so a random part is added.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("dz-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("TempDir: cannot create a temporary folder");
}

TempDir::~TempDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Tests mark files and folders read-only; Windows will not delete such a
    // file, nor POSIX a file in such a folder, so the marks go first.
    for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code ignored;
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    fs::remove_all(m_path, ec);
}

std::filesystem::path TempDir::File(std::string_view name) const {
#ifdef _WIN32
    // A narrow name would go through the ANSI code page; the names are UTF-8.
    return (m_path / ToFsPath(FromUtf8(name))).make_preferred();
#else
    return m_path / name;
#endif
}

std::u16string TempDir::U16(std::string_view name) const { return FromFsPath(File(name)); }

std::u16string TempDir::Write(std::string_view name, std::string_view bytes) const {
    std::ofstream f(File(name), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return U16(name);
}

std::string TempDir::Read(std::string_view name) const {
    std::ifstream f(File(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string Utf16LeBytes(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t u : text) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

std::string Utf16File(std::u16string_view text) { return "\xFF\xFE" + Utf16LeBytes(text); }
