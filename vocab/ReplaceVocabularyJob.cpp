#include "vocab/ReplaceVocabularyJob.h"

#include <memory>
#include <new>
#include <optional>

#include "job/FailureReason.h"
#include "job/JobFrame.h"
#include "job/JobResume.h"
#include "job/JobRewrites.h"
#include "textfile/DeferredRewrite.h"
#include "textfile/SafeRewrite.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplaceMode.h"
#include "vocab/RequestDigest.h"
#include "vocab/TextPieces.h"

namespace {

// Reads, replaces and writes the file a piece at a time; the writer starts
// only where the new bytes first differ from the old ones.
IoResult ReplacePieces(TextPieceReader& in, TermReplacer& replacer, DeferredRewrite& out, PieceBuffers& buffers) {
    std::int64_t same = 0;  // the new content is the file's own bytes up to here
    for (;;) {
        const std::int64_t pieceStart = in.File().ReadOffset();
        if (!in.Next(buffers.piece)) break;
        buffers.replaced.clear();
        replacer.AppendApplied(buffers.piece, buffers.replaced);
        if (!out.Started()) {
            if (in.SameBytesSoFar() && buffers.replaced == buffers.piece) {
                same = in.File().ReadOffset();
                continue;
            }
            if (const IoResult started = out.Start(pieceStart); !started) return started;
        }
        if (const IoResult written = out.Write(buffers.replaced); !written) return written;
    }
    // No line at all, yet the encoding changes: an empty ANSI file gets the mark.
    if (!out.Started() && !in.SameBytesSoFar()) return out.Start(same);
    return IoResult::Ok();
}

// The file is read, replaced and, where it changes, written to its temporary
// file, which waits in the job's batch: Done means "done unless its commit
// fails".
FileOutcome ReplaceInFile(const std::u16string& path, TermReplacer& replacer, JobRewrites& rewrites,
                          PieceBuffers& buffers) {
    // A file that waits in the batch (the same file listed twice, or through a
    // link) is committed first, so that it is read as rewritten.
    rewrites.CommitBefore(path);
    for (;;) {
        IoResult written;
        {
            TextPieceReader in;
            if (!in.Open(path, !replacer.KeepsLines()))
                return in.NotRegularFile() ? FileOutcome::failed(jobtext::kReasonNotRegular) : FileOutcome::skipped();

            // A link is followed: the file it names is rewritten and the link
            // stays. A file that may not be replaced is passed over unread.
            std::unique_ptr<SafeRewrite> owned = rewrites.NewRewrite();
            if (const IoResult ready = owned->Prepare(path, LinkPolicy::Follow, &in.Identity()); !ready) {
                if (ready.error == IoError::NotWritable) return FileOutcome::skipped();
                return FileOutcome::failed(WriteFailureReason(ready));
            }
            // Closed before `owned` removes a temporary file left unfinished.
            DeferredRewrite out(*owned, in.File());
            written = ReplacePieces(in, replacer, out, buffers);
            if (in.File().Failed()) return FileOutcome::failed(jobtext::kReasonRead);
            if (written) {
                // Read to its end: only now is it known whether it may be rewritten at all.
                if (const std::optional<std::u16string> failure = in.Failure()) return FileOutcome::failed(*failure);
                if (!out.Started()) return FileOutcome::unchanged();
                written = out.Finish();
            }
            if (written) {
                in.File().Close();
                return rewrites.Add(std::move(owned), path, true);
            }
        }
        // A full disk: what waits in the batch is committed (the old files'
        // space comes free) and the file is replaced once more from its start.
        if (!rewrites.MakeRoom(written.code)) return FileOutcome::failed(WriteFailureReason(written));
    }
}

}  // namespace

JobTally ReplaceVocabularyJob(const ReplaceRequest& request, const Dictionary& dict, JobContext& context) {
    JobFrame frame(context, request.files);
    const std::int32_t count = frame.BeginJob();

    // A file that an interrupted run of this same replacement converted is
    // not converted twice (the replacement is not idempotent): it is passed
    // over and named; the journal of this run records what it is asked to do.
    RequestDigestOnce digest(request.direction, request.mode, dict);
    JobResume resume(JobKind::Replace, [&] { return count > 0 ? digest.Get() : std::string(); });
    frame.SkipDoneBefore(resume);
    JobRewrites rewrites(JobKind::Replace, &resume);
    if (count > 0) {
        // Built (or read from the cache) inside the busy state: with a large
        // dictionary it takes a moment.
        const std::unique_ptr<TermReplacer> replacer = MakeTermReplacer(dict, request.direction, request.mode, &digest);
        PieceBuffers buffers;
        frame.WalkWorkList([&](const std::u16string& path) {
            try {
                return ReplaceInFile(path, *replacer, rewrites, buffers);
            } catch (const std::bad_alloc&) {
                return FileOutcome::failed(replacetext::kReasonOutOfMemory);
            }
        });
        // The files in hand are finished, even when the walk was stopped.
        rewrites.Finish(!frame.tally().Stopped());
    }
    frame.EndJob(rewrites.LateFailures());
    const JobTally tally = frame.tally();
    // Skipped, failed and (after a stop) unreached files are named once.
    ReportProblemFiles(context, tally, jobtext::kSkippedReplace);
    return tally;
}
