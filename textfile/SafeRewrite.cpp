#include "textfile/SafeRewrite.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include "textfile/Paths.h"
#include "textfile/Platform.h"
#include "textfile/Utf.h"

namespace fs = std::filesystem;

namespace {

fs::path FolderOfPath(const fs::path& p) { return p.has_parent_path() ? p.parent_path() : fs::path("."); }

bool IsLink(const std::u16string& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(ToFsPath(path), ec));
}

// What stands at the target: the link itself when links are replaced.
FileIdentity IdentityAt(const std::u16string& path, LinkPolicy links) {
    return platform::IdentityAt(ToFsPath(path), links == LinkPolicy::Follow);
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

bool IsWritableTarget(const std::u16string& target) { return platform::IsWritableTarget(ToFsPath(target)); }

SafeRewrite::~SafeRewrite() { Discard(); }

void FolderSyncBatch::SyncAll() {
    for (const std::u16string& folder : m_folders) platform::SyncFolder(ToFsPath(folder));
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
        const std::string suffix = ".dz" + std::to_string(platform::ProcessId()) + "-" +
                                   std::to_string(stamp % 1000000) + "-" + std::to_string(counter++) + ".tmp";
        const std::u16string candidate = folder + u"." + name + FromUtf8(suffix);
        // Created exclusively: a file or link that appeared under this name is never written through.
        const int fd = platform::CreateExclusive(ToFsPath(candidate));
        if (fd >= 0) {
            m_temp = candidate;
            m_fd = fd;
            return IoResult::Ok();
        }
        if (errno != EEXIST) return IoResult::Fail(IoError::Create, platform::ErrnoText("open", errno));
    }
}

IoResult SafeRewrite::Commit() {
    if (m_fd < 0) return IoResult::Fail(IoError::Write, u"no temporary file");
    const fs::path tmp = ToFsPath(m_temp);
    const fs::path dst = ToFsPath(m_target);
    const int fd = m_fd;
    m_fd = -1;
    const bool synced = m_dataSynced || platform::SyncDescriptor(fd);
    const int syncErrno = errno;
    platform::CloseDescriptor(fd);
    if (!synced) {
        const IoResult failed = IoResult::Fail(IoError::Write, platform::ErrnoText("sync", syncErrno));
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
    std::error_code ec;
    const bool exists = !IsLink(m_target) && fs::exists(dst, ec);
    std::u16string renameError;
    if (!platform::ReplaceTarget(tmp, dst, exists, renameError)) {
        Discard();
        return IoResult::Fail(IoError::Rename, renameError);
    }
    m_temp.clear();
    // Make the rename itself durable, now or with the job's other renames.
    if (m_batch)
        m_batch->Add(FromFsPath(FolderOfPath(dst)));
    else
        platform::SyncFolder(FolderOfPath(dst));
    return IoResult::Ok();
}

void SafeRewrite::Discard() {
    if (m_fd >= 0) platform::CloseDescriptor(m_fd);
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
        const std::uint64_t device = platform::DeviceOf(fd);
        if (!synced.count(device) && !failed.count(device))
            (platform::SyncFileSystemOf(fd) ? synced : failed).insert(device);
        if (synced.count(device)) p.rewrite->DataIsSynced();
    }
    for (Pending& p : pending) {
        const IoResult result = p.rewrite->Commit();
        if (p.report) p.report(result);
    }
}
