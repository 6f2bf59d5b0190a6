#include "vocab/ReplacePreviewJob.h"

#include <algorithm>
#include <optional>

#include "job/FailureReason.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplaceMode.h"
#include "vocab/ReplaceWalk.h"
#include "vocab/TextPieces.h"

namespace {

FileOutcome PreviewFile(const std::u16string& path, TermReplacer& replacer, const TermList& from, const TermList& to,
                        const PreviewOptions& options, ReplacementCounts& counts, PieceBuffers& buffers,
                        ReplacePreview& preview) {
    TextPieceReader in;
    if (!in.Open(path, !replacer.KeepsLines()))
        return in.NotRegularFile() ? FileOutcome::failed(jobtext::kReasonNotRegular) : FileOutcome::skipped();

    counts.Clear();
    FilePreview file;
    ExcerptCollector excerpts(options.contextLines, options.maxExcerpts);
    while (in.Next(buffers.piece)) {
        buffers.replaced.clear();
        replacer.AppendApplied(buffers.piece, buffers.replaced, &counts);
        file.textChanges = file.textChanges || buffers.replaced != buffers.piece;
        excerpts.Add(buffers.piece, buffers.replaced);
    }
    if (const std::optional<std::u16string> failure = in.Failure()) return FileOutcome::failed(*failure);

    file.path = path;
    file.toUtf16 = !in.Utf16();
    file.lineEnds = in.OtherLineEnds();
    for (const auto& [pair, times] : counts.PerPair()) {
        // A pair whose two terms are equal protects its phrase: it replaces nothing.
        if (from[pair] == to[pair]) continue;
        file.replacements += times;
        file.terms.push_back(TermCount{std::u16string(from[pair]), std::u16string(to[pair]), times});
    }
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
    const bool s2t = request.direction == ReplaceDirection::SimplifiedToTraditional;
    const TermList& from = s2t ? dict.m_arrSimplified : dict.m_arrTraditional;
    const TermList& to = s2t ? dict.m_arrTraditional : dict.m_arrSimplified;
    ReplacementCounts counts;  // one for the job: its slots are allocated once
    // The same files as the replacement passes over; nothing is written, no
    // box shown (the preview's dialog names the files), nothing taken up.
    preview.tally =
        WalkReplacement(request, dict, context, JobPlan{},
                        [&](const std::u16string& path, TermReplacer& replacer, PieceBuffers& buffers, JobRewrites*) {
                            return PreviewFile(path, replacer, from, to, options, counts, buffers, preview);
                        });
    return preview;
}
