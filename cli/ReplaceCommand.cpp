// dadezura-cli replace: the window's vocabulary replacement over the files
// named on the command line, through the same job code.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/ConsoleDialogOps.h"
#include "dialog/ControlIds.h"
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

int UsageError(const std::string& message) {
    std::fprintf(stderr, "dadezura-cli replace: %s\n\n%s", message.c_str(), kReplaceUsage);
    return kExitUsage;
}

}  // namespace

int RunReplaceCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    if (TakeFlag(args, "--help") || TakeFlag(args, "-h")) {
        std::fputs(kReplaceUsage, stdout);
        return kExitOk;
    }
    if (!TakeCodePageOption(args)) return kExitUsage;
    const bool s2t = TakeFlag(args, "--s2t");
    const bool t2s = TakeFlag(args, "--t2s");
    bool dictMissingValue = false;
    const std::optional<std::string> dictOption = TakeValueOption(args, "--dict", dictMissingValue);
    if (dictMissingValue) return UsageError("--dict needs a file");
    if (s2t == t2s) return UsageError("give exactly one of --s2t and --t2s");

    std::string unknown;
    const std::optional<std::vector<std::string>> operands = TakeOperands(args, unknown);
    if (!operands) return UsageError("unknown option '" + unknown + "'");
    const std::vector<std::string>& paths = *operands;
    if (paths.empty()) return UsageError("no PATH given");
    if (HasEmptyOperand(paths)) return UsageError("an empty PATH was given");
    if (const auto root = RootOperand(paths)) return UsageError(RootOperandMessage(*root));

    // Unlike the window, a dictionary that cannot be read stops the run: a
    // script would otherwise rewrite every file without replacing anything.
    std::vector<std::u16string> tried;
    const std::u16string dictPath = dictOption ? ArgumentAsPath(*dictOption) : FindDataFile(u"dict.db", tried);
    Dictionary dict;
    if (!LoadDictionaryFile(dictPath, dict)) {
        if (dictPath.empty()) {
            PrintErr(u"无法读取\"dict.db\"。已查找以下位置：\n");
            for (const std::u16string& place : tried) PrintErr(u"  " + EscapeControls(place) + u"\n");
        } else {
            PrintErr(u"无法读取\"" + EscapeControls(dictPath) + u"\"。\n");
        }
        return kExitUsage;
    }

    ConsoleDialogOps ops;
    ops.CheckButton(s2t ? ids::kSimpToTrad : ids::kTradToSimp, 1);
    const int passedOver = FillWorkList(ops, paths);
    if (ops.ListCount() == 0) {
        // A folder that could not be read was named already, with its cause.
        if (passedOver == 0) PrintErr(u"dadezura-cli replace: no .lngs or .infos file found\n");
        return kExitFailed;
    }
    const JobTally tally = ReplaceVocabularyProc(ops, dict, InstallStopSignals());

    // The window passes over these silently; a script is told which they were.
    for (const std::u16string& path : tally.skipped)
        PrintErr(u"已跳过（无法读取或只读）：" + EscapeControls(path) + u"\n");
    PrintSummary("replace", tally.done, tally.skipped.size() + static_cast<std::size_t>(passedOver),
                 tally.failed.size());
    return StatusAfterStop(passedOver == 0 && tally.AllDone() ? kExitOk : kExitFailed);
}
