/*
 * Wraps a caller's per-file step in RunJob. One request digest feeds both the resume plan and the
 * replacer's cache key. A file that runs out of memory, or whose text grows without end, becomes a
 * failed outcome instead of ending the walk.
 */
#include "vocab/ReplaceWalk.h"

#include <memory>
#include <new>

#include "vocab/ReplaceMode.h"
#include "vocab/TermReplacer.h"
#include "vocab/RequestDigest.h"

JobTally WalkReplacement(const ReplaceRequest& request, const Dictionary& dict, JobContext& context, JobPlan plan,
                         const ReplaceStep& step) {
    // The digest is taken once for the journal and the replacer's cache.
    RequestDigestOnce digest(request.direction, request.mode, dict);
    // The digest is fetched lazily through a reference to the local `digest`, which lives until
    // RunJob returns. With no rewrites, the journal is only consulted (Preview).
    plan.resume = ResumePlan{JobKind::Replace, [&] { return digest.Get(); },
                             plan.rewrites ? ResumeUse::Run : ResumeUse::Preview};
    return RunJob(context, request.files, plan, [&](JobRewrites* rewrites) -> FileStep {
        // Built once per call of this factory and shared into the returned step, so copies of the
        // step use the same replacer and buffers.
        std::shared_ptr<TermReplacer> replacer = MakeTermReplacer(dict, request.direction, request.mode, &digest);
        auto buffers = std::make_shared<PieceBuffers>();
        return [&step, replacer, buffers, rewrites](const std::u16string& path) {
            // Only these two exceptions are turned into a failure for this file; any other
            // propagates.
            try {
                return step(path, *replacer, *buffers, rewrites);
            } catch (const std::bad_alloc&) {
                return FileOutcome::failed(replacetext::kReasonOutOfMemory);
            } catch (const RunawayReplacement& runaway) {
                return FileOutcome::failed(RunawayReason(runaway));
            }
        };
    });
}
