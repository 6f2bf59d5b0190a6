// dadezura-cli compile: the window's compile job over the files named on the
// command line, through the same job code, with a report that says where each
// character the game cannot show was met first.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CommandFrame.h"
#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/JobSummary.h"
#include "compile/CharTable.h"
#include "compile/CompileJob.h"
#include "system/Paths.h"
#include "system/Utf.h"

namespace {

void PrintOutOfRange(const OutOfRangeList& list) {
    if (list.empty()) return;
    PrintOut(u"以下字符超出范围，将无法在游戏中显示：\n" +
             ListOutOfRange(list, OutOfRangeLayout::Table, EscapeControls));
}

int RunCompile(CommandFrame& frame) {
    CompileRequest request;
    request.options.vorrin = frame.Flag("--vorrin");

    // Unlike the window, a character list that cannot be read stops the run:
    // with an empty table every text would compile to spaces.
    CharTable table;
    const std::optional<std::u16string> qelPath =
        frame.LoadDataFile(frame.Value("--qel"), u"QEL.db",
                           [&](const std::u16string& path) { return LoadCharacterListFile(path, table); });
    if (!qelPath) return kExitUsage;
    if (!table.HasCharacters()) {
        PrintErr(u"\"" + EscapeControls(*qelPath) + u"\" 中没有任何字符，编译未开始。\n");
        return kExitUsage;
    }
    if (table.unnamed() > 0) PrintErr(compiletext::ListCutText(table.unnamed()) + u"\n");

    if (!frame.FillWorkList()) return kExitFailed;
    request.files = frame.Files();
    request.askAboutOutOfRange = false;  // the report below says more than the window's box
    frame.Context().quiet = true;
    const CompileResult result = CompileJob(request, table, frame.Context());
    const JobTally& tally = result.tally;

    PrintOutOfRange(result.outOfRange);
    PrintProblemFiles(tally.skipped, jobtext::kSkippedCompile, tally.failed, jobtext::kFailedHeader);
    frame.Summary(tally, result.outOfRange.chars().size());
    if (frame.PassedOver() > 0 || !tally.AllDone()) return frame.Finish(kExitFailed);
    return frame.Finish(result.outOfRange.empty() ? kExitOk : kExitOutOfRange);
}

}  // namespace

const CommandRow kCompileCommand = {
    .name = "compile",
    .summary = "compile game text files",
    .options = {{.name = "--vorrin",
                 .help = "for the Vorrin engine (its font tags, no font-name replacement)",
                 .overview = true},
                {.name = "--qel",
                 .value = "FILE",
                 .needs = "a file",
                 .help = "the character list (default: QEL.db beside this program)",
                 .overview = true},
                kCodePageOption},
    .operands = {.kind = OperandKind::Paths, .synopsis = "PATH..."},
    .description =
        "Compiles every .lngs/.infos file named (folders are walked) into the file the\n"
        "game reads, beside it, with the last character of the name dropped\n"
        "(X.lngs -> X.lng). The last path is processed first.\n"
        "\n",
    .epilogue =
        "\n"
        "Characters the game cannot show are listed on standard output, one a line,\n"
        "with the file and line where each was met first. Files that cannot be opened\n"
        "or whose compiled file cannot be created are passed over and named; files that\n"
        "fail while being compiled keep their earlier compiled file and are named.\n"
        "exit status: 0 done, 1 some file passed over or failed (or no file found),\n"
        "2 bad usage or the character list cannot be read, 3 done but characters were\n"
        "out of range.\n",
    .run = RunCompile,
};
