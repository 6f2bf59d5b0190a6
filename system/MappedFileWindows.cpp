// Windows: a read-only file mapping of the whole file. The file is opened
// with FILE_SHARE_DELETE so that another run can still rename a new cache
// over it while this one reads.
#include <cstdint>

#include <windows.h>

#include "system/MappedFile.h"
#include "system/Paths.h"

MappedFile::~MappedFile() {
    if (m_data) ::UnmapViewOfFile(m_data);
}

bool MappedFile::Open(const std::u16string& path) {
    const HANDLE file =
        ::CreateFileW(ToFsPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = false;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
        static_cast<unsigned long long>(size.QuadPart) <= static_cast<unsigned long long>(SIZE_MAX) &&
        ::GetFileType(file) == FILE_TYPE_DISK) {
        if (const HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
            if (void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
                m_data = static_cast<const std::byte*>(view);
                m_size = static_cast<std::size_t>(size.QuadPart);
                ok = true;
            }
            ::CloseHandle(mapping);  // the view keeps the mapping
        }
    }
    ::CloseHandle(file);
    return ok;
}
