#pragma once
// The compare-and-merge command: reads the source text, its translation and
// the difference file, merges them line by line (MergeLines) and writes the
// merged file into the difference file's folder as ANSI text with "\r\n"
// after every line. Its outcome goes to the merge panel: a box and the status
// "合并失败！" for a failure, the status "合并完毕。" and a beep for success.
#include <optional>
#include <string>
#include <vector>

#include "job/JobContext.h"
#include "merge/MergeLines.h"

// The effective lines of a file, each exactly as read; nullopt when the file
// cannot be opened or a read error cuts it short (a half-read input must not
// be merged as if it were whole). `hadInvalidBytes`, when given, tells whether
// an ANSI file held bytes that its code page cannot decode.
// `lineNumbers`, when given, receives the 1-based number in the file of each
// effective line.
std::optional<LineList> ReadEffectiveLines(const std::u16string& path, bool* hadInvalidBytes = nullptr,
                                           std::vector<std::size_t>* lineNumbers = nullptr);

// The difference file's folder (up to and including its last separator, when
// that is not the first character) followed by the merged name; the merged
// name alone when there is no such folder.
std::u16string ComposeMergedPath(const std::u16string& differencePath, const std::u16string& mergedName);

enum class MergeOutcome {
    Done,
    SourceUnreadable,
    TranslationUnreadable,
    CountsDiffer,
    DifferenceUnreadable,
    CannotCreate,
    MergedIsInput,  // the merged file would take the place of an input
    OutOfMemory,
};

namespace mergetext {
inline const std::u16string kMergedIsInput = u"合并后的文件不能是原文、译文或差异文件之一，未写入任何文件。";
inline const std::u16string kOutOfMemory = u"内存不足，合并无法完成。";
}  // namespace mergetext

// True when writing `output` (an output path: a link there is replaced)
// would replace the file `input` names: the same path, or the same file
// (a hard link, the same file reached through another folder).
bool IsSameFile(const std::u16string& output, const std::u16string& input);

// The greedy walk (MergeLines) is the default: stored workflows rely on its
// output. The aligned mode (MergeLinesAligned) carries every translation
// that can be carried.
enum class MergeMode { Greedy, Aligned };

// What a run made of the lines, filled by a run that reaches the merge. The
// per-line part (fates, line numbers in the files, D's lines) only when
// `perLine` is set, for a review of the changes.
struct MergeReport {
    bool perLine = false;
    MergeTrace trace;
    std::vector<std::size_t> sourceLineNumbers;  // per effective line of the source text
    std::vector<std::size_t> diffLineNumbers;    // per effective line of the difference file
    LineList diffLines;
    LineList sourceLines;       // the source text's effective lines
    LineList translationLines;  // the translation's, paired with them
};

// "保留 N，移动 N，建议 N，新增 N，删除 N": the counts as the merge status shows
// them after "合并完毕。" in the aligned mode.
std::u16string FormatMergeCounts(const MergeCounts& counts);

// What a merge is asked to do: the four texts of the panel, unchanged, and the mode.
struct MergeRequest {
    std::u16string source;
    std::u16string translation;
    std::u16string difference;
    std::u16string mergedName;
    MergeMode mode = MergeMode::Greedy;
    // The aligned mode's suggestions: how like the old English line the new one must be.
    double minSimilarity = kSuggestSimilarity;
};

// The status of a merge that succeeded: "合并完毕。" alone in the greedy mode,
// followed by the counts in the aligned mode.
std::u16string MergeDoneText(MergeMode mode, const MergeCounts& counts);

// After "合并完毕。" in the greedy mode, when it left lines untranslated that
// had a translation: how many, and that the aligned merge keeps them.
std::u16string NotCarriedText(std::size_t notCarried);
// The merge status after a merge that succeeded: MergeDoneText, and in the
// greedy mode NotCarriedText when any translation was not carried.
std::u16string MergeStatusText(MergeMode mode, const MergeTrace& trace);

// Runs the whole command.
// Nothing is written unless every input was read and the counts of effective
// lines of source and translation agree; the merged file then goes through a
// temporary file beside it (a link at its path is replaced, never written
// through), so a failure leaves any existing file untouched. A merged path
// that names one of the inputs is refused before anything is read, and a
// merge that runs out of memory ends with its box, leaving nothing behind.
// The box of a failure to create the merged file carries the cause as detail.
// The outcome goes to `context`: a box and the status "合并失败！", or the
// status MergeStatusText and a beep.
MergeOutcome CompareAndMerge(const MergeRequest& request, JobContext& context, MergeReport* report = nullptr);
