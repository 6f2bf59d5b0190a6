/*
 * Gathers safe rewrites into one batch, each deferring its folder sync to a shared folder set. A
 * failed commit is recorded as a late failure under its work-list path. Finish commits the rest,
 * then syncs the folders once.
 */
#include "dialog/JobRewrites.h"

#include "dialog/FailureReason.h"

std::unique_ptr<SafeRewrite> JobRewrites::NewRewrite() {
    auto rewrite = std::make_unique<SafeRewrite>();
    rewrite->DeferFolderSync(&m_folders);
    return rewrite;
}

void JobRewrites::CommitBefore(const std::u16string& target) {
    // Commits the pending batch first whenever it already holds this target.
    if (m_batch.Holds(target)) m_batch.Commit();
}

void JobRewrites::Add(std::unique_ptr<SafeRewrite> rewrite, const std::u16string& workListPath) {
    m_batch.Add(std::move(rewrite), [this, workListPath](const IoResult& committed) {
        if (!committed) m_lateFailures.push_back({workListPath, WriteFailureReason(committed)});
    });
}

void JobRewrites::Finish() {
    m_batch.Commit();
    m_folders.SyncAll();
}
