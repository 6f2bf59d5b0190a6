// POSIX: the rename is rename(2) followed by a sync of the folder, the code
// page comes from the locale's code set. (File names: FileNamesPosix.cpp.)
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <limits>

#include "system/Platform.h"
#include "system/Utf.h"

namespace {

mode_t CreationMask() {
    // Read once: umask can only be read by setting it.
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}

}  // namespace

namespace platform {

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    id.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.valid = true;
    return id;
}

std::FILE* OpenRegularForReading(const std::filesystem::path& path, FileIdentity& identity, bool& notRegular,
                                 std::u16string& error, bool followLinks) {
    notRegular = false;
    // Without blocking: a FIFO would otherwise wait for a writer before the
    // check below could turn it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        const int err = errno;
        // ELOOP with O_NOFOLLOW: a link stands there, which is not taken.
        notRegular = !followLinks && err == ELOOP;
        error = ErrnoText("open", err);
        errno = err;
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A folder, FIFO, device or socket is no text file: reading it could
        // fail, hang or never end.
        notRegular = true;
        error = ErrnoText("open", S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return nullptr;
    }
    // O_NONBLOCK stays: it means nothing for a regular file, and clearing it costs two calls per file.
    identity = IdentityOf(st);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        error = ErrnoText("open", errno);
        ::close(fd);
    }
    return file;
}

std::FILE* OpenForWriting(const std::filesystem::path& path, std::u16string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) error = ErrnoText("open", errno);
    return file;
}

bool Seek(std::FILE* file, std::int64_t offset, int whence) {
    return ::fseeko(file, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t Tell(std::FILE* file) { return static_cast<std::int64_t>(::ftello(file)); }

bool SyncToDisk(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

FileIdentity IdentityAt(const std::filesystem::path& path, bool followLinks) {
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return {};
    return IdentityOf(st);
}

PathState StateAt(const std::filesystem::path& path, bool followLinks) {
    PathState state;
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        state.absent = errno == ENOENT;
        return state;
    }
    state.exists = true;
    state.isLink = S_ISLNK(st.st_mode);
    state.isFolder = S_ISDIR(st.st_mode);
    state.readOnly = !state.isLink && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    state.identity = IdentityOf(st);
    state.keep = static_cast<std::uint32_t>(st.st_mode & 07777);
    state.owner = static_cast<std::uint32_t>(st.st_uid);
    state.group = static_cast<std::uint32_t>(st.st_gid);
    return state;
}

bool MayOpenForWriting(const std::filesystem::path& path) { return ::access(path.c_str(), W_OK) == 0; }

int CreateExclusive(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
}

bool SyncDescriptor(int fd) { return ::fsync(fd) == 0; }

bool SyncFileSystemOf(int fd) {
#ifdef __linux__
    return ::syncfs(fd) == 0;
#else
    (void)fd;
    return false;  // each rewrite syncs its own file
#endif
}

bool CanSyncFileSystems() {
#ifdef __linux__
    return true;
#else
    return false;
#endif
}

std::uint64_t DeviceOf(int fd, std::uint64_t* size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return 0;
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    return static_cast<std::uint64_t>(st.st_dev);
}

void CloseDescriptor(int fd) { ::close(fd); }

unsigned long ProcessId() {
    // Asked once per rewrite otherwise: a system call each time.
    static const unsigned long id = static_cast<unsigned long>(::getpid());
    return id;
}

bool ProcessMayBeRunning(unsigned long id) {
    if (id == 0 || id > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return false;
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

bool OwnedByThisUser(const PathState& state) { return state.owner == static_cast<std::uint32_t>(::geteuid()); }

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool ReplaceTarget(const std::filesystem::path& temp, const std::filesystem::path& target, const PathState* old,
                   std::u16string& error) {
    if (old) {
        // The rewritten file keeps the permissions (and, where allowed, the owner) of the old one.
        ::chmod(temp.c_str(), static_cast<mode_t>(old->keep));
        if (::chown(temp.c_str(), old->owner, old->group) != 0) { /* not permitted: keep our own */
        }
    } else {
        // A new file gets the ordinary permissions of a file the user creates.
        ::chmod(temp.c_str(), 0666 & ~CreationMask());
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        error = ErrnoText("rename", err);
        errno = err;
        return false;
    }
    return true;
}

int SystemCodePage() { return 0; }

std::string LocaleCodeSet() {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    std::string codeSet = loc ? nl_langinfo_l(CODESET, loc) : "";
    if (loc) freelocale(loc);
    return codeSet;
}

std::u16string ErrnoText(const char* what, int err) { return FromUtf8(std::string(what) + ": " + std::strerror(err)); }

}  // namespace platform
