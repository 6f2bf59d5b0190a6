#pragma once
// A job over the work list in one call. The job brings its files, what it
// is (a JobPlan) and its per-file function; RunJob owns everything around
// them: the busy state and the walk (JobFrame), the files an interrupted run
// of the same request did (JobResume), the batch of rewrites and its way
// into the undo journal (JobRewrites, written down as stopped when the walk
// was stopped), the end of the job on the status line and the one box that
// names the files not done.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "job/JobContext.h"
#include "job/JobFrame.h"
#include "job/JobResume.h"
#include "journal/JournalManifest.h"

class JobRewrites;

// The per-file function of a job: what became of the work-list file `path`.
using FileStep = std::function<FileOutcome(const std::u16string& path)>;

// A job that must not be done twice over one file (job/JobResume.h): its
// kind in the journal and what it is asked to do (JournalManifest::request),
// asked for only when the list names a file and a journal is set.
struct ResumePlan {
    JobKind kind = JobKind::Replace;
    std::function<std::string()> request;
    // A job that writes nothing (a preview) passes over the same files but
    // marks nothing in the journal.
    ResumeUse use = ResumeUse::Run;
};

struct JobPlan {
    // The job replaces files: their rewrites wait in one batch and the old
    // versions are kept in the undo journal as a job of this kind. Unset:
    // the job writes nothing.
    std::optional<JobKind> rewrites;
    // Unset: every file is done, whatever earlier runs did.
    std::optional<ResumePlan> resume;
    // The job's one reason for a file passed over, told in the box after the
    // job. Unset: no box (the front end shows the files itself).
    std::optional<std::u16string> skippedReason;
    // The job's own boxes, shown after the end of the job and before the
    // box that names the files not done.
    std::function<void()> afterEnd;
};

// `prepare` builds what the whole job needs, inside the busy state (a large
// dictionary takes a moment) and only when the list names a file, and
// returns the per-file function; its JobRewrites is the job's batch, null
// unless the plan rewrites files. Returns the final tally (late failures of
// the batch counted as failed).
JobTally RunJob(JobContext& context, const std::vector<std::u16string>& files, const JobPlan& plan,
                const std::function<FileStep(JobRewrites* rewrites)>& prepare);
