#include "vocab/ReplaceVocabularyJob.h"

#include <memory>
#include <new>
#include <optional>

#include "dialog/FailureReason.h"
#include "dialog/JobFrame.h"
#include "dialog/JobResume.h"
#include "dialog/JobRewrites.h"
#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplaceMode.h"
#include "vocab/RequestDigest.h"
#include "vocab/WholeText.h"

namespace {

// Writes `text` as UTF-16LE with its mark to the rewrite's temporary file.
IoResult WriteUtf16(SafeRewrite& rewrite, const std::u16string& text) {
    CStdioFileEx out;
    std::u16string why;
    if (!out.Open(rewrite.TempPath(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeUtf16,
                  &why))
        return IoResult::Fail(IoError::Create, why, out.ErrorCode());
    bool written = false;
    try {
        written = out.WriteString(text);
    } catch (const std::bad_alloc&) {
        written = false;
    }
    written = out.Close() && written;
    if (!written) return IoResult::Fail(IoError::Write, out.ErrorText(), out.ErrorCode());
    return IoResult::Ok();
}

// The file is read, replaced and written to its temporary file, which waits
// in the job's batch: Done means "done unless its commit fails".
FileOutcome ReplaceInFile(const std::u16string& path, TermReplacer& replacer, JobRewrites& rewrites) {
    // A file that waits in the batch (the same file listed twice, or through a
    // link) is committed first, so that it is read as rewritten.
    rewrites.CommitBefore(path);
    WholeText read = ReadWholeText(path);
    if (!read.opened) return FileOutcome::skipped();
    if (read.failure) return FileOutcome::failed(*read.failure);

    // A link is followed: the file it names is rewritten and the link stays.
    std::unique_ptr<SafeRewrite> owned = rewrites.NewRewrite();
    SafeRewrite& rewrite = *owned;
    if (const IoResult opened = rewrite.Open(path, LinkPolicy::Follow, &read.identity); !opened) {
        if (opened.error == IoError::NotWritable) return FileOutcome::skipped();
        return FileOutcome::failed(WriteFailureReason(opened));
    }

    std::u16string text = replacer.Apply(read.text);
    read.text = std::u16string();  // the old text is not needed any more: halve the peak memory
    // A full disk first commits what waits in the batch, then tries again.
    if (const IoResult written = rewrites.WriteMakingRoom([&] { return WriteUtf16(rewrite, text); }); !written)
        return FileOutcome::failed(WriteFailureReason(written));
    return rewrites.Add(std::move(owned), path);
}

}  // namespace

JobTally ReplaceVocabularyJob(const ReplaceRequest& request, const Dictionary& dict, JobContext& context) {
    JobFrame frame(context, request.files);
    const std::int32_t count = frame.BeginJob();

    // A file that an interrupted run of this same replacement converted is
    // not converted twice (the replacement is not idempotent): it is passed
    // over and named; the journal of this run records what it is asked to do.
    JobResume resume(JobKind::Replace, [&] { return count > 0 ? ReplaceRequestDigest(request, dict) : std::string(); });
    frame.SkipDoneBefore(resume);
    JobRewrites rewrites(JobKind::Replace, &resume);
    if (count > 0) {
        // Built (or mapped from the cache) inside the busy state: with a large
        // dictionary it takes a moment.
        const std::unique_ptr<TermReplacer> replacer = MakeTermReplacer(dict, request.direction, request.mode);
        frame.WalkWorkList([&](const std::u16string& path) {
            try {
                return ReplaceInFile(path, *replacer, rewrites);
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
