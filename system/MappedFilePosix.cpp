// POSIX: mmap of the whole file, private and read-only.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/MappedFile.h"
#include "system/Paths.h"

// `m_data` is set only by a successful mapping, so an object whose Open failed unmaps nothing.
MappedFile::~MappedFile() {
    if (m_data) ::munmap(const_cast<std::byte*>(m_data), m_size);
}

bool MappedFile::Open(const std::u16string& path) {
    const int fd = ::open(ToFsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Empty files are refused: there is nothing to map, and a zero-length mmap would fail anyway.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    if (ok) {
        const auto size = static_cast<std::size_t>(st.st_size);
        // MAP_PRIVATE with PROT_READ: the pages can only be read, and the mapping outlives the
        // descriptor closed below.
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        ok = map != MAP_FAILED;
        if (ok) {
            m_data = static_cast<const std::byte*>(map);
            m_size = size;
        }
    }
    ::close(fd);  // the mapping keeps the file
    return ok;
}
