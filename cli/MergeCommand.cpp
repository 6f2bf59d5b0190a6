// dadezura-cli merge: the window's compare and merge, with its boxes printed.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/ConsoleDialogOps.h"
#include "dialog/ControlIds.h"
#include "merge/CompareAndMerge.h"
#include "textfile/Paths.h"
#include "textfile/Utf.h"

namespace {
const char kMergeUsage[] =
    "usage: dadezura-cli merge [--codepage N] SOURCE TRANSLATION DIFFERENCE MERGED_NAME\n"
    "\n"
    "Carries the translation of SOURCE over to DIFFERENCE, the changed game text.\n"
    "The merged file MERGED_NAME is written into DIFFERENCE's folder as ANSI text\n"
    "(code page N, default the system's): unchanged lines get their translation,\n"
    "new lines come untranslated, and a replaced line's old translation is kept\n"
    "in front of it as \";translation*\". SOURCE and TRANSLATION must have the same\n"
    "number of non-blank lines. Put \"--\" before paths that begin with \"-\".\n"
    "\n"
    "exit status: 0 merged, 1 the merge failed (the reason on standard error),\n"
    "2 bad usage.\n";
}  // namespace

int RunMergeCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    if (TakeFlag(args, "--help") || TakeFlag(args, "-h")) {
        std::fputs(kMergeUsage, stdout);
        return kExitOk;
    }
    if (!TakeCodePageOption(args)) return kExitUsage;

    std::string unknown;
    const std::optional<std::vector<std::string>> operands = TakeOperands(args, unknown);
    if (!operands) {
        std::fprintf(stderr, "dadezura-cli merge: unknown option '%s'\n\n%s", unknown.c_str(), kMergeUsage);
        return kExitUsage;
    }
    std::vector<std::u16string> paths;
    for (const std::string& operand : *operands) paths.push_back(FromFsPath(std::filesystem::path(operand)));
    if (paths.size() != 4) {
        std::fprintf(stderr, "dadezura-cli merge: expected 4 arguments, got %zu\n\n%s", paths.size(), kMergeUsage);
        return kExitUsage;
    }
    if (HasEmptyOperand(*operands)) {
        std::fprintf(stderr, "dadezura-cli merge: an empty argument was given\n\n%s", kMergeUsage);
        return kExitUsage;
    }

    ConsoleDialogOps ops;
    InstallStopSignals();  // the merge in hand is finished (or discarded), never cut off
    if (CompareAndMerge(ops, paths[0], paths[1], paths[2], paths[3]) != MergeOutcome::Done)
        return StatusAfterStop(kExitFailed);
    PrintOut(ops.GetText(ids::kMergeStatus) + u"\n");
    return StatusAfterStop(kExitOk);
}
