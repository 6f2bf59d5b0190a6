// dadezura-cli merge: the window's compare and merge, with its boxes printed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CommandFrame.h"
#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/Operands.h"
#include "job/FailureReason.h"
#include "job/JobFrame.h"
#include "merge/CompareAndMerge.h"
#include "merge/LineSimilarity.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "textfile/SafeRewrite.h"
#include "textfile/WholeFileRewrite.h"

namespace {
// Gives the report's first column. New, and any value not listed, falls through to "new".
const char* FateName(LineFate fate) {
    switch (fate) {
        case LineFate::Carried:
            return "carried";
        case LineFate::Moved:
            return "moved";
        case LineFate::Changed:
            return "changed";
        case LineFate::New:
            break;
    }
    return "new";
}

// The report replaces whatever stands at its path (a link there is replaced,
// never written through) and is never left half written: on a full disk or
// over a read-only file, what stood there stays.
IoResult WriteReport(const std::u16string& path, const MergeReport& report) {
    std::string text;
    // trace.source and trace.fate are read with the same index j as diffLines, one tab-separated
    // line per line of DIFFERENCE.
    for (std::size_t j = 0; j < report.diffLines.size(); ++j) {
        const std::size_t source = report.trace.source[j];
        text += FateName(report.trace.fate[j]);
        text += '\t';
        text += std::to_string(report.diffLineNumbers[j]);
        text += '\t';
        // kNoSource marks a line with no source line. It is written as "-" and never used as an
        // index. Otherwise the stored SOURCE line number is written, not the index.
        text += source == kNoSource ? "-" : std::to_string(report.sourceLineNumbers[source]);
        text += '\t';
        text += ToUtf8(report.diffLines.Text(j));  // a lone surrogate as U+FFFD
        // Only a changed line that has a source line gets the two extra columns. Every other line
        // ends after its own text.
        if (report.trace.fate[j] == LineFate::Changed && source != kNoSource) {
            text += '\t';
            text += ToUtf8(report.sourceLines.Text(source));
            // Sixteen bytes hold the tab and a value between 0 and 1 with three decimals, such as
            // "\t0.875". snprintf would cut anything longer rather than overrun.
            char similarity[16];
            std::snprintf(similarity, sizeof similarity, "\t%.3f",
                          KeySimilarity(report.diffLines[j], report.sourceLines[source]));
            text += similarity;
        }
        text += '\n';
    }
    // The whole report is built in memory first and then written in a single replacing rewrite.
    return RewriteWithBytes(path, text, LinkPolicy::Replace);
}

// Why the report could not be written, in the user's words.
std::u16string ReportFailureCause(const IoResult& result) {
    // NotWritable gets its own wording. Every other error is described by CauseText from its code
    // and detail.
    if (result.error == IoError::NotWritable) return u"只读、是文件夹或无法写入";
    return CauseText(result.code, result.detail);
}

// The report must not take the place of an input or of the merged file.
bool ReportReplacesAFileOfTheMerge(const std::u16string& report, const MergeRequest& request) {
    // The merged path is composed the same way the merge composes it, so a report naming the file
    // about to be written is caught before anything is read or written.
    const std::u16string merged = ComposeMergedPath(request.difference, request.mergedName);
    // IsSameFile is tried in both argument orders for each of the four files. Any match stops the
    // run as bad usage.
    for (const std::u16string* file : {&request.source, &request.translation, &request.difference, &merged})
        if (IsSameFile(report, *file) || IsSameFile(*file, report)) return true;
    return false;
}

// The merge as the closing line counts it: the merged file done or failed,
// and a report that could not be written as failed too (the reasons were
// told already).
JobTally MergeTally(bool merged, const MergeRequest& request, const std::u16string& unwrittenReport = {}) {
    // done is set only when the merged file was written. A failed merge is named by the merged
    // file's path with an empty reason, because the reason was already printed.
    JobTally tally;
    if (merged)
        tally.done = 1;
    else
        tally.failed.push_back({ComposeMergedPath(request.difference, request.mergedName), {}});
    // An unwritten report is a second failed entry, so a successful merge with an unwritable
    // report counts as 1 done and 1 failed.
    if (!unwrittenReport.empty()) tally.failed.push_back({unwrittenReport, {}});
    return tally;
}

std::string CountsJson(MergeMode mode, const MergeCounts& c) {
    return std::string("{\"mode\":\"") + (mode == MergeMode::Aligned ? "aligned" : "greedy") +
           "\",\"carried\":" + std::to_string(c.carried) + ",\"moved\":" + std::to_string(c.moved) +
           ",\"changed\":" + std::to_string(c.changed) + ",\"suggested\":" + std::to_string(c.changed) + ",\"new\":" + std::to_string(c.added) +
           ",\"deleted\":" + std::to_string(c.deleted) + "}\n";
}

int RunMerge(CommandFrame& frame) {
    MergeRequest request;
    request.mode = frame.Flag("--align") ? MergeMode::Aligned : MergeMode::Greedy;
    const bool json = frame.Flag("--json");
    if (const std::optional<std::string>& similarity = frame.Value("--similarity")) {
        char* end = nullptr;
        // Rejects text that is empty or has anything after the number, such as "50%". The negated
        // range test also rejects NaN. "50" becomes a minSimilarity of 0.5.
        const double percent = std::strtod(similarity->c_str(), &end);
        if (similarity->empty() || *end != '\0' || !(percent >= 0 && percent <= 100))
            return frame.UsageError("--similarity takes a percentage from 0 to 100");
        request.minSimilarity = percent / 100.0;
    }
    const std::optional<std::string>& reportPath = frame.Value("--report");
    // "--report=" yields an empty value, which is refused here instead of being taken as the
    // current folder.
    if (reportPath && reportPath->empty()) return frame.UsageError("--report needs a file name");
    const std::vector<std::string>& operands = frame.Operands();
    // kMergeCommand declares exactly four operands, and this indexing relies on that.
    request.source = ArgumentAsPath(operands[0]);
    request.translation = ArgumentAsPath(operands[1]);
    request.difference = ArgumentAsPath(operands[2]);
    request.mergedName = ArgumentAsPath(operands[3]);

    // Checked before the merge, so a report that would overwrite an input or the merged file
    // leaves everything untouched.
    if (reportPath && ReportReplacesAFileOfTheMerge(ArgumentAsPath(*reportPath), request))
        return frame.UsageError("the report '" + *reportPath + "' would replace an input or the merged file");

    MergeReport report;
    // The per-line trace is recorded only when a report will be written.
    report.perLine = reportPath.has_value();
    // The merge in hand is finished (or discarded), never cut off.
    const MergeOutcome outcome = CompareAndMerge(request, frame.Context(), &report);
    // A merged name that names an input is bad usage: nothing was read or written.
    if (outcome == MergeOutcome::MergedIsInput) return kExitUsage;
    // Any other failure counts the merged file as failed in the summary and exits with the failure
    // status.
    if (outcome != MergeOutcome::Done) {
        frame.Summary(MergeTally(false, request));
        return frame.Finish(kExitFailed);
    }
    const MergeCounts& c = report.trace.counts;
    // The counts go to standard output, either as JSON or as the window's text. The plain-English
    // counts line on standard error is printed in both cases.
    if (json)
        std::fputs(CountsJson(request.mode, c).c_str(), stdout);
    else
        PrintOut(MergeDoneText(request.mode, c) + u"\n");
    std::fprintf(stderr, "%zu carried, %zu moved, %zu changed, %zu new, %zu deleted\n", c.carried, c.moved, c.changed,
                 c.added, c.deleted);
    // The default walk leaves lines untranslated whose translation exists
    // (a moved block, recurring lines): say so, and what keeps them.
    if (request.mode == MergeMode::Greedy && report.trace.notCarried > 0)
        std::fprintf(stderr, "lines left untranslated although TRANSLATION translates them: %zu (--align keeps them)\n",
                     report.trace.notCarried);
    // The report is written only after the merge is done, so a report that fails leaves the merged
    // file in place.
    std::u16string unwritten;  // the report, when it could not be written
    if (reportPath) {
        const std::u16string path = ArgumentAsPath(*reportPath);
        if (const IoResult written = WriteReport(path, report); !written) {
            const std::u16string cause = ReportFailureCause(written);
            // When the cause is empty, the message ends after the quoted path with no colon.
            PrintErr(u"dadezura-cli merge: cannot write the report '" + EscapeControls(path) + u"'" +
                     (cause.empty() ? u"" : u": " + cause) + u"\n");
            unwritten = path;
        }
    }
    // The merged file is done; a report that could not be written counts as failed.
    frame.Summary(MergeTally(true, request, unwritten));
    // Status 0 only when the merge and any requested report were both written.
    return frame.Finish(unwritten.empty() ? kExitOk : kExitFailed);
}

}  // namespace

// The command's row supplies the option table, the operand rule, and the help text. --similarity
// is listed as going with --align.
const CommandRow kMergeCommand = {
    .name = "merge",
    .summary = "carry a translation over",
    .options = {{.name = "--codepage", .value = "N", .needs = "a number"},
                {.name = "--align", .overview = true},
                {.name = "--similarity",
                 .value = "P",
                 .needs = "a percentage",
                 .help = "how similar (percent of characters that need no edit) a\n"
                         "line of SOURCE must be to be suggested (default 50)",
                 .with = "--align"},
                {.name = "--json", .help = "print the counts as one JSON object on standard output"},
                {.name = "--report",
                 .value = "FILE",
                 .needs = "a file name",
                 .help = "write one line per line of DIFFERENCE to FILE (UTF-8), tab\n"
                         "separated: carried|moved|changed|new, its line number in\n"
                         "DIFFERENCE, the line number of its source line in SOURCE\n"
                         "(\"-\" for a new line), the line itself, and for a changed\n"
                         "line the source line and the similarity of the two (0-1)"}},
    .operands = {.kind = OperandKind::Exactly, .synopsis = "SOURCE TRANSLATION DIFFERENCE MERGED_NAME", .count = 4},
    .description =
        "Carries the translation of SOURCE over to DIFFERENCE, the changed game text.\n"
        "The merged file MERGED_NAME is written into DIFFERENCE's folder as ANSI text\n"
        "(code page N, default the system's): unchanged lines get their translation,\n"
        "new lines come untranslated, and a replaced line's old translation is kept\n"
        "in front of it as \";translation*\". SOURCE and TRANSLATION must have the same\n"
        "number of non-blank lines. Put \"--\" before paths that begin with \"-\".\n"
        "\n"
        "The default walk takes, for each source line, its first occurrence further\n"
        "on in DIFFERENCE. --align aligns the two texts by a diff instead, so that\n"
        "lines that recur, moved blocks and deletions lose no translation; a moved\n"
        "line gets its translation where it now stands. A changed or new line gets\n"
        "as a suggestion (\";translation*\" in front of it) the translation of the\n"
        "most similar line of SOURCE: the line the alignment puts opposite when it is\n"
        "similar enough, else the most similar line anywhere in SOURCE. A line whose\n"
        "spaces around it changed gets its old translation as a suggestion.\n"
        "\n"
        "After every merge the counts of lines carried, moved, changed (written after\n"
        "their old translation as \";...*\"), new and deleted go to standard error,\n"
        "and for the default walk how many lines came out untranslated although\n"
        "TRANSLATION has a translation for them (--align keeps those).\n",
    .epilogue =
        "\n"
        "MERGED_NAME must not name one of the three inputs, nor FILE an input or the\n"
        "merged file.\n"
        "\n"
        "exit status: 0 merged, 1 the merge failed or the report could not be written\n"
        "(the reason on standard error), 2 bad usage.\n",
    .run = RunMerge,
};
