#pragma once
// A rerun after an interrupted job. Some jobs must not be done twice over the
// same file: the vocabulary replacement turns "才能夠" into "纔能夠" when it
// converts its own output again. When such a job broke off (killed, crashed,
// the window closed) or was stopped, its manifest in the undo journal still
// names every file it replaced with the identity the new file got; a file
// that stands with that identity now holds that run's output, untouched
// since, and a rerun of the same request passes it over. A file changed
// since (by the user, another job, an undo) is done as usual, and a run with
// another request (another direction, mode or dictionary) skips nothing.
//
// When the rerun reaches its end, each interrupted run none of whose replaced
// files stands outside the rerun's reach is marked as taken up: a third run
// does every file again, as the user then asks. Undoing the rerun makes the
// interrupted run count again (UndoJournal::Restore).
//
// With no journal set (tests, benchmarks, a journal switched off) there is
// no record of an interruption, and nothing is skipped.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "journal/UndoJournal.h"
#include "system/FileIdentity.h"

// A run marks itself running in the journal (UndoJournal::MarkRunning); a
// preview, which writes nothing, only looks.
enum class ResumeUse { Run, Preview };

class JobResume {
public:
    // `request` states what the job is asked to do (JournalManifest::request);
    // it is called only when a journal is set. An empty request takes up nothing.
    // `files`, the job's work list, joins the request in the running mark: the
    // same request over the same files refuses a second run, the same request
    // over other files runs beside it.
    JobResume(JobKind kind, const std::function<std::string()>& request, ResumeUse use = ResumeUse::Run,
              const std::vector<std::u16string>* files = nullptr);
    JobResume(const JobResume&) = delete;
    JobResume& operator=(const JobResume&) = delete;

    // What the job's own entry in the journal is to record.
    const std::string& Request() const { return m_request; }
    // The same request over the same work list runs in another process at
    // this moment: this run must replace nothing (UndoJournal::MarkRunning).
    bool SameRequestRuns() const { return m_running && m_running->SameRequestRuns(); }

    // Whether the file that stands with `id` (links followed) is one an
    // interrupted run of the same request replaced and nobody changed since.
    bool DoneBefore(const FileIdentity& id);
    // The interrupted runs that passed a file over so far (their job ids).
    std::vector<std::string> JobsMet() const;

    // The rerun reached its end; `byJobId` is its own job in the journal
    // (empty when it kept nothing). Marks as taken up every interrupted run
    // none of whose replaced files stands as that run left it outside this
    // rerun. False when an interrupted run the rerun met still awaits the
    // rest: the rerun is then part of that unfinished work (JobEnd::Partial),
    // and the run that does the rest passes over its files too.
    bool Completed(const std::string& byJobId);

private:
    // A file's state without its device number, which a remount may change
    // (SameFileState): inode, size, modification time.
    using Key = std::tuple<std::uint64_t, std::int64_t, std::int64_t>;
    struct Interrupted {
        JournalManifest manifest;
        std::vector<bool> met;  // per file of the manifest: passed over in this run
        bool any = false;
    };

    std::shared_ptr<UndoJournal> m_journal;
    std::string m_request;
    std::unique_ptr<UndoJournal::RunningJob> m_running;  // held while the job runs
    std::vector<Interrupted> m_jobs;
    std::map<Key, std::pair<std::size_t, std::size_t>> m_byIdentity;  // new identity -> (job, file)
};
