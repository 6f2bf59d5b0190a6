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
#include "vocab/ReplaceVocabularyJob.h"

namespace {

const char kReplaceUsage[] =
    "usage: dadezura-cli replace (--s2t | --t2s) [--dict FILE] [--codepage N] PATH...\n"
    "\n"
    "Rewrites every .lngs/.infos file named (folders are walked) in place as UTF-16LE\n"
    "text, replacing the dictionary's terms. The last path is processed first.\n"
    "\n"
    "  --s2t          Simplified terms to Traditional terms\n"
    "  --t2s          Traditional terms to Simplified terms\n"
    "  --dict FILE    the dictionary (default: dict.db beside this program)\n"
    "  --codepage N   the code page of ANSI files (default: the locale's)\n"
    "\n"
    "Read-only files and files that cannot be read are passed over; files that\n"
    "cannot be rewritten safely are left as they were and named.\n"
    "exit status: 0 every file rewritten, 1 some file passed over or failed,\n"
    "2 bad usage or the dictionary cannot be read.\n";

}  // namespace

int RunReplaceCommand(const std::vector<std::string>& arguments) {
    CommandFrame frame("replace", kReplaceUsage, arguments);
    if (const std::optional<int> status = frame.Begin()) return *status;
    const bool s2t = frame.Flag("--s2t");
    const bool t2s = frame.Flag("--t2s");
    const std::optional<std::string> dictOption = frame.Value("--dict", "a file");
    if (!frame.TakeOperands()) return frame.UsageError();
    if (s2t == t2s) return frame.UsageError("give exactly one of --s2t and --t2s");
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
    const JobTally tally = ReplaceVocabularyJob(request, dict, frame.Context());

    // The job's box (on stderr) named the skipped and failed files.
    frame.Summary(tally.done, tally.skipped.size(), tally.failed.size());
    return frame.Finish(frame.PassedOver() == 0 && tally.AllDone() ? kExitOk : kExitFailed);
}
