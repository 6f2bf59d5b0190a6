// Windows: the local application data folder, CreateHardLinkW for a kept
// file, a lock file opened without sharing as the lock.
#include <algorithm>
#include <cerrno>
#include <string>

#include <windows.h>

#include "journal/JournalPlatform.h"
#include "system/DataFolders.h"
#include "system/Paths.h"
#include "system/Platform.h"
#include "system/Utf.h"

namespace fs = std::filesystem;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::u16string ErrorText(const char* what, DWORD code) {
    return FromUtf8(std::string(what) + ": error " + std::to_string(code));
}

// What stands at `path` (a link itself, not what it names) and its number of names.
FileIdentity IdentityWithLinks(const fs::path& path, std::uint32_t& links) {
    HANDLE h = ::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    const FileIdentity id = platform::IdentityOfHandle(h, &links);
    ::CloseHandle(h);
    return id;
}

}  // namespace

namespace journal_platform {

fs::path StateFolder() {
    const std::u16string base = platform::LocalAppDataFolder();
    return base.empty() ? fs::path() : ToFsPath(base) / L"DADezura";
}

bool CreatePrivateFolders(const fs::path& folder, std::u16string& error) {
    // Under the user's profile the new folders inherit rights that only the
    // user (and the system's administrators) hold.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        error = ErrorText("mkdir", ec ? static_cast<DWORD>(ec.value()) : ERROR_DIRECTORY);
        return false;
    }
    return true;
}

FolderTrust CheckFolderTrust(const fs::path& folder, fs::path& where) {
    // Under the user's profile only the user (and the administrators) hold
    // rights; what is checked is that the journal is a folder of its own.
    where = folder;
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = ::GetLastError();
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? FolderTrust::Absent
                                                                          : FolderTrust::NotAFolder;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FolderTrust::Link;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return FolderTrust::NotAFolder;
    return FolderTrust::Trusted;
}

LinkOutcome LinkFile(const fs::path& from, const fs::path& to, FileIdentity& identity) {
    if (!::CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) {
        const DWORD err = ::GetLastError();
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? LinkOutcome::Gone
                                                                          : LinkOutcome::NotLinkable;
    }
    // A link to a symbolic link would keep the link, not the file it names.
    const DWORD attributes = ::GetFileAttributesW(to.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        ::DeleteFileW(to.c_str());
        return LinkOutcome::NotAFile;
    }
    std::uint32_t links = 0;
    const FileIdentity linked = IdentityWithLinks(to, links);
    if (!linked.valid || links != 2) {
        ::DeleteFileW(to.c_str());
        return LinkOutcome::NotLinkable;
    }
    // The identity the rewrite compares is the one seen at `from`. The link
    // may show another volume serial number for the same file: under Wine
    // every drive letter has its own, and the journal (on C:) and the user's
    // files (on Z:, or any other letter) may well lie on one disk, where a
    // link between them succeeds. Seen at `from`, the file is compared as the
    // rewrite sees it; a file put there since the link shows another index,
    // and the link's own identity, which tells the caller it changed.
    const FileIdentity atFrom = platform::IdentityAt(from, false);
    identity = atFrom.valid && atFrom.inode == linked.inode ? atFrom : linked;
    return LinkOutcome::Linked;
}

bool CopyKept(const fs::path& from, const fs::path& to, bool syncNow, FileIdentity& identity, bool& changed,
              std::u16string& error) {
    changed = false;
    const FileIdentity before = platform::IdentityAt(from, false);
    if (!before.valid) {
        error = ErrorText("open", ::GetLastError());
        return false;
    }
    // CopyFileW keeps the last-write time; it fails when `to` exists.
    if (!::CopyFileW(from.c_str(), to.c_str(), TRUE)) {
        error = ErrorText("copy", ::GetLastError());
        return false;
    }
    // The copy must not carry the read-only mark into the journal: it could not be dropped later.
    ::SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE h = ::CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool synced = h != INVALID_HANDLE_VALUE && (!syncNow || ::FlushFileBuffers(h));
    const DWORD syncError = ::GetLastError();
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    const FileIdentity after = platform::IdentityAt(from, false);
    if (!synced || after != before) {
        changed = synced;
        error = synced ? u"copy: the file was changed while it was copied" : ErrorText("sync", syncError);
        ::DeleteFileW(to.c_str());
        return false;
    }
    identity = before;
    return true;
}

// No file-system-wide sync: each copy syncs itself.
bool SyncFileSystemOf(const fs::path&) { return false; }

bool WriteSynced(const fs::path& to, const std::string& bytes, std::u16string& error) {
    HANDLE h = ::CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = ErrorText("open", ::GetLastError());
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = ::WriteFile(h, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    if (!ok) error = ErrorText("write", ::GetLastError());
    if (ok && !::FlushFileBuffers(h)) {
        error = ErrorText("sync", ::GetLastError());
        ok = false;
    }
    ::CloseHandle(h);
    return ok;
}

bool RenameDurably(const fs::path& from, const fs::path& to, std::u16string& error) {
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = ErrorText("rename", ::GetLastError());
        return false;
    }
    return true;
}

bool FolderLock::TryLock(const fs::path& folder) {
    Release();
    // Opened with no sharing but deletion: a second opener fails until this
    // handle is closed (or the process ends), and the folder can still be removed meanwhile.
    HANDLE h = ::CreateFileW((folder / kFileName).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    m_handle = reinterpret_cast<std::intptr_t>(h);
    return true;
}

bool FolderLock::TryLockFile(const fs::path& file, bool shared) {
    Release();
    // Shared holders read and let others read; the one alone reads and
    // writes and lets no one read: each kind of opener fails while the other holds it.
    HANDLE h = ::CreateFileW(file.c_str(), shared ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                             shared ? FILE_SHARE_READ | FILE_SHARE_DELETE : FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    m_handle = reinterpret_cast<std::intptr_t>(h);
    return true;
}

void FolderLock::Release() {
    if (m_handle == kNone) return;
    ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = kNone;
}

}  // namespace journal_platform
