#pragma once
// A batch of rewrites whose old versions are kept before anything is
// renamed: each complete rewrite has its old version kept (a failure
// discards it: the old version would be lost), waits in a RewriteBatch (one
// sync of each file system per batch, renames only after the data is on the
// disk), the keeper seals its record after each data sync and before the
// first rename, a rewrite whose commit failed is forgotten again, and every
// folder is synced once at the end. The jobs over the work list
// (job/JobRewrites.h) and the undo's restore share it.
#include <memory>
#include <string>

#include "textfile/SafeRewrite.h"

// What keeps the old versions: a job's entry in the undo journal.
class OldVersionKeeper {
public:
    // Keeps the old version of what `rewrite` (complete and closed) replaces.
    virtual IoResult Keep(const SafeRewrite& rewrite) = 0;
    // Before the renames of each group of commits.
    virtual IoResult Seal() = 0;
    // The rewrite of `target` was not committed after all.
    virtual void Forget(const std::u16string& target) = 0;

protected:
    ~OldVersionKeeper() = default;
};

class KeptRewriteBatch {
public:
    // `keeper` must outlive the batch. A batch dropped without Finish()
    // discards what still waits.
    explicit KeptRewriteBatch(OldVersionKeeper& keeper);
    KeptRewriteBatch(const KeptRewriteBatch&) = delete;
    KeptRewriteBatch& operator=(const KeptRewriteBatch&) = delete;

    // A rewrite whose folder is synced when the batch finishes.
    std::unique_ptr<SafeRewrite> NewRewrite();
    // A rewrite of `target` that waits is committed first, so that the file
    // is read or replaced as rewritten. Call before reading or opening `target`.
    void CommitBefore(const std::u16string& target);
    // Keeps the old version of the complete rewrite's target and lets it
    // wait; `committed` gets the result of its commit (a failed one already
    // forgotten by the keeper). When the old version cannot be kept the
    // rewrite is discarded and that failure returned.
    IoResult Add(std::unique_ptr<SafeRewrite> rewrite, RewriteBatch::Report committed);
    // A full disk (`code` is the write's error number): what waits is
    // committed so that the old files' space comes free; true when the
    // write is worth trying again.
    bool MakeRoom(int code) { return m_batch.MakeRoom(code); }
    // Commits what waits and syncs every folder once.
    void Finish();

private:
    OldVersionKeeper& m_keeper;
    FolderSyncBatch m_folders;
    RewriteBatch m_batch;
};
