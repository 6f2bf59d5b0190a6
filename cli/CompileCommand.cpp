// dadezura-cli compile: the window's compile job over the files named on the
// command line, through the same job code, with a report that says where each
// character the game cannot show was met first.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/ConsoleDialogOps.h"
#include "compile/CharTable.h"
#include "compile/CompileJob.h"
#include "dialog/ControlIds.h"
#include "system/Paths.h"
#include "system/Utf.h"

namespace {

const char kCompileUsage[] =
    "usage: dadezura-cli compile [--vorrin] [--qel FILE] [--codepage N] PATH...\n"
    "\n"
    "Compiles every .lngs/.infos file named (folders are walked) into the file the\n"
    "game reads, beside it, with the last character of the name dropped\n"
    "(X.lngs -> X.lng). The last path is processed first.\n"
    "\n"
    "  --vorrin       for the Vorrin engine (its font tags, no font-name replacement)\n"
    "  --qel FILE     the character list (default: QEL.db beside this program)\n"
    "  --codepage N   the code page of ANSI files (default: the locale's)\n"
    "\n"
    "Characters the game cannot show are listed on standard output, one a line,\n"
    "with the file and line where each was met first. Files that cannot be opened\n"
    "or whose compiled file cannot be created are passed over and named; files that\n"
    "fail while being compiled keep their earlier compiled file and are named.\n"
    "exit status: 0 done, 1 some file passed over or failed (or no file found),\n"
    "2 bad usage or the character list cannot be read, 3 done but characters were\n"
    "out of range.\n";

int UsageError(const std::string& message) {
    std::fprintf(stderr, "dadezura-cli compile: %s\n\n%s", message.c_str(), kCompileUsage);
    return kExitUsage;
}

void PrintOutOfRange(const OutOfRangeList& list) {
    if (list.empty()) return;
    std::u16string text = u"以下字符超出范围，将无法在游戏中显示：\n";
    for (std::size_t i = 0; i < list.chars().size(); ++i) {
        const char16_t ch = list.chars()[i];
        const SourceLocation& where = list.first()[i];
        text.push_back(ch);
        text += u"\t" + CodePointLabel(ch) + u"\t" + EscapeControls(where.path) + u":" +
                FromUtf8(std::to_string(where.line)) + u"\n";
    }
    PrintOut(text);
}

void PrintProblems(const JobTally& tally) {
    for (const std::u16string& path : tally.skipped)
        PrintErr(u"已跳过（无法打开或无法创建编译文件）：" + EscapeControls(path) + u"\n");
    if (tally.failed.empty()) return;
    std::u16string text = jobtext::kFailedHeader + u"\n";
    for (const FailedFile& f : tally.failed) text += EscapeControls(f.path) + u"：" + f.reason + u"\n";
    PrintErr(text);
}

}  // namespace

int RunCompileCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    if (TakeFlag(args, "--help") || TakeFlag(args, "-h")) {
        std::fputs(kCompileUsage, stdout);
        return kExitOk;
    }
    if (!TakeCodePageOption(args)) return kExitUsage;
    const bool vorrin = TakeFlag(args, "--vorrin");
    bool qelMissingValue = false;
    const std::optional<std::string> qelOption = TakeValueOption(args, "--qel", qelMissingValue);
    if (qelMissingValue) return UsageError("--qel needs a file");

    std::string unknown;
    const std::optional<std::vector<std::string>> operands = TakeOperands(args, unknown);
    if (!operands) return UsageError("unknown option '" + unknown + "'");
    const std::vector<std::string>& paths = *operands;
    if (paths.empty()) return UsageError("no PATH given");
    if (HasEmptyOperand(paths)) return UsageError("an empty PATH was given");
    if (const auto root = RootOperand(paths)) return UsageError(RootOperandMessage(*root));

    // Unlike the window, a character list that cannot be read stops the run:
    // with an empty table every text would compile to spaces.
    std::vector<std::u16string> tried;
    const std::u16string qelPath = qelOption ? ArgumentAsPath(*qelOption) : FindDataFile(u"QEL.db", tried);
    CharTable table;
    if (!LoadCharacterListFile(qelPath, table)) {
        if (qelPath.empty()) {
            PrintErr(u"无法读取\"QEL.db\"。已查找以下位置：\n");
            for (const std::u16string& place : tried) PrintErr(u"  " + EscapeControls(place) + u"\n");
        } else {
            PrintErr(u"无法读取\"" + EscapeControls(qelPath) + u"\"。\n");
        }
        return kExitUsage;
    }
    if (!table.HasCharacters()) {
        PrintErr(u"\"" + qelPath + u"\" 中没有任何字符，编译未开始。\n");
        return kExitUsage;
    }

    ConsoleDialogOps ops;
    ops.quiet = true;  // the report below says more than the window's boxes
    ops.CheckButton(ids::kVorrin, vorrin ? 1 : 0);
    const int passedOver = FillWorkList(ops, paths);
    if (ops.ListCount() == 0) {
        // A folder that could not be read was named already, with its cause.
        if (passedOver == 0) PrintErr(u"dadezura-cli compile: no .lngs or .infos file found\n");
        return kExitFailed;
    }

    OutOfRangeList outOfRange;
    const JobTally tally = CompileJob(ops, table, InstallStopSignals(), &outOfRange);

    PrintOutOfRange(outOfRange);
    PrintProblems(tally);
    PrintSummary("compile", tally.done, tally.skipped.size() + static_cast<std::size_t>(passedOver),
                 tally.failed.size(), outOfRange.chars().size());
    if (passedOver > 0 || !tally.AllDone()) return StatusAfterStop(kExitFailed);
    return StatusAfterStop(outOfRange.empty() ? kExitOk : kExitOutOfRange);
}
