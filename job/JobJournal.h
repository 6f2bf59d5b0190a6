#pragma once
// The undo journal as the jobs use it. The front end names the journal once
// (SetJobJournal: the user's journal with the limits of the settings or the
// environment); a job over the work list keeps the old version of every
// existing file it replaces through its JobRewrites, and a job that rewrites
// a single file (the merged file, the character list) through CommitKept.
// With no journal set (tests, benchmarks, a journal switched off) the jobs
// replace files as they always did.
#include <memory>
#include <optional>
#include <string>

#include "journal/KeptRewriteBatch.h"
#include "journal/UndoJournal.h"
#include "textfile/SafeRewrite.h"

// May be called from any thread; a job takes the journal set when it begins.
void SetJobJournal(std::shared_ptr<UndoJournal> journal);
std::shared_ptr<UndoJournal> JobJournal();

// One job's entry in the journal, begun when the job is about to replace its
// first existing file (a job that only writes new files leaves no trace).
class JobJournalEntry : public OldVersionKeeper {
public:
    // `request`: what the job was asked to do (JournalManifest::request), so
    // that a rerun after an interruption can find this job (JobResume.h).
    explicit JobJournalEntry(JobKind kind, std::string request = {})
        : m_kind(kind), m_request(std::move(request)), m_journal(JobJournal()) {}
    JobJournalEntry(const JobJournalEntry&) = delete;
    JobJournalEntry& operator=(const JobJournalEntry&) = delete;

    // Keeps the old version of what `rewrite` (complete and closed) replaces.
    // On failure the rewrite must be discarded: its old version would be lost.
    IoResult Keep(const SafeRewrite& rewrite) override;
    // Before the renames of each group of commits.
    IoResult Seal() override;
    // The rewrite of `target` was not committed after all.
    void Forget(const std::u16string& target) override;
    // After the job's last rename and folder sync, with how far its work went.
    void Finish(JobEnd end = JobEnd::Complete);
    // The job's id in the journal; empty while (or when) it kept nothing.
    std::string Id() const;

private:
    JobKind m_kind;
    std::string m_request;
    std::shared_ptr<UndoJournal> m_journal;
    std::unique_ptr<JournalEntry> m_entry;
    std::optional<IoResult> m_beginFailed;  // the journal could not be written: nothing is replaced
};

// When a job began, as local time for the user: "2026-12-14 19:47".
std::u16string JobTimeText(std::int64_t timeNs);

// Commits one rewrite outside a batch (complete and closed): when the new
// content equals the target's, the rewrite is discarded and `unchanged` set;
// otherwise the old version is kept in the journal as a job of `kind` of its
// own, then the rewrite is committed. A failure to keep the old version
// fails the commit (IoError::Write, the reason journaltext::kReasonNotKept).
IoResult CommitKept(SafeRewrite& rewrite, JobKind kind, bool* unchanged = nullptr);
