#include "textfile/SafeRewrite.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <tuple>

#include "system/Paths.h"
#include "system/Platform.h"
#include "system/Utf.h"
#include "textfile/Leftovers.h"
#include "textfile/WalkedFiles.h"

namespace fs = std::filesystem;

namespace {

fs::path FolderOfPath(const fs::path& p) { return p.has_parent_path() ? p.parent_path() : fs::path("."); }

bool Follows(LinkPolicy links) { return links == LinkPolicy::Follow; }

// The file that `target` names, links followed, with what stands there; one
// look at the file system when `target` is no link.
std::pair<fs::path, platform::PathState> ResolveWithState(const fs::path& target) {
    fs::path p = target;
    // Follow a chain of links to the file they name, so that the link stays a link.
    for (int hops = 0; hops < 40; ++hops) {
        const platform::PathState state = platform::StateAt(p, false);
        if (!state.isLink) return {p, state};
        std::error_code ec;
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return {p, platform::StateAt(p, true)};
}

// The target, as `state` shows it, may be replaced: nothing stands there, a
// link stands there that is replaced rather than followed (what it names does
// not matter), or a file this process may write that is not marked read-only.
bool MayReplace(const fs::path& target, const platform::PathState& state, LinkPolicy links) {
    if (!state.exists) return state.absent;
    if (links == LinkPolicy::Replace && state.isLink) return true;
    if (state.isFolder || state.readOnly) return false;
    return platform::MayOpenForWriting(target);
}

// At most this many renames at once, one thread for every so many files.
constexpr std::size_t kCommitThreads = 8;
constexpr std::size_t kFilesPerCommitThread = 16;

const std::u16string kChangedDetail = u"rename: the target was changed by another program";
const std::u16string kWalkedFolderChangedDetail = u"a folder the walk went down was replaced by another program";

// The longest file name the file systems take (bytes on POSIX, UTF-16 units on
// Windows): a temporary name is cut to fit, so a long target name never keeps
// its rewrite from being made.
constexpr std::size_t kMaxFileName = 255;

// The temporary file's name for target file `name`, `suffix` included; the
// target's part is cut (never inside a surrogate pair) until it fits.
std::u16string TemporaryName(std::u16string name, const std::u16string& suffix) {
    auto length = [](const std::u16string& n) { return ToFsPath(n).native().size(); };
    // Nothing to measure for a short name: 3 bytes per unit at most.
    if ((name.size() + suffix.size() + 1) * 3 <= kMaxFileName) return u"." + name + suffix;
    while (!name.empty() && length(u"." + name + suffix) > kMaxFileName) {
        name.pop_back();
        if (!name.empty() && name.back() >= 0xD800 && name.back() <= 0xDBFF) name.pop_back();
    }
    return u"." + name + suffix;
}

// The temporary files not yet committed or discarded, for an immediate stop.
struct Uncommitted {
    std::mutex mutex;
    std::set<std::u16string> temps;
};

Uncommitted& TheUncommitted() {
    static Uncommitted uncommitted;
    return uncommitted;
}

void NoteUncommitted(const std::u16string& temp) {
    Uncommitted& u = TheUncommitted();
    std::lock_guard<std::mutex> lock(u.mutex);
    u.temps.insert(temp);
}

void NoteGone(const std::u16string& temp) {
    Uncommitted& u = TheUncommitted();
    std::lock_guard<std::mutex> lock(u.mutex);
    u.temps.erase(temp);
}

}  // namespace

std::size_t DiscardUncommittedRewrites() {
    Uncommitted& u = TheUncommitted();
    // Held to the end: a rewrite that is not committed yet cannot be any more.
    // (One whose rename won the race is complete: its temporary is gone.)
    u.mutex.lock();
    std::size_t removed = 0;
    for (const std::u16string& temp : u.temps) {
        std::error_code ec;
        removed += fs::remove(ToFsPath(temp), ec) ? 1 : 0;
    }
    u.temps.clear();
    return removed;
}

std::u16string ResolveRewriteTarget(const std::u16string& target) {
    const fs::path p = ToFsPath(target);
    const fs::path resolved = ResolveWithState(p).first;
    return resolved == p ? target : FromFsPath(resolved);
}

SafeRewrite::~SafeRewrite() { Discard(); }

void FolderSyncBatch::Add(const std::u16string& folder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folders.insert(folder);
}

void FolderSyncBatch::SyncAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::u16string& folder : m_folders) platform::SyncFolder(ToFsPath(folder));
    m_folders.clear();
}

IoResult SafeRewrite::Open(const std::u16string& target, LinkPolicy links, const FileIdentity* readAs) {
    if (IoResult prepared = Prepare(target, links, readAs); !prepared) return prepared;
    return CreateTemporary();
}

IoResult SafeRewrite::Prepare(const std::u16string& target, LinkPolicy links, const FileIdentity* readAs) {
    Discard();
    // A file a folder walk found is never written through a link that another
    // program put in its place after the walk.
    if (links == LinkPolicy::Follow && WasWalked(target)) links = LinkPolicy::Replace;
    // Nor through a folder on the walked way that was swapped for a link. (A
    // swap after this look changes the identity that Commit() checks.)
    if (!WalkedFoldersHold(target)) return IoResult::Fail(IoError::Changed, kWalkedFolderChangedDetail);
    m_links = links;
    const fs::path asGiven = ToFsPath(target);
    fs::path resolved = asGiven;
    platform::PathState state;
    if (Follows(links))
        std::tie(resolved, state) = ResolveWithState(asGiven);
    else
        state = platform::StateAt(asGiven, false);
    m_target = resolved == asGiven ? target : FromFsPath(resolved);
    if (!MayReplace(resolved, state, links)) return IoResult::Fail(IoError::NotWritable);
    m_expected = readAs ? *readAs : state.identity;
    if (readAs && state.identity != *readAs) return IoResult::Fail(IoError::Changed, kChangedDetail);
    return IoResult::Ok();
}

IoResult SafeRewrite::CreateTemporary() {
    if (m_target.empty()) return IoResult::Fail(IoError::Create, u"no target");
    static std::atomic<unsigned> counter{0};
    const std::u16string folder = FolderOf(m_target);
    const std::u16string name = m_target.substr(folder.size());
    RemoveLeftoverTemporaries(folder);
    const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (;;) {
        const std::string suffix = ".dz" + std::to_string(platform::ProcessId()) + "-" +
                                   std::to_string(stamp % 1000000) + "-" + std::to_string(counter++) + ".tmp";
        const std::u16string candidate = folder + TemporaryName(name, FromUtf8(suffix));
        // Created exclusively: a file or link that appeared under this name is never written through.
        const int fd = platform::CreateExclusive(ToFsPath(candidate));
        if (fd >= 0) {
            m_temp = candidate;
            m_fd = fd;
            NoteUncommitted(m_temp);
            return IoResult::Ok();
        }
        const int err = errno;
        if (err != EEXIST) return IoResult::Fail(IoError::Create, platform::ErrnoText("open", err), err);
    }
}

void SafeRewrite::CloseTempDescriptor() {
    if (m_fd >= 0) platform::CloseDescriptor(m_fd);
    m_fd = -1;
}

IoResult SafeRewrite::Commit() {
    if (m_temp.empty()) return IoResult::Fail(IoError::Write, u"no temporary file");
    const fs::path tmp = ToFsPath(m_temp);
    const fs::path dst = ToFsPath(m_target);
    bool synced = m_dataSynced;
    int syncErrno = EIO;  // closed early, its file system could not be synced
    if (m_fd >= 0) {
        const int fd = m_fd;
        m_fd = -1;
        synced = synced || platform::SyncDescriptor(fd);
        syncErrno = errno;
        platform::CloseDescriptor(fd);
    }
    if (!synced) {
        const IoResult failed = IoResult::Fail(IoError::Write, platform::ErrnoText("sync", syncErrno), syncErrno);
        Discard();
        return failed;
    }
    // One look at the target for the last checks and for what the new file keeps.
    const platform::PathState state = platform::StateAt(dst, Follows(m_links));
    // The target may have been made read-only while its new content was being
    // written: the owner's mark wins over the job, and the old file stays.
    const bool replacedLink = m_links == LinkPolicy::Replace && state.isLink;
    if (state.exists && !replacedLink && (state.isFolder || state.readOnly)) {
        Discard();
        return IoResult::Fail(IoError::NotWritable, FromUtf8("rename: the target has become read-only"));
    }
    // The last look before the rename: the target must still be the file the
    // new content was made from. (What another program does in the instant
    // between this look and the rename cannot be seen without locks that
    // other programs do not take.)
    if (state.identity != m_expected) {
        Discard();
        return IoResult::Fail(IoError::Changed, kChangedDetail);
    }

    std::u16string renameError;
    if (!platform::ReplaceTarget(tmp, dst, state.exists && !state.isLink ? &state : nullptr, renameError)) {
        const int err = errno;
        Discard();
        return IoResult::Fail(IoError::Rename, renameError, err);
    }
    NoteGone(m_temp);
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
    NoteGone(m_temp);
    m_temp.clear();
}

void RewriteBatch::Add(std::unique_ptr<SafeRewrite> rewrite, Report report) {
    m_targets.insert(rewrite->Target());
    if (const FileIdentity& id = rewrite->ExpectedTarget(); id.valid) m_files.insert({id.device, id.inode});
    Pending pending{std::move(rewrite), std::move(report), 0};
    const int fd = pending.rewrite->TempDescriptor();
    std::uint64_t size = 0;
    const std::uint64_t seenOn = fd >= 0 ? platform::DeviceOf(fd, &size) : 0;
    const std::uint64_t device = platform::CanSyncFileSystems() ? seenOn : 0;
    m_bytes += size;
    if (device == 0) {
        m_fileSync = true;
    } else if (m_syncThrough.emplace(device, pending.rewrite.get()).second) {
        pending.device = device;  // its descriptor syncs the file system
    } else {
        pending.device = device;
        pending.rewrite->CloseTempDescriptor();
    }
    m_pending.push_back(std::move(pending));
    if (m_pending.size() >= (m_fileSync ? std::min(m_limit, kLimitWithFileSync) : m_limit) || m_bytes >= m_byteLimit)
        Commit();
}

IoResult RewriteBatch::WriteMakingRoom(const std::function<IoResult()>& write) {
    for (;;) {
        IoResult written = write();
        if (written || !MakeRoom(written.code)) return written;
    }
}

bool RewriteBatch::MakeRoom(int code) {
    bool full = code == ENOSPC;
#ifdef EDQUOT
    full = full || code == EDQUOT;
#endif
    if (!full || m_pending.empty()) return false;
    // Half as much waits from now on: the disk has less room than the batch assumed.
    m_limit = std::max<std::size_t>(1, m_limit / 2);
    m_byteLimit /= 2;
    Commit();
    return true;
}

bool RewriteBatch::Holds(const std::u16string& path) const {
    if (m_pending.empty()) return false;
    if (m_targets.count(path)) return true;
    // The same file by another name: through a link, or a hard link.
    const fs::path p = ToFsPath(path);
    const platform::PathState here = platform::StateAt(p, false);
    FileIdentity id = here.identity;
    if (here.isLink) {
        if (m_targets.count(ResolveRewriteTarget(path))) return true;
        id = platform::IdentityAt(p, true);
    }
    return id.valid && m_files.count({id.device, id.inode}) > 0;
}

void RewriteBatch::Commit() {
    std::vector<Pending> pending;
    pending.swap(m_pending);
    std::map<std::uint64_t, SafeRewrite*> syncThrough;
    syncThrough.swap(m_syncThrough);
    m_fileSync = false;
    m_bytes = 0;
    m_targets.clear();
    m_files.clear();
    // One sync per file system the temporary files are on. Where it fails,
    // the files closed early cannot be synced and fail; the open one syncs itself.
    std::set<std::uint64_t> synced;
    for (const auto& [device, rewrite] : syncThrough)
        if (platform::SyncFileSystemOf(rewrite->TempDescriptor())) synced.insert(device);
    for (Pending& p : pending)
        if (p.device != 0 && synced.count(p.device)) p.rewrite->DataIsSynced();
    if (m_beforeRenames && !pending.empty()) {
        if (const IoResult ready = m_beforeRenames(); !ready) {
            for (Pending& p : pending) {
                p.rewrite->Discard();
                if (p.report) p.report(ready);
            }
            return;
        }
    }
    // The renames run side by side: a rename over an existing file waits for
    // the file system to let go of the old file's blocks (on a disk that
    // discards them at once, a wait per file), and these waits overlap. The
    // targets of one batch are distinct files, so their order does not matter.
    std::vector<IoResult> results(pending.size());
    std::atomic<std::size_t> next{0};
    auto commitSome = [&] {
        for (std::size_t i; (i = next++) < pending.size();) {
            try {
                results[i] = pending[i].rewrite->Commit();
            } catch (const std::bad_alloc&) {
                pending[i].rewrite->Discard();
                results[i] = IoResult::Fail(IoError::Write, u"out of memory");
            }
        }
    };
    const std::size_t workers = std::min<std::size_t>(kCommitThreads, pending.size() / kFilesPerCommitThread);
    std::vector<std::thread> threads;
    try {
        for (std::size_t t = 1; t < workers; ++t) threads.emplace_back(commitSome);
    } catch (const std::system_error&) {
        // No thread to be had: the ones there are (at least this one) do it all.
    }
    commitSome();
    for (std::thread& t : threads) t.join();
    // The reports go out in order, on the job's own thread.
    for (std::size_t i = 0; i < pending.size(); ++i)
        if (pending[i].report) pending[i].report(results[i]);
}
