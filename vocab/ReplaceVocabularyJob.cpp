#include "vocab/ReplaceVocabularyJob.h"

#include <memory>
#include <new>
#include <optional>

#include "dialog/ControlIds.h"
#include "dialog/JobFrame.h"
#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"
#include "vocab/Dictionary.h"
#include "vocab/TermReplace.h"

namespace {

// The whole text of a file, every line followed by "\r\n"; or why it must not
// be rewritten. Nothing when the file cannot be opened (passed over silently).
struct ReadResult {
    bool opened = false;
    std::u16string text;
    std::optional<std::u16string> failure;
    FileIdentity identity;  // the file as it was read
};

ReadResult ReadWholeText(const std::u16string& path) {
    ReadResult result;
    CStdioFileEx in;
    if (!in.Open(path, CStdioFileEx::modeRead)) {
        if (in.NotRegularFile()) {
            result.opened = true;
            result.failure = jobtext::kReasonNotRegular;
        }
        return result;
    }
    result.opened = true;
    result.identity = in.Identity();
    std::u16string line;
    while (in.ReadString(line)) {
        result.text += line;
        result.text += u"\r\n";
    }
    if (in.Failed())
        result.failure = jobtext::kReasonRead;
    else if (in.HadInvalidBytes())
        result.failure = jobtext::kReasonInvalidEncoding;
    else if (in.HadOddTrailingByte())
        result.failure = jobtext::kReasonOddByte;
    in.Close();
    return result;
}

// Writes `text` as UTF-16LE with its mark to a temporary file beside the
// target and renames it over the target once it is on the disk. On any
// failure the target keeps its old content.
IoResult RewriteAsUtf16(SafeRewrite& rewrite, const std::u16string& text) {
    CStdioFileEx out;
    if (!out.Open(rewrite.TempPath(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeUtf16))
        return IoResult::Fail(IoError::Create);
    bool written = false;
    try {
        written = out.WriteString(text);
    } catch (const std::bad_alloc&) {
        written = false;
    }
    written = out.Close() && written;
    if (!written) return IoResult::Fail(IoError::Write, out.ErrorText());
    return rewrite.Commit();
}

FileOutcome ReplaceInFile(const std::u16string& path, VocabularyReplacer& replacer, FolderSyncBatch& syncs) {
    ReadResult read = ReadWholeText(path);
    if (!read.opened) return FileOutcome::skipped();
    if (read.failure) return FileOutcome::failed(*read.failure);

    // A link is followed: the file it names is rewritten and the link stays.
    SafeRewrite rewrite;
    rewrite.DeferFolderSync(&syncs);
    if (const IoResult opened = rewrite.Open(path, LinkPolicy::Follow, &read.identity); !opened) {
        if (opened.error == IoError::NotWritable) return FileOutcome::skipped();
        if (opened.error == IoError::Changed) return FileOutcome::failed(jobtext::kReasonChanged);
        return FileOutcome::failed(jobtext::kReasonWrite);
    }

    std::u16string text = replacer.Apply(read.text);
    read.text = std::u16string();  // the old text is not needed any more: halve the peak memory
    if (const IoResult written = RewriteAsUtf16(rewrite, text); !written)
        return FileOutcome::failed(written.error == IoError::Changed ? jobtext::kReasonChanged : jobtext::kReasonWrite);
    return FileOutcome::done();
}

}  // namespace

JobTally ReplaceVocabularyProc(DialogOps& ops, const Dictionary& dict, const std::atomic<bool>* stopRequest) {
    // Read once: a change of the radio buttons during the job has no effect on it.
    const ReplaceDirection direction = ops.CheckedRadioInRange(ids::kSimpToTrad, ids::kTradToSimp) == ids::kSimpToTrad
                                           ? ReplaceDirection::SimplifiedToTraditional
                                           : ReplaceDirection::TraditionalToSimplified;
    JobFrame frame(ops, stopRequest);
    const std::int32_t count = frame.BeginJob();

    if (count > 0) {
        // Built inside the busy state: with a large dictionary it takes a moment.
        auto replacer = std::make_unique<VocabularyReplacer>(dict, direction);
        FolderSyncBatch syncs;  // each folder's renames reach the disk once, at the end of the walk
        frame.WalkWorkList([&](const std::u16string& path) {
            try {
                return ReplaceInFile(path, *replacer, syncs);
            } catch (const std::bad_alloc&) {
                return FileOutcome::failed(replacetext::kReasonOutOfMemory);
            }
        });
    }
    frame.EndJob();
    // Silently skipped files get no box; files that failed are named once.
    ReportFailedFiles(ops, frame.tally().failed);
    return frame.tally();
}
