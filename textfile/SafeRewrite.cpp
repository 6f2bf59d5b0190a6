#include "textfile/SafeRewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "textfile/Paths.h"
#include "textfile/Utf.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The few calls that differ between the platforms.
#ifdef _WIN32
// No file-system-wide sync: each rewrite syncs its own file.
bool SyncFileSystemOf(int) { return false; }
std::uint64_t DeviceOf(int) { return 0; }
int CreateExclusive(const fs::path& p) { return ::_wopen(p.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, 0600); }
int SyncFd(int fd) { return ::_commit(fd); }
int CloseFd(int fd) { return ::_close(fd); }
int ProcessId() { return 0; }
void SyncFolder(const fs::path&) {}  // a rename is durable once it returns
void TakeOwnerAndMode(const fs::path& temp, const struct stat* old) {
    ::_wchmod(temp.c_str(), old ? (old->st_mode & (_S_IREAD | _S_IWRITE)) : (_S_IREAD | _S_IWRITE));
}
#else
bool SyncFileSystemOf(int fd) {
#ifdef __linux__
    return ::syncfs(fd) == 0;
#else
    (void)fd;
    return false;  // each rewrite syncs its own file
#endif
}
std::uint64_t DeviceOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_dev) : 0;
}
int CreateExclusive(const fs::path& p) { return ::open(p.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600); }
int SyncFd(int fd) { return ::fsync(fd); }
int CloseFd(int fd) { return ::close(fd); }
int ProcessId() { return static_cast<int>(::getpid()); }
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
mode_t CreationMask() {
    // Read once: umask can only be read by setting it.
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}
void TakeOwnerAndMode(const fs::path& temp, const struct stat* old) {
    if (old) {
        // The rewritten file keeps the permissions (and, where allowed, the owner) of the old one.
        ::chmod(temp.c_str(), old->st_mode & 07777);
        if (::chown(temp.c_str(), old->st_uid, old->st_gid) != 0) { /* not permitted: keep our own */
        }
    } else {
        // A new file gets the ordinary permissions of a file the user creates.
        ::chmod(temp.c_str(), 0666 & ~CreationMask());
    }
}
#endif

std::u16string ErrnoText(const char* what, int err) { return FromUtf8(std::string(what) + ": " + std::strerror(err)); }

fs::path FolderOfPath(const fs::path& p) { return p.has_parent_path() ? p.parent_path() : fs::path("."); }

bool IsLink(const std::u16string& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(ToFsPath(path), ec));
}

// What stands at the target: the link itself when links are replaced.
FileIdentity IdentityAt(const std::u16string& path, LinkPolicy links) {
    if (links == LinkPolicy::Follow) return CurrentIdentity(path);
    struct stat st {};
    if (::lstat(ToFsPath(path).c_str(), &st) != 0) return {};
    return IdentityOf(st);
}

// A link that is replaced rather than followed can always be replaced; what
// it names does not matter.
bool MayReplace(const std::u16string& target, LinkPolicy links) {
    return (links == LinkPolicy::Replace && IsLink(target)) || IsWritableTarget(target);
}

const std::u16string kChangedDetail = u"rename: the target was changed by another program";

}  // namespace

std::u16string ResolveRewriteTarget(const std::u16string& target) {
    std::error_code ec;
    fs::path p = ToFsPath(target);
    // Follow a chain of links to the file they name, so that the link stays a link.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return FromFsPath(p);
}

bool IsWritableTarget(const std::u16string& target) {
    const fs::path p = ToFsPath(target);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return errno == ENOENT;  // a new file may be created
    if (S_ISDIR(st.st_mode)) return false;
#ifndef _WIN32
    // Read-only means no write bit at all, for anybody; root would ignore it
    // otherwise, but a read-only mark is the owner's wish and is kept.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::access(p.c_str(), W_OK) == 0;
#else
    return (st.st_mode & _S_IWRITE) != 0;
#endif
}

SafeRewrite::~SafeRewrite() { Discard(); }

void FolderSyncBatch::SyncAll() {
    for (const std::u16string& folder : m_folders) SyncFolder(ToFsPath(folder));
    m_folders.clear();
}

IoResult SafeRewrite::Open(const std::u16string& target, LinkPolicy links, const FileIdentity* readAs) {
    Discard();
    m_links = links;
    m_target = links == LinkPolicy::Follow ? ResolveRewriteTarget(target) : target;
    if (!MayReplace(m_target, links)) return IoResult::Fail(IoError::NotWritable);
    m_expected = readAs ? *readAs : IdentityAt(m_target, links);
    if (readAs && IdentityAt(m_target, links) != *readAs) return IoResult::Fail(IoError::Changed, kChangedDetail);

    static std::atomic<unsigned> counter{0};
    const std::u16string folder = FolderOf(m_target);
    const std::u16string name = m_target.substr(folder.size());
    const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (;;) {
        const std::string suffix = ".dz" + std::to_string(ProcessId()) + "-" + std::to_string(stamp % 1000000) + "-" +
                                   std::to_string(counter++) + ".tmp";
        const std::u16string candidate = folder + u"." + name + FromUtf8(suffix);
        // Created exclusively: a file or link that appeared under this name is never written through.
        const int fd = CreateExclusive(ToFsPath(candidate));
        if (fd >= 0) {
            m_temp = candidate;
            m_fd = fd;
            return IoResult::Ok();
        }
        if (errno != EEXIST) return IoResult::Fail(IoError::Create, ErrnoText("open", errno));
    }
}

IoResult SafeRewrite::Commit() {
    if (m_fd < 0) return IoResult::Fail(IoError::Write, u"no temporary file");
    const fs::path tmp = ToFsPath(m_temp);
    const fs::path dst = ToFsPath(m_target);
    const int fd = m_fd;
    m_fd = -1;
    const bool synced = m_dataSynced || SyncFd(fd) == 0;
    const int syncErrno = errno;
    CloseFd(fd);
    if (!synced) {
        const IoResult failed = IoResult::Fail(IoError::Write, ErrnoText("sync", syncErrno));
        Discard();
        return failed;
    }
    // The target may have been made read-only while its new content was being
    // written: the owner's mark wins over the job, and the old file stays.
    if (!MayReplace(m_target, m_links)) {
        Discard();
        return IoResult::Fail(IoError::NotWritable, FromUtf8("rename: the target has become read-only"));
    }
    // The last look before the rename: the target must still be the file the
    // new content was made from. (What another program does in the instant
    // between this look and the rename cannot be seen without locks that
    // other programs do not take.)
    if (IdentityAt(m_target, m_links) != m_expected) {
        Discard();
        return IoResult::Fail(IoError::Changed, kChangedDetail);
    }
    struct stat st {};
    const bool exists = !IsLink(m_target) && ::stat(dst.c_str(), &st) == 0;
    TakeOwnerAndMode(tmp, exists ? &st : nullptr);
    std::error_code ec;
    fs::rename(tmp, dst, ec);
    if (ec) {
        Discard();
        return IoResult::Fail(IoError::Rename, FromUtf8("rename: " + ec.message()));
    }
    m_temp.clear();
    // Make the rename itself durable, now or with the job's other renames.
    if (m_batch)
        m_batch->Add(FromFsPath(FolderOfPath(dst)));
    else
        SyncFolder(FolderOfPath(dst));
    return IoResult::Ok();
}

void SafeRewrite::Discard() {
    if (m_fd >= 0) CloseFd(m_fd);
    m_fd = -1;
    m_dataSynced = false;
    if (m_temp.empty()) return;
    std::error_code ec;
    fs::remove(ToFsPath(m_temp), ec);
    m_temp.clear();
}

void RewriteBatch::Add(std::unique_ptr<SafeRewrite> rewrite, Report report) {
    m_pending.push_back({std::move(rewrite), std::move(report)});
    if (m_pending.size() >= m_limit) Commit();
}

bool RewriteBatch::Holds(const std::u16string& path) const {
    if (m_pending.empty()) return false;
    const std::u16string resolved = ResolveRewriteTarget(path);
    const FileIdentity id = CurrentIdentity(path);
    for (const Pending& p : m_pending) {
        const std::u16string& target = p.rewrite->Target();
        if (target == path || target == resolved) return true;
        if (id.valid && p.rewrite->ExpectedTarget().valid && p.rewrite->ExpectedTarget().device == id.device &&
            p.rewrite->ExpectedTarget().inode == id.inode)
            return true;
    }
    return false;
}

void RewriteBatch::Commit() {
    std::vector<Pending> pending;
    pending.swap(m_pending);
    // One sync per file system the temporary files are on.
    std::set<std::uint64_t> synced, failed;
    for (Pending& p : pending) {
        const int fd = p.rewrite->TempDescriptor();
        if (fd < 0) continue;
        const std::uint64_t device = DeviceOf(fd);
        if (!synced.count(device) && !failed.count(device)) (SyncFileSystemOf(fd) ? synced : failed).insert(device);
        if (synced.count(device)) p.rewrite->DataIsSynced();
    }
    for (Pending& p : pending) {
        const IoResult result = p.rewrite->Commit();
        if (p.report) p.report(result);
    }
}
