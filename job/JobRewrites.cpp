#include "job/JobRewrites.h"

#include "job/FailureReason.h"
#include "textfile/UnchangedRewrite.h"

JobRewrites::JobRewrites(JobKind kind, JobResume* resume)
    : m_resume(resume), m_journal(kind, resume ? resume->Request() : std::string()) {
    // The manifest names every file of a group before the first of them is renamed.
    m_batch.SetBeforeRenames([this] { return m_journal.Seal(); });
}

std::unique_ptr<SafeRewrite> JobRewrites::NewRewrite() {
    auto rewrite = std::make_unique<SafeRewrite>();
    rewrite->DeferFolderSync(&m_folders);
    return rewrite;
}

void JobRewrites::CommitBefore(const std::u16string& target) {
    if (m_batch.Holds(target)) m_batch.Commit();
}

FileOutcome JobRewrites::Add(std::unique_ptr<SafeRewrite> rewrite, const std::u16string& workListPath,
                             bool knownToDiffer) {
    if (!knownToDiffer && RewriteChangesNothing(*rewrite)) {
        rewrite->Discard();
        return FileOutcome::unchanged();
    }
    if (m_resume && m_resume->SameRequestRuns()) {
        rewrite->Discard();
        return FileOutcome::failed(journaltext::kReasonSameJobRuns);
    }
    if (const IoResult kept = m_journal.Keep(*rewrite); !kept) {
        rewrite->Discard();
        return FileOutcome::failed(WithCause(journaltext::kReasonNotKept, CauseText(kept.code, kept.detail)));
    }
    std::u16string target = rewrite->Target();
    m_batch.Add(std::move(rewrite), [this, workListPath, target = std::move(target)](const IoResult& committed) {
        if (committed) return;
        m_journal.Forget(target);
        m_lateFailures.push_back({workListPath, WriteFailureReason(committed)});
    });
    return FileOutcome::done();
}

void JobRewrites::Finish(bool reachedEnd) {
    m_batch.Commit();
    m_folders.SyncAll();
    if (!reachedEnd) {
        m_journal.Finish(JobEnd::Stopped);
        return;
    }
    const bool whole = !m_resume || m_resume->Completed(m_journal.Id());
    m_journal.Finish(whole ? JobEnd::Complete : JobEnd::Partial);
}
