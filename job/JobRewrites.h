#pragma once
// The rewrites of one job over the work list: each new file is handed over
// complete and waits in a KeptRewriteBatch (journal/KeptRewriteBatch.h: one
// sync of each file system per batch, renames only after the data is on the
// disk and the old version kept), every folder is synced once when the job
// finishes, and the files whose commit failed after they
// were counted as done are kept for the tally (CountLateFailures). A new
// file that equals the old one is not rewritten at all, and the old version
// of every file replaced is kept in the undo journal (job/JobJournal.h)
// before the batch renames anything.
//
// The rules every rewrite keeps (temporary file beside the target, the
// target still the file that was read, links) are SafeRewrite's; this class
// only decides when the rewrites of one job are committed.
#include <memory>
#include <string>
#include <vector>

#include "job/JobFrame.h"
#include "job/JobJournal.h"
#include "job/JobResume.h"
#include "journal/KeptRewriteBatch.h"
#include "textfile/SafeRewrite.h"

class JobRewrites {
public:
    // A job that broke off without Finish() discards what still waits.
    // `kind` names the job in the undo journal; `resume`, when given, holds
    // what the job was asked to do and the interrupted runs it takes up
    // (job/JobResume.h), and must outlive this object.
    explicit JobRewrites(JobKind kind, JobResume* resume = nullptr);
    JobRewrites(const JobRewrites&) = delete;
    JobRewrites& operator=(const JobRewrites&) = delete;

    // A rewrite whose renames reach the disk when the job finishes.
    std::unique_ptr<SafeRewrite> NewRewrite();
    // A rewrite of `target` that waits (the same file listed twice, or through
    // a link) is committed first, so that the file is read or replaced as
    // rewritten. Call before reading or opening `target`.
    void CommitBefore(const std::u16string& target);
    // Takes a complete rewrite made for the work-list file `workListPath`
    // and returns the file's outcome: unchanged (the new content equals the
    // old: discarded, nothing replaced), failed (its old version could not be
    // kept in the journal: discarded), or done unless the later commit
    // fails; it is then named by LateFailures(). A writer that compared as it
    // wrote (DeferredRewrite) knows its content differs: `knownToDiffer`
    // spares reading both files again.
    FileOutcome Add(std::unique_ptr<SafeRewrite> rewrite, const std::u16string& workListPath,
                    bool knownToDiffer = false);
    // A full disk (`code` is the write's error number): what waits is
    // committed so that the old files' space comes free, and from then on the
    // batch holds fewer files; true when the write is worth trying again.
    bool MakeRoom(int code) { return m_batch.MakeRoom(code); }
    // Commits what waits and syncs every folder once. Call after the walk
    // (also when it was stopped: the files in hand are finished), with
    // whether the walk reached its end: a stopped job is written down as
    // one a rerun takes up; a job that reached its end takes up the
    // interrupted runs its JobResume met, and is itself written down as
    // partial when one of them still awaits the rest.
    void Finish(bool reachedEnd = true);

    const std::vector<FailedFile>& LateFailures() const { return m_lateFailures; }

private:
    JobResume* m_resume;
    JobJournalEntry m_journal;
    KeptRewriteBatch m_batch;  // after m_journal, which it seals
    std::vector<FailedFile> m_lateFailures;
};
