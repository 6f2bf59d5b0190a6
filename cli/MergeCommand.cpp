// dadezura-cli merge: the window's compare and merge, with its boxes printed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/ConsoleDialogOps.h"
#include "dialog/ControlIds.h"
#include "merge/CompareAndMerge.h"
#include "system/Paths.h"
#include "system/Utf.h"

namespace {
const char kMergeUsage[] =
    "usage: dadezura-cli merge [--codepage N] [--align] [--report FILE] [--json]\n"
    "                          SOURCE TRANSLATION DIFFERENCE MERGED_NAME\n"
    "\n"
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
    "line gets its translation where it now stands.\n"
    "\n"
    "After every merge the counts of lines carried, moved, changed (written after\n"
    "their old translation as \";...*\"), new and deleted go to standard error.\n"
    "  --json         print the counts as one JSON object on standard output\n"
    "  --report FILE  write one line per line of DIFFERENCE to FILE (UTF-8), tab\n"
    "                 separated: carried|moved|changed|new, its line number in\n"
    "                 DIFFERENCE, the line number of its source line in SOURCE\n"
    "                 (\"-\" for a new line), the line itself\n"
    "\n"
    "exit status: 0 merged, 1 the merge failed (the reason on standard error),\n"
    "2 bad usage.\n";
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

bool WriteReport(const std::string& path, const MergeReport& report) {
    std::ofstream out(ToFsPath(FromUtf8(path)), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::string line;
    for (std::size_t j = 0; j < report.diffLines.size(); ++j) {
        const std::size_t source = report.trace.source[j];
        line = FateName(report.trace.fate[j]);
        line += '\t';
        line += std::to_string(report.diffLineNumbers[j]);
        line += '\t';
        line += source == kNoSource ? "-" : std::to_string(report.sourceLineNumbers[source]);
        line += '\t';
        line += ToUtf8(report.diffLines[j]);
        line += '\n';
        out << line;
    }
    out.flush();
    return static_cast<bool>(out);
}

std::string CountsJson(MergeMode mode, const MergeCounts& c) {
    return std::string("{\"mode\":\"") + (mode == MergeMode::Aligned ? "aligned" : "greedy") +
           "\",\"carried\":" + std::to_string(c.carried) + ",\"moved\":" + std::to_string(c.moved) +
           ",\"changed\":" + std::to_string(c.changed) + ",\"new\":" + std::to_string(c.added) +
           ",\"deleted\":" + std::to_string(c.deleted) + "}\n";
}

}  // namespace

int RunMergeCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    if (TakeFlag(args, "--help") || TakeFlag(args, "-h")) {
        std::fputs(kMergeUsage, stdout);
        return kExitOk;
    }
    if (!TakeCodePageOption(args)) return kExitUsage;
    const MergeMode mode = TakeFlag(args, "--align") ? MergeMode::Aligned : MergeMode::Greedy;
    const bool json = TakeFlag(args, "--json");
    bool reportMissingValue = false;
    const std::optional<std::string> reportPath = TakeValueOption(args, "--report", reportMissingValue);
    if (reportMissingValue || (reportPath && reportPath->empty())) {
        std::fprintf(stderr, "dadezura-cli merge: --report needs a file name\n\n%s", kMergeUsage);
        return kExitUsage;
    }

    std::string unknown;
    const std::optional<std::vector<std::string>> operands = TakeOperands(args, unknown);
    if (!operands) {
        std::fprintf(stderr, "dadezura-cli merge: unknown option '%s'\n\n%s", unknown.c_str(), kMergeUsage);
        return kExitUsage;
    }
    std::vector<std::u16string> paths;
    for (const std::string& operand : *operands) paths.push_back(ArgumentAsPath(operand));
    if (paths.size() != 4) {
        std::fprintf(stderr, "dadezura-cli merge: expected 4 arguments, got %zu\n\n%s", paths.size(), kMergeUsage);
        return kExitUsage;
    }
    if (HasEmptyOperand(*operands)) {
        std::fprintf(stderr, "dadezura-cli merge: an empty argument was given\n\n%s", kMergeUsage);
        return kExitUsage;
    }

    ConsoleDialogOps ops;
    MergeReport report;
    report.perLine = reportPath.has_value();
    InstallStopSignals();  // the merge in hand is finished (or discarded), never cut off
    if (CompareAndMerge(ops, paths[0], paths[1], paths[2], paths[3], mode, &report) != MergeOutcome::Done) {
        PrintSummary("merge", 0, 0, 1);
        return StatusAfterStop(kExitFailed);
    }
    if (json)
        std::fputs(CountsJson(mode, report.trace.counts).c_str(), stdout);
    else
        PrintOut(ops.GetText(ids::kMergeStatus) + u"\n");
    const MergeCounts& c = report.trace.counts;
    std::fprintf(stderr, "%zu carried, %zu moved, %zu changed, %zu new, %zu deleted\n", c.carried, c.moved, c.changed,
                 c.added, c.deleted);
    bool reported = true;
    if (reportPath && !WriteReport(*reportPath, report)) {
        std::fprintf(stderr, "dadezura-cli merge: cannot write the report '%s'\n", reportPath->c_str());
        reported = false;
    }
    PrintSummary("merge", 1, 0, 0);
    return StatusAfterStop(reported ? kExitOk : kExitFailed);
}
