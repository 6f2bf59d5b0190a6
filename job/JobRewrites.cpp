/*
 * Collects one job's finished rewrites in a KeptRewriteBatch that works through the job's
 * undo-journal entry. Unchanged files are left out, and every file is refused while the JobResume
 * reports the same request running. Finish commits the batch, then closes the journal entry as
 * stopped, complete or partial.
 */
#include "job/JobRewrites.h"

#include "job/FailureReason.h"
#include "textfile/UnchangedRewrite.h"

JobRewrites::JobRewrites(JobKind kind, JobResume* resume)
    : m_resume(resume), m_journal(kind, resume ? resume->Request() : std::string()), m_batch(m_journal) {}

std::unique_ptr<SafeRewrite> JobRewrites::NewRewrite() { return m_batch.NewRewrite(); }

void JobRewrites::CommitBefore(const std::u16string& target) { m_batch.CommitBefore(target); }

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
    // The callback runs when the batch commits, possibly after Add already returned done, so it
    // copies workListPath and records a late failure instead of changing this outcome.
    const IoResult kept = m_batch.Add(std::move(rewrite), [this, workListPath](const IoResult& committed) {
        if (!committed) m_lateFailures.push_back({workListPath, WriteFailureReason(committed)});
    });
    if (!kept) return FileOutcome::failed(WithCause(journaltext::kReasonNotKept, CauseText(kept.code, kept.detail)));
    return FileOutcome::done();
}

void JobRewrites::Finish(bool reachedEnd) {
    m_batch.Finish();
    if (!reachedEnd) {
        m_journal.Finish(JobEnd::Stopped);
        return;
    }
    const bool whole = !m_resume || m_resume->Completed(m_journal.Id());
    m_journal.Finish(whole ? JobEnd::Complete : JobEnd::Partial);
}
