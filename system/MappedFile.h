#pragma once
// A whole file mapped read-only into memory: what a cache that is used in
// place, rather than parsed, is read through. The mapping stays valid while
// the object lives, even when the file is renamed over or removed meanwhile
// (another run replacing the cache). MappedFilePosix.cpp / MappedFileWindows.cpp.
#include <cstddef>
#include <string>

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the regular file at `path` (links followed); false when it cannot
    // be opened or mapped, or is empty or no regular file.
    bool Open(const std::u16string& path);

    const std::byte* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    const std::byte* m_data = nullptr;
    std::size_t m_size = 0;
};
