// dadezura-cli replace: the window's vocabulary replacement over the files
// named on the command line, through the same job code.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "cli/CommandFrame.h"
#include "cli/Commands.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplacePreviewJob.h"
#include "vocab/ReplacePreviewText.h"
#include "vocab/ReplaceVocabularyJob.h"

namespace {

const char kReplaceUsage[] =
    "usage: dadezura-cli replace (--s2t | --t2s) [--longest] [--dry-run [--json]]\n"
    "                            [--dict FILE] [--codepage N] PATH...\n"
    "\n"
    "Rewrites every .lngs/.infos file named (folders are walked) in place as UTF-16LE\n"
    "text, replacing the dictionary's terms. The last path is processed first.\n"
    "\n"
    "  --s2t          Simplified terms to Traditional terms\n"
    "  --t2s          Traditional terms to Simplified terms\n"
    "  --longest      longest match first (\"整词优先\"): one pass, the longest term\n"
    "                 at each position, replaced text never replaced again; a pair\n"
    "                 of two equal terms protects its phrase (default: the pairs one\n"
    "                 after another, the last line of the dictionary first)\n"
    "  --dry-run      write nothing: per file, how many terms would be replaced,\n"
    "                 which ones, and whether its encoding or line ends would change;\n"
    "                 a summary line at the end\n"
    "  --json         with --dry-run: the report as JSON on standard output\n"
    "  --dict FILE    the dictionary (default: dict.db beside this program)\n"
    "  --codepage N   the code page of ANSI files (default: the locale's)\n"
    "\n"
    "Read-only files and files that cannot be read are passed over; files that\n"
    "cannot be rewritten safely are left as they were and named. After a run\n"
    "that was interrupted (killed, stopped), the files it already rewrote with\n"
    "the same direction, mode and dictionary, unchanged since, are passed over\n"
    "and counted, so that no file is converted twice.\n"
    "exit status: 0 every file rewritten (or previewed), 1 some file passed over or\n"
    "failed, 2 bad usage or the dictionary cannot be read.\n";

// The dry run's report: the files and their terms on standard output.
void PrintPreview(const ReplacePreview& preview, bool json) {
    if (json) {
        const std::string out = ReplacePreviewJson(preview);
        std::fwrite(out.data(), 1, out.size(), stdout);
        return;
    }
    std::u16string text;
    for (const FilePreview& file : preview.files) {
        text += EscapeControls(file.path) + u"：" + PreviewFileSummary(file) + u"\n";
        for (const TermCount& term : file.terms) text += u"    " + PreviewTermLine(term) + u"\n";
    }
    for (const std::u16string& path : preview.tally.doneBefore)
        text += EscapeControls(path) + u"：" + previewtext::kDoneBefore + u"\n";
    PrintOut(text + PreviewSummaryLine(preview) + u"\n");
}

}  // namespace

int RunReplaceCommand(const std::vector<std::string>& arguments) {
    CommandFrame frame("replace", kReplaceUsage, arguments);
    if (const std::optional<int> status = frame.Begin()) return *status;
    const bool s2t = frame.Flag("--s2t");
    const bool t2s = frame.Flag("--t2s");
    const bool longest = frame.Flag("--longest");
    const bool dryRun = frame.Flag("--dry-run");
    const bool json = frame.Flag("--json");
    const std::optional<std::string> dictOption = frame.Value("--dict", "a file");
    if (!frame.TakeOperands()) return frame.UsageError();
    if (s2t == t2s) return frame.UsageError("give exactly one of --s2t and --t2s");
    if (json && !dryRun) return frame.UsageError("--json goes with --dry-run");
    if (frame.Operands().empty()) return frame.UsageError("no PATH given");
    if (HasEmptyOperand(frame.Operands())) return frame.UsageError("an empty PATH was given");
    if (const auto root = RootOperand(frame.Operands())) return frame.UsageError(RootOperandMessage(*root));

    // Unlike the window, a dictionary that cannot be read stops the run: a
    // script would otherwise rewrite every file without replacing anything.
    Dictionary dict;
    if (!frame.LoadDataFile(dictOption, u"dict.db",
                            [&](const std::u16string& path) { return LoadDictionaryFile(path, dict); }))
        return kExitUsage;

    if (!frame.FillWorkList()) return kExitFailed;
    ReplaceRequest request;
    request.files = frame.Files();
    request.direction = s2t ? ReplaceDirection::SimplifiedToTraditional : ReplaceDirection::TraditionalToSimplified;
    request.mode = longest ? ReplaceMode::LongestMatch : ReplaceMode::Classic;
    JobTally tally;
    if (dryRun) {
        frame.Context().quiet = true;
        const ReplacePreview preview = ReplacePreviewJob(request, dict, frame.Context());
        PrintPreview(preview, json);
        tally = preview.tally;
        for (const FailedFile& f : tally.failed) PrintErr(EscapeControls(f.path) + u"：" + f.reason + u"\n");
        // The dry run shows no box: a script is told which files were passed over.
        for (const std::u16string& path : tally.skipped)
            PrintErr(u"已跳过（" + jobtext::kSkippedReplace + u"）：" + EscapeControls(path) + u"\n");
    } else {
        tally = ReplaceVocabularyJob(request, dict, frame.Context());
    }

    // A real run's box (on stderr) named the skipped and failed files.
    frame.Summary(tally.done, tally.skipped.size(), tally.failed.size(), std::nullopt, tally.unchanged,
                  tally.doneBefore.size());
    return frame.Finish(frame.PassedOver() == 0 && tally.AllDone() ? kExitOk : kExitFailed);
}
