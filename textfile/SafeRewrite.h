#pragma once
// Files that the system rewrites (a work-list file, a compiled file, a merged
// file, the project file) are never left cut off: SafeRewrite writes the new
// content to a temporary file in the target's folder and, on Commit(), syncs
// it and renames it over the target, keeping the target's permissions. Until
// Commit() the object owns the temporary file; its destructor (or Discard())
// removes it, so an early return can never leave one behind. Every step
// reports through one result type, IoResult, which says what failed and why.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "system/FileIdentity.h"

enum class IoError {
    None,
    NotWritable,  // the target is a folder, read-only or not writable for us
    Create,       // the temporary file could not be created
    Write,        // writing or syncing the new content failed
    Rename,       // the new content could not be put in the target's place
    Changed,      // another program changed the target after it was read
};

// What a symbolic link at the target means.
enum class LinkPolicy {
    Follow,   // the file it names is rewritten and the link stays (a file the user named)
    Replace,  // the link itself is replaced, never written through (an output path)
};

// The folders whose renames still have to reach the disk. A job that commits
// many files syncs each folder once, at its end, instead of once per file:
// until then a crash leaves each file as its old or its new complete self.
class FolderSyncBatch {
public:
    FolderSyncBatch() = default;
    ~FolderSyncBatch() { SyncAll(); }
    FolderSyncBatch(const FolderSyncBatch&) = delete;
    FolderSyncBatch& operator=(const FolderSyncBatch&) = delete;

    // May be called from several threads (the commits of a batch run side by side).
    void Add(const std::u16string& folder);
    void SyncAll();

private:
    std::mutex m_mutex;
    std::set<std::u16string> m_folders;
};

struct IoResult {
    IoError error = IoError::None;
    // The cause as the system reported it ("rename: Permission denied"); may be empty.
    std::u16string detail;
    // The system's error number (an errno value; Windows errors are mapped to
    // the same numbers), 0 when unknown: what tells a full disk from a name
    // too long when the user is told why.
    int code = 0;

    explicit operator bool() const { return error == IoError::None; }
    static IoResult Ok() { return {}; }
    static IoResult Fail(IoError error, std::u16string detail = {}, int code = 0) {
        return {error, std::move(detail), code};
    }
};

// The file that is really replaced: `target` with symbolic links resolved.
std::u16string ResolveRewriteTarget(const std::u16string& target);

class SafeRewrite {
public:
    SafeRewrite() = default;
    ~SafeRewrite();  // discards a temporary file that was not committed
    SafeRewrite(const SafeRewrite&) = delete;
    SafeRewrite& operator=(const SafeRewrite&) = delete;

    // Resolves `target` as `links` says, checks that it may be replaced and
    // creates a fresh temporary file beside it. `readAs` is the file as it was
    // read (when the new content was made from it); without it, the target as
    // it stands now. Commit() replaces the target only while it is still that
    // file. On failure nothing exists to clean up.
    IoResult Open(const std::u16string& target, LinkPolicy links = LinkPolicy::Follow,
                  const FileIdentity* readAs = nullptr);
    // Open in two steps, for a writer that learns only partway through
    // whether it has anything to write: Prepare makes every check of Open
    // and creates nothing; CreateTemporary then makes the temporary file.
    // A rewrite that was prepared and never created is simply dropped.
    IoResult Prepare(const std::u16string& target, LinkPolicy links = LinkPolicy::Follow,
                     const FileIdentity* readAs = nullptr);
    IoResult CreateTemporary();
    // The renames of this rewrite reach the disk when `batch` syncs, not at Commit().
    void DeferFolderSync(FolderSyncBatch* batch) { m_batch = batch; }

    // The resolved target, and the file the new content is written to; the
    // writer opens TempPath() itself and closes it before Commit().
    const std::u16string& Target() const { return m_target; }
    const std::u16string& TempPath() const { return m_temp; }

    // Syncs the temporary file, checks the target once more (the owner may have
    // made it read-only meanwhile, another program may have written it), gives the temporary file the target's
    // permissions and renames it over the target. On failure the target is
    // untouched and the temporary file is removed.
    IoResult Commit();

    // Removes the temporary file; the target stays as it was.
    void Discard();

    // For a batch: the temporary file's data has reached the disk already
    // (one sync of its whole file system), so Commit() need not sync it again.
    void DataIsSynced() { m_dataSynced = true; }
    int TempDescriptor() const { return m_fd; }
    // For a batch whose file system is synced as a whole: the temporary file
    // is closed now, so that a large batch holds no descriptor per file.
    // Commit() then fails unless DataIsSynced() was called.
    void CloseTempDescriptor();
    // The identity the target must still have at Commit() (invalid: nothing stood there).
    const FileIdentity& ExpectedTarget() const { return m_expected; }

private:
    std::u16string m_target;
    std::u16string m_temp;
    LinkPolicy m_links = LinkPolicy::Follow;
    FileIdentity m_expected;
    FolderSyncBatch* m_batch = nullptr;
    bool m_dataSynced = false;
    int m_fd = -1;  // the temporary file, open until Commit or Discard
};

// For a stop that cannot wait (a second Ctrl-C): removes the temporary file of
// every rewrite not yet committed, so each target stays its old or its new
// complete self, and holds back every rewrite from then on. Call it only
// right before the process ends. Returns how many were removed.
std::size_t DiscardUncommittedRewrites();

// Commits many rewrites together, for a job over many files: the data of all
// their temporary files is synced at once (one sync of each file system they
// are on, where the system has one; one per file elsewhere), then each is
// renamed. A sync per file costs a flush of the disk's cache per file, and a
// sync of a whole file system also waits for what other programs wrote there,
// so the fewer, the better; the promise of a single rewrite stays: no rename
// happens before its file's data is on the disk. Rewrites wait until the
// batch is full (by count, or by the bytes its temporary files hold, which
// a killed job would leave and which take disk space beside the old files)
// or Commit() is called; the destructor discards what waits.
class RewriteBatch {
public:
    using Report = std::function<void(const IoResult&)>;

    // Where files are synced one by one, each waiting rewrite holds its
    // temporary file open: the batch is then kept below the descriptor limit.
    static constexpr std::size_t kLimitWithFileSystemSync = 4096;
    static constexpr std::size_t kLimitWithFileSync = 256;
    static constexpr std::uint64_t kByteLimit = 64ull << 20;

    explicit RewriteBatch(std::size_t limit = kLimitWithFileSystemSync, std::uint64_t byteLimit = kByteLimit)
        : m_limit(limit), m_byteLimit(byteLimit) {}
    ~RewriteBatch() = default;
    RewriteBatch(const RewriteBatch&) = delete;
    RewriteBatch& operator=(const RewriteBatch&) = delete;

    // Takes a rewrite whose new content is complete and closed; `report`
    // gets the outcome of its commit. Commits the batch once it is full.
    void Add(std::unique_ptr<SafeRewrite> rewrite, Report report);
    // True when a rewrite waits whose target is `path` (by name or as a file):
    // commit the batch before reading or replacing that file again.
    bool Holds(const std::u16string& path) const;
    void Commit();

    // Writes a rewrite's new content with `write` (which opens the temporary
    // file afresh each time). When the disk is full and rewrites wait, they
    // are committed first (the space of their old files comes free), `write`
    // runs again, and the batch holds less from then on; the result is the
    // last attempt's.
    IoResult WriteMakingRoom(const std::function<IoResult()>& write);
    // For a writer that cannot simply write again: after a write failed with
    // `code`, true when the disk was full and waiting rewrites were committed
    // to make room (the batch holds less from then on); the file may then be
    // written once more.
    bool MakeRoom(int code);

    // Runs once per commit of waiting rewrites, after their data is on the
    // disk and before the first rename (the undo journal's manifest is
    // written there). When it fails, no rewrite of that commit is renamed:
    // each is discarded and reported with its result.
    void SetBeforeRenames(std::function<IoResult()> hook) { m_beforeRenames = std::move(hook); }

    std::size_t Waiting() const { return m_pending.size(); }

private:
    struct Pending {
        std::unique_ptr<SafeRewrite> rewrite;
        Report report;
        std::uint64_t device = 0;  // its file system, when that is synced as a whole
    };
    std::size_t m_limit;
    std::uint64_t m_byteLimit;
    std::function<IoResult()> m_beforeRenames;
    std::uint64_t m_bytes = 0;  // what the waiting temporary files hold
    std::vector<Pending> m_pending;
    // One waiting rewrite per file system keeps its temporary file open: the
    // descriptor through which that file system is synced.
    std::map<std::uint64_t, SafeRewrite*> m_syncThrough;
    bool m_fileSync = false;  // a rewrite waits that syncs its own file
    // What waits, by target name and by file (device, inode), for Holds().
    std::unordered_set<std::u16string> m_targets;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_files;
};
