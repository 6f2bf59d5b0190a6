#pragma once
// The walk the replacement and its preview share, so that the preview sees
// exactly what the replacement would do: the files an interrupted run of
// the same replacement converted are passed over (the replacement is not
// idempotent), the request's replacer is built (or mapped from the cache)
// once inside the busy state, and a file too large for memory fails alone.
#include <functional>
#include <string>

#include "job/RunJob.h"
#include "vocab/ReplaceVocabularyJob.h"
#include "vocab/TextPieces.h"

class JobRewrites;
class TermReplacer;

// The per-file function of a replacement walk; `rewrites` is the job's
// batch, null unless the plan rewrites files.
using ReplaceStep = std::function<FileOutcome(const std::u16string& path, TermReplacer& replacer, PieceBuffers& buffers,
                                              JobRewrites* rewrites)>;

// Runs `step` over the request's files in RunJob; the plan's resume is the
// request's own (its digest, which the journal records).
JobTally WalkReplacement(const ReplaceRequest& request, const Dictionary& dict, JobContext& context, JobPlan plan,
                         const ReplaceStep& step);
