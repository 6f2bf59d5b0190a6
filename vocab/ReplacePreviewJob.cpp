/*
 * Previews a replacement without writing anything. ReplacePreviewJob sets up the job frame, passes
 * over the files an interrupted run of the same replacement converted, builds one replacer, and
 * hands each remaining path to PreviewFile. PreviewFile reads the file a piece at a time, applies
 * the replacer to each piece, feeds the old and new piece to an excerpt collector, and appends one
 * FilePreview per file it reads through. The counts and the piece buffers are shared by every file
 * of the job, so each file clears the counts before it starts.
 */
#include "vocab/ReplacePreviewJob.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

#include "job/FailureReason.h"
#include "job/JobResume.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplaceMode.h"
#include "vocab/RequestDigest.h"
#include "vocab/TextPieces.h"

namespace {

FileOutcome PreviewFile(const std::u16string& path, TermReplacer& replacer, const TermList& from, const TermList& to,
                        const PreviewOptions& options, ReplacementCounts& counts, PieceBuffers& buffers,
                        ReplacePreview& preview) {
    TextPieceReader in;
    // A path that is not a regular file is a failure; any other file that cannot be opened is
    // skipped.
    if (!in.Open(path, !replacer.KeepsLines()))
        return in.NotRegularFile() ? FileOutcome::failed(jobtext::kReasonNotRegular) : FileOutcome::skipped();

    counts.Clear();
    FilePreview file;
    ExcerptCollector excerpts(options.contextLines, options.maxExcerpts);
    while (in.Next(buffers.piece)) {
        buffers.replaced.clear();
        replacer.AppendApplied(buffers.piece, buffers.replaced, &counts);
        // Once one piece differs, the file counts as changed, whatever later pieces do.
        file.textChanges = file.textChanges || buffers.replaced != buffers.piece;
        excerpts.Add(buffers.piece, buffers.replaced);
    }
    // The read's failure is checked only after the last piece, so a failed file adds no entry to
    // the preview.
    if (const std::optional<std::u16string> failure = in.Failure()) return FileOutcome::failed(*failure);

    file.path = path;
    file.toUtf16 = !in.Utf16();
    file.lineEnds = in.OtherLineEnds();
    for (const auto& [pair, times] : counts.PerPair()) {
        // A pair whose two terms are equal protects its phrase: it replaces nothing.
        if (from[pair] == to[pair]) continue;
        // The total is summed before the list is cut to maxTerms, so it still counts every pair.
        file.replacements += times;
        file.terms.push_back(TermCount{std::u16string(from[pair]), std::u16string(to[pair]), times});
    }
    // Stable sort: pairs with equal counts keep the order PerPair gave them.
    std::stable_sort(file.terms.begin(), file.terms.end(),
                     [](const TermCount& a, const TermCount& b) { return a.count > b.count; });
    if (file.terms.size() > options.maxTerms) file.terms.resize(options.maxTerms);
    file.excerpts = excerpts.Take();
    preview.files.push_back(std::move(file));
    return FileOutcome::done();
}

}  // namespace

ReplacePreview ReplacePreviewJob(const ReplaceRequest& request, const Dictionary& dict, JobContext& context,
                                 const PreviewOptions& options) {
    ReplacePreview preview;
    JobFrame frame(context, request.files);
    const std::int32_t count = frame.BeginJob();
    // The same files as the replacement pass over: those an interrupted run
    // of the same replacement converted. The preview takes up nothing, and
    // marks nothing in the journal: it writes no file.
    RequestDigestOnce digest(request.direction, request.mode, dict);
    // The digest is computed only when there are files to look at.
    JobResume resume(
        JobKind::Replace, [&] { return count > 0 ? digest.Get() : std::string(); }, ResumeUse::Preview);
    frame.SkipDoneBefore(resume);
    if (count > 0) {
        const bool s2t = request.direction == ReplaceDirection::SimplifiedToTraditional;
        const TermList& from = s2t ? dict.m_arrSimplified : dict.m_arrTraditional;
        const TermList& to = s2t ? dict.m_arrTraditional : dict.m_arrSimplified;
        const std::unique_ptr<TermReplacer> replacer = MakeTermReplacer(dict, request.direction, request.mode, &digest);
        ReplacementCounts counts;  // one for the job: its slots are allocated once
        PieceBuffers buffers;
        frame.WalkWorkList([&](const std::u16string& path) {
            try {
                return PreviewFile(path, *replacer, from, to, options, counts, buffers, preview);
            } catch (const std::bad_alloc&) {
                return FileOutcome::failed(replacetext::kReasonOutOfMemory);
            }
        });
    }
    frame.EndJob();
    preview.tally = frame.tally();
    return preview;
}
