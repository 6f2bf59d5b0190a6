// dadezura-cli dict check: what in a dictionary is lost, ambiguous or does
// not do what it seems to (the window's "检查词典…").
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CommandFrame.h"
#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/DataFiles.h"
#include "cli/Operands.h"
#include "cli/StopSignals.h"
#include "vocab/DictionaryCheck.h"
#include "vocab/DictionaryCheckText.h"

namespace {

// Checks the named dictionary, or else the dict.db found by the window's rule, then prints the
// report as text or JSON. It returns 1 only when the file could not be opened or read to its end.
int RunDictCheck(CommandFrame& frame) {
    const bool json = frame.Flag("--json");
    std::u16string path;
    // Only the first operand is read.
    if (!frame.Operands().empty()) {
        path = ArgumentAsPath(frame.Operands().front());
    } else {
        std::vector<std::u16string> tried;
        path = FindDataFile(u"dict.db", tried);
        // No dict.db was found anywhere: every place tried is listed with its control characters
        // escaped, and the run ends with 1 without going through Finish.
        if (path.empty()) {
            PrintErr(u"无法读取\"dict.db\"。已查找以下位置：\n");
            for (const std::u16string& place : tried) PrintErr(u"  " + EscapeControls(place) + u"\n");
            return kExitFailed;
        }
    }
    // Ctrl-C and SIGTERM end the check soon, with what it found so far.
    const DictionaryCheckReport report = CheckDictionaryFile(path, StopFlag());
    if (json) {
        const std::string out = DictionaryCheckJson(report);
        // JSON is written as raw bytes and skips the code-page conversion and escaping that
        // PrintOut applies.
        std::fwrite(out.data(), 1, out.size(), stdout);
    } else {
        PrintOut(DictionaryCheckText(report));
    }
    // The report is printed before this test, so whatever was read before a failure is still
    // shown; with --json no message is added to standard error.
    if (!report.opened || report.readFailed) {
        if (!json) PrintErr(u"无法读取\"" + EscapeControls(path) + u"\"。\n");
        return frame.Finish(kExitFailed);
    }
    // Problems found inside the dictionary never change the status: 0 only says that the file was
    // read.
    return frame.Finish(kExitOk);
}

}  // namespace

// One action so far; the word keeps room for more.
const CommandRow kDictCommand = {
    .name = "dict",
    .action = "check",
    .summary = "check a dictionary",
    .options = {{.name = "--json", .help = "the report as JSON on standard output", .overview = true},
                {.name = "--codepage",
                 .value = "N",
                 .needs = "a number",
                 .help = "the code page of an ANSI dictionary (default: the locale's)"}},
    .operands = {.kind = OperandKind::OptionalFile, .synopsis = "[FILE]"},
    .description =
        "Checks a dictionary (default: the dict.db the programs use) and reports, with\n"
        "line numbers: lines that are ignored and why, pairs with an empty term, terms\n"
        "listed twice with different counterparts, chains where the classic order\n"
        "replaces a result again, pairs that order makes unreachable, and pairs whose\n"
        "two terms are equal. Nothing is changed.\n"
        "\n",
    .epilogue =
        "\n"
        "exit status: 0 the file was checked (whatever it holds), 1 it could not be\n"
        "opened or read to its end, 2 bad usage, 130/143 stopped by Ctrl-C/SIGTERM\n"
        "(the report so far is printed).\n",
    .run = RunDictCheck,
};
