// POSIX: the XDG state folder, link(2) for a kept file, flock(2) for the lock.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "journal/JournalPlatform.h"
#include "system/Platform.h"

namespace fs = std::filesystem;

namespace {

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
    return {};
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

namespace journal_platform {

fs::path StateFolder() {
    // A relative XDG_STATE_HOME is not a place to keep anything: it is ignored.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "dadezura";
    const fs::path home = HomeFolder();
    return home.empty() ? fs::path() : home / ".local" / "state" / "dadezura";
}

bool CreatePrivateFolders(const fs::path& folder, std::u16string& error) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = platform::ErrnoText("mkdir", ENOTDIR);
        return false;
    }
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !CreatePrivateFolders(folder.parent_path(), error))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = platform::ErrnoText("mkdir", errno);
        return false;
    }
    return true;
}

FolderTrust CheckFolderTrust(const fs::path& folder, fs::path& where) {
    where = folder;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return errno == ENOENT ? FolderTrust::Absent : FolderTrust::NotAFolder;
    if (S_ISLNK(st.st_mode)) return FolderTrust::Link;
    if (!S_ISDIR(st.st_mode)) return FolderTrust::NotAFolder;
    if (st.st_uid != ::geteuid()) return FolderTrust::ForeignOwner;
    if ((st.st_mode & 077) != 0) {
        // The user's own folder, made beforehand with the usual rights: made
        // private through a handle on the very folder that was looked at.
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat opened {};
        const bool same =
            fd >= 0 && ::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
        const bool madePrivate = same && ::fchmod(fd, S_IRWXU) == 0;
        if (fd >= 0) ::close(fd);
        if (!madePrivate) return FolderTrust::OpenToOthers;
    }
    // The folder above may be reached through a link (a home folder often
    // is); it must be this user's or the system's, and writable by no one
    // else unless the sticky bit keeps others from renaming what is ours.
    const fs::path parent = folder.parent_path();
    struct stat above {};
    if (parent.empty() || parent == folder || ::stat(parent.c_str(), &above) != 0) return FolderTrust::Trusted;
    where = parent;
    if (above.st_uid != ::geteuid() && above.st_uid != 0) return FolderTrust::ForeignOwner;
    if ((above.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (above.st_mode & S_ISVTX) == 0) {
        if (above.st_uid != ::geteuid() || ::chmod(parent.c_str(), above.st_mode & 07755) != 0)
            return FolderTrust::OpenToOthers;
    }
    where = folder;
    return FolderTrust::Trusted;
}

LinkOutcome LinkFile(const fs::path& from, const fs::path& to, FileIdentity& identity) {
    if (::link(from.c_str(), to.c_str()) != 0) return errno == ENOENT ? LinkOutcome::Gone : LinkOutcome::NotLinkable;
    struct stat st {};
    // Ours and the original: two names. A third would let the kept version change.
    if (::lstat(to.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 2) {
        ::unlink(to.c_str());
        // link(2) links a symbolic link itself, not the file it names.
        return S_ISREG(st.st_mode) ? LinkOutcome::NotLinkable : LinkOutcome::NotAFile;
    }
    identity = platform::IdentityOf(st);
    return LinkOutcome::Linked;
}

bool CopyKept(const fs::path& from, const fs::path& to, bool syncNow, FileIdentity& identity, bool& changed,
              std::u16string& error) {
    changed = false;
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        error = platform::ErrnoText("open", errno);
        return false;
    }
    struct stat before {};
    if (::fstat(in, &before) != 0 || !S_ISREG(before.st_mode)) {
        error = platform::ErrnoText("open", EINVAL);
        ::close(in);
        return false;
    }
    const int out = ::open(to.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (out < 0) {
        error = platform::ErrnoText("open", errno);
        ::close(in);
        return false;
    }
    bool ok = true;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = platform::ErrnoText("read", errno);
            ok = false;
        } else if (n > 0 && !WriteAll(out, buffer.data(), static_cast<std::size_t>(n))) {
            error = platform::ErrnoText("write", errno);
            ok = false;
        }
        if (n <= 0 || !ok) break;
    }
    // The copy carries the old version's modification time, so that it can be
    // checked against the manifest as a link is.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    if (ok && ::futimens(out, times) != 0) {
        error = platform::ErrnoText("utime", errno);
        ok = false;
    }
    if (ok && syncNow && ::fsync(out) != 0) {
        error = platform::ErrnoText("sync", errno);
        ok = false;
    }
    struct stat after {};
    if (ok && (::fstat(in, &after) != 0 || platform::IdentityOf(after) != platform::IdentityOf(before))) {
        error = u"copy: the file was changed while it was copied";
        changed = true;
        ok = false;
    }
    ::close(in);
    if (::close(out) != 0 && ok) {
        error = platform::ErrnoText("close", errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(to.c_str());
        return false;
    }
    identity = platform::IdentityOf(before);
    return true;
}

bool SyncFileSystemOf(const fs::path& folder) {
    if (!platform::CanSyncFileSystems()) return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = platform::SyncFileSystemOf(fd);
    ::close(fd);
    return synced;
}

bool WriteSynced(const fs::path& to, const std::string& bytes, std::u16string& error) {
    // Never through a link standing at `to`: it would truncate what the link names.
    const int fd = ::open(to.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = platform::ErrnoText("open", errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    if (!ok) error = platform::ErrnoText("write", errno);
    if (ok && ::fsync(fd) != 0) {
        error = platform::ErrnoText("sync", errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = platform::ErrnoText("close", errno);
        ok = false;
    }
    return ok;
}

bool RenameDurably(const fs::path& from, const fs::path& to, std::u16string& error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = platform::ErrnoText("rename", errno);
        return false;
    }
    platform::SyncFolder(to.parent_path());
    return true;
}

bool FolderLock::TryLock(const fs::path& folder) { return TryLockFile(folder / kFileName, false); }

bool FolderLock::TryLockFile(const fs::path& file, bool shared) {
    Release();
    const int fd = ::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_handle = fd;
    return true;
}

void FolderLock::Release() {
    if (m_handle == kNone) return;
    ::close(static_cast<int>(m_handle));  // closing lets go of the lock
    m_handle = kNone;
}

}  // namespace journal_platform
