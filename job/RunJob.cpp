#include "job/RunJob.h"

#include "job/JobResume.h"
#include "job/JobRewrites.h"

JobTally RunJob(JobContext& context, const std::vector<std::u16string>& files, const JobPlan& plan,
                const std::function<FileStep(JobRewrites*)>& prepare) {
    JobFrame frame(context, files);
    const std::int32_t count = frame.BeginJob();

    std::optional<JobResume> resume;
    if (plan.resume) {
        resume.emplace(
            plan.resume->kind, [&] { return count > 0 ? plan.resume->request() : std::string(); }, plan.resume->use,
            &files);
        frame.SkipDoneBefore(*resume);
    }
    std::optional<JobRewrites> rewrites;
    if (plan.rewrites) rewrites.emplace(*plan.rewrites, resume ? &*resume : nullptr);

    if (count > 0) frame.WalkWorkList(prepare(rewrites ? &*rewrites : nullptr));

    std::vector<FailedFile> late;
    if (rewrites) {
        // The files in hand are finished, even when the walk was stopped; a
        // stopped job is written down as one, so that it is not taken for whole.
        rewrites->Finish(!frame.tally().Stopped());
        late = rewrites->LateFailures();
    }
    frame.EndJob(late);
    const JobTally tally = frame.tally();
    if (plan.afterEnd) plan.afterEnd();
    if (plan.skippedReason) ReportProblemFiles(context, tally, *plan.skippedReason);
    return tally;
}
