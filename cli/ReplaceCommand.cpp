// dadezura-cli replace: the window's vocabulary replacement over the files
// named on the command line, through the same job code.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CommandFrame.h"
#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/JobSummary.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplacePreviewJob.h"
#include "vocab/ReplacePreviewText.h"
#include "vocab/ReplaceVocabularyJob.h"

namespace {

// The dry run's report: the files and their terms on standard output.
void PrintPreview(const ReplacePreview& preview, bool json) {
    // The JSON is written as raw bytes with fwrite, and this function adds no newline.
    if (json) {
        const std::string out = ReplacePreviewJson(preview);
        std::fwrite(out.data(), 1, out.size(), stdout);
        return;
    }
    std::u16string text;
    // Each file gets a summary line, followed by one indented line per term.
    for (const FilePreview& file : preview.files) {
        text += EscapeControls(file.path) + u"：" + PreviewFileSummary(file) + u"\n";
        for (const TermCount& term : file.terms) text += u"    " + PreviewTermLine(term) + u"\n";
    }
    // Files an interrupted run of the same job already finished are listed after the previewed
    // files.
    for (const std::u16string& path : preview.tally.doneBefore)
        text += EscapeControls(path) + u"：" + previewtext::kDoneBefore + u"\n";
    // The closing preview summary line is appended, and the whole report goes out in a single
    // PrintOut call.
    PrintOut(text + PreviewSummaryLine(preview) + u"\n");
}

int RunReplace(CommandFrame& frame) {
    const bool dryRun = frame.Flag("--dry-run");
    // Unlike the window, a dictionary that cannot be read stops the run: a
    // script would otherwise rewrite every file without replacing anything.
    Dictionary dict;
    // Uses --dict when it is given, otherwise the default name dict.db. A dictionary that fails to
    // load ends the run with the usage status, 2, as the epilogue states.
    if (!frame.LoadDataFile(frame.Value("--dict"), u"dict.db",
                            [&](const std::u16string& path) { return LoadDictionaryFile(path, dict); }))
        return kExitUsage;

    // A work list that cannot be filled ends the run as failed before any file is touched.
    if (!frame.FillWorkList()) return kExitFailed;
    ReplaceRequest request;
    request.files = frame.Files();
    // Only --s2t selects Simplified to Traditional, so --t2s and giving neither flag both mean
    // Traditional to Simplified.
    request.direction =
        frame.Flag("--s2t") ? ReplaceDirection::SimplifiedToTraditional : ReplaceDirection::TraditionalToSimplified;
    request.mode = frame.Flag("--longest") ? ReplaceMode::LongestMatch : ReplaceMode::Classic;
    JobTally tally;
    if (dryRun) {
        // Only the dry run sets quiet on the job context. A real run keeps its box.
        frame.Context().quiet = true;
        const ReplacePreview preview = ReplacePreviewJob(request, dict, frame.Context());
        PrintPreview(preview, frame.Flag("--json"));
        // The preview's tally feeds the same summary line and exit status as a real run.
        tally = preview.tally;
        // The dry run shows no box: a script is told which files were passed over.
        PrintProblemFiles(tally.skipped, jobtext::kSkippedReplace, tally.failed);
    } else {
        tally = ReplaceVocabularyJob(request, dict, frame.Context());
    }

    // A real run's box (on stderr) named the skipped and failed files.
    frame.Summary(tally);
    // Status 0 only when no operand was passed over while filling the list and the job's tally
    // reports every file done. Otherwise it is 1.
    return frame.Finish(frame.PassedOver() == 0 && tally.AllDone() ? kExitOk : kExitFailed);
}

}  // namespace

// The command's row declares the options (--s2t and --t2s marked oneOf, --json going with
// --dry-run), the PATH operands, the help text, and RunReplace as its entry point.
const CommandRow kReplaceCommand = {
    .name = "replace",
    .summary = "replace vocabulary in place",
    .options = {{.name = "--s2t", .help = "Simplified terms to Traditional terms", .overview = true, .oneOf = true},
                {.name = "--t2s", .help = "Traditional terms to Simplified terms", .overview = true, .oneOf = true},
                {.name = "--longest",
                 .help = "longest match first (\"整词优先\"): one pass, the longest term\n"
                         "at each position, replaced text never replaced again; a pair\n"
                         "of two equal terms protects its phrase (default: the pairs one\n"
                         "after another, the last line of the dictionary first)",
                 .overview = true},
                {.name = "--dry-run",
                 .help = "write nothing: per file, how many terms would be replaced,\n"
                         "which ones, and whether its encoding or line ends would change;\n"
                         "a summary line at the end",
                 .overview = true},
                {.name = "--json",
                 .help = "with --dry-run: the report as JSON on standard output",
                 .with = "--dry-run"},
                {.name = "--dict",
                 .value = "FILE",
                 .needs = "a file",
                 .help = "the dictionary (default: dict.db beside this program)",
                 .overview = true},
                kCodePageOption},
    .operands = {.kind = OperandKind::Paths, .synopsis = "PATH..."},
    .description =
        "Rewrites every .lngs/.infos file named (folders are walked) in place as UTF-16LE\n"
        "text, replacing the dictionary's terms. The last path is processed first.\n"
        "\n",
    .epilogue =
        "\n"
        "Read-only files and files that cannot be read are passed over; files that\n"
        "cannot be rewritten safely are left as they were and named. After a run\n"
        "that was interrupted (killed, stopped), the files it already rewrote with\n"
        "the same direction, mode and dictionary, unchanged since, are passed over\n"
        "and counted, so that no file is converted twice.\n"
        "exit status: 0 every file rewritten (or previewed), 1 some file passed over or\n"
        "failed, 2 bad usage or the dictionary cannot be read.\n",
    .run = RunReplace,
};
