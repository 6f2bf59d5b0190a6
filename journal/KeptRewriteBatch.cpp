/*
 * Wraps a RewriteBatch so that each rewrite's old version is handed to the keeper before the
 * rewrite waits. The keeper is sealed before the batch's renames, and a failed commit is forgotten
 * again. Folder syncs are collected and run once in Finish().
 */
#include "journal/KeptRewriteBatch.h"

KeptRewriteBatch::KeptRewriteBatch(OldVersionKeeper& keeper) : m_keeper(keeper) {
    // The record names every file of a group before the first of them is renamed.
    m_batch.SetBeforeRenames([this] { return m_keeper.Seal(); });
}

std::unique_ptr<SafeRewrite> KeptRewriteBatch::NewRewrite() {
    auto rewrite = std::make_unique<SafeRewrite>();
    rewrite->DeferFolderSync(&m_folders);
    return rewrite;
}

void KeptRewriteBatch::CommitBefore(const std::u16string& target) {
    if (m_batch.Holds(target)) m_batch.Commit();
}

IoResult KeptRewriteBatch::Add(std::unique_ptr<SafeRewrite> rewrite, RewriteBatch::Report committed) {
    if (IoResult kept = m_keeper.Keep(*rewrite); !kept) {
        rewrite->Discard();
        return kept;
    }
    // Taken before the move, since `rewrite` is empty once the batch owns it.
    std::u16string target = rewrite->Target();
    m_batch.Add(std::move(rewrite),
                [this, target = std::move(target), committed = std::move(committed)](const IoResult& result) {
                    if (!result) m_keeper.Forget(target);
                    committed(result);
                });
    return IoResult::Ok();
}

void KeptRewriteBatch::Finish() {
    // Commit first: the renames must be done before their folders are synced.
    m_batch.Commit();
    m_folders.SyncAll();
}
