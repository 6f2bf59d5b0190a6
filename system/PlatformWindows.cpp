// Windows: file names stay UTF-16 down to the system call (CreateFileW,
// _wfopen, _wopen), the rename is MoveFileExW, the code page is GetACP().
// (File names: FileNamesWindows.cpp.)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include <windows.h>

#include "system/Platform.h"
#include "system/Utf.h"

namespace {

std::u16string AsU16(const std::wstring& w) { return std::u16string(w.begin(), w.end()); }

std::u16string LastErrorText(const char* what, DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text) ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return FromUtf8(std::string(what) + ": ") + AsU16(message);
}

// The C library's number for the system errors a user is told about by name.
int ErrnoOfSystemError(DWORD code) {
    switch (code) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return ENAMETOOLONG;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

namespace platform {

// The volume and file index tell one file from another as device and inode
// do; the last-write time has 100 ns steps. (Under Wine each drive letter has
// a volume serial number of its own, even where two of them reach one disk:
// a file seen through two drive letters shows two devices.)
FileIdentity IdentityOfHandle(void* handle, std::uint32_t* links) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(static_cast<HANDLE>(handle), &info)) return {};
    FileIdentity id;
    id.device = info.dwVolumeSerialNumber;
    id.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    id.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    id.mtimeNs = static_cast<std::int64_t>(ticks) * 100;
    id.valid = true;
    if (links) *links = info.nNumberOfLinks;
    return id;
}

std::FILE* OpenRegularForReading(const std::filesystem::path& path, FileIdentity& identity, bool& notRegular,
                                 std::u16string& error, bool followLinks) {
    notRegular = false;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        notRegular = true;
        error = ErrnoText("open", EISDIR);
        return nullptr;
    }
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        error = LastErrorText("open", err);
        errno = ErrnoOfSystemError(err);
        return nullptr;
    }
    if (!followLinks) {
        // The handle is the link itself when one stands there: it is not taken.
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            ::CloseHandle(h);
            notRegular = true;
            error = ErrnoText("open", ELOOP);
            return nullptr;
        }
    }
    // A console, pipe or device name (CON, NUL, \\.\pipe\...) is no text file.
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        notRegular = true;
        error = ErrnoText("open", EINVAL);
        return nullptr;
    }
    identity = IdentityOfHandle(h);
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(h);
        error = ErrnoText("open", errno);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, "rb");
    if (!file) {
        error = ErrnoText("open", errno);
        ::_close(fd);
    }
    return file;
}

std::FILE* OpenForWriting(const std::filesystem::path& path, std::u16string& error) {
    std::FILE* file = ::_wfopen(path.c_str(), L"wb");
    if (!file) error = ErrnoText("open", errno);
    return file;
}

bool Seek(std::FILE* file, std::int64_t offset, int whence) { return ::_fseeki64(file, offset, whence) == 0; }

std::int64_t Tell(std::FILE* file) { return ::_ftelli64(file); }

bool SyncToDisk(std::FILE* file) { return ::_commit(::_fileno(file)) == 0; }

FileIdentity IdentityAt(const std::filesystem::path& path, bool followLinks) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE h = ::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    const FileIdentity id = IdentityOfHandle(h);
    ::CloseHandle(h);
    return id;
}

PathState StateAt(const std::filesystem::path& path, bool followLinks) {
    PathState state;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = ::GetLastError();
        state.absent = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
        return state;
    }
    state.exists = true;
    state.isLink = !followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    state.isFolder = !state.isLink && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    state.readOnly = !state.isLink && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    state.identity = IdentityAt(path, followLinks);
    state.keep = attributes;
    return state;
}

bool MayOpenForWriting(const std::filesystem::path& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Another program holding it open is no read-only mark; the rename then says what is wrong.
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    }
    ::CloseHandle(h);
    return true;
}

int CreateExclusive(const std::filesystem::path& path) {
    return ::_wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

bool SyncDescriptor(int fd) { return ::_commit(fd) == 0; }

// No file-system-wide sync: each rewrite syncs its own file.
bool SyncFileSystemOf(int) { return false; }

bool CanSyncFileSystems() { return false; }

std::uint64_t DeviceOf(int fd, std::uint64_t* size) {
    if (size) {
        const __int64 length = ::_filelengthi64(fd);
        *size = length > 0 ? static_cast<std::uint64_t>(length) : 0;
    }
    return 0;
}

void CloseDescriptor(int fd) { ::_close(fd); }

unsigned long ProcessId() { return ::GetCurrentProcessId(); }

bool ProcessMayBeRunning(unsigned long id) {
    if (id == 0) return false;
    HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (!h) return ::GetLastError() != ERROR_INVALID_PARAMETER;  // no such process; else not ours to see
    const bool running = ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    ::CloseHandle(h);
    return running;
}

bool OwnedByThisUser(const PathState&) { return true; }

void SyncFolder(const std::filesystem::path&) {}  // MOVEFILE_WRITE_THROUGH made the rename durable

bool ReplaceTarget(const std::filesystem::path& temp, const std::filesystem::path& target, const PathState* old,
                   std::u16string& error) {
    if (old) {
        // The new file keeps the old one's marks (hidden, system, archive...);
        // read-only was turned away before the rewrite began.
        const DWORD kept =
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if (old->keep & kept) ::SetFileAttributesW(temp.c_str(), old->keep & kept);
    }
    if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD err = ::GetLastError();
        error = LastErrorText("rename", err);
        errno = ErrnoOfSystemError(err);
        return false;
    }
    return true;
}

int SystemCodePage() { return static_cast<int>(::GetACP()); }

std::string LocaleCodeSet() { return {}; }

std::u16string ErrnoText(const char* what, int err) { return FromUtf8(std::string(what) + ": " + std::strerror(err)); }

}  // namespace platform
