// dadezura-cli: runs the window's three jobs from the same core code, for
// scripts and batch builds.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/ConsoleJournal.h"
#include "cli/ConsolePlatform.h"
#include "job/JobJournal.h"

#ifndef DZ_VERSION
#define DZ_VERSION "0"
#endif

namespace {
const char kUsage[] =
    "usage: dadezura-cli COMMAND [OPTIONS] ARGUMENTS...\n"
    "\n"
    "commands:\n"
    "  compile [--vorrin] [--qel FILE] PATH...            compile game text files\n"
    "  replace (--s2t | --t2s) [--longest] [--dry-run] [--dict FILE] PATH...\n"
    "                                                     replace vocabulary in place\n"
    "  merge SOURCE TRANSLATION DIFFERENCE MERGED_NAME     carry a translation over\n"
    "  glyphs [--qel FILE] [--json] PATH...               characters needed, missing, room left\n"
    "  dict check [--json] [FILE]                         check a dictionary\n"
    "  undo [--list] [--job ID]                           take the last job (or job ID) back\n"
    "\n"
    "every command takes --codepage N (the ANSI code page of this run) and --help;\n"
    "dadezura-cli --version prints the version.\n"
    "exit status: 0 done, 1 a file skipped or failed or the merge failed (or the\n"
    "report could not be written), 2 bad usage or missing data file, 3 characters\n"
    "out of range.\n";

int Run(std::vector<std::string> args) {
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (command == "--version") {
        std::fputs("dadezura-cli " DZ_VERSION "\n", stdout);
        return kExitOk;
    }
    if (command == "compile") return RunCompileCommand(args);
    if (command == "replace") return RunReplaceCommand(args);
    if (command == "merge") return RunMergeCommand(args);
    if (command == "glyphs") return RunGlyphsCommand(args);
    if (command == "dict") return RunDictCommand(args);
    if (command == "undo") return RunUndoCommand(args);
    std::fprintf(stderr, "dadezura-cli: unknown command '%s'\n\n%s", command.c_str(), kUsage);
    return kExitUsage;
}
}  // namespace

int main(int argc, char** argv) {
    console::Prepare();
    InitConsoleEncoding();
    // Every job that replaces a file keeps its old version here.
    SetJobJournal(ConsoleJournal());
    int status = kExitFailed;
    try {
        status = Run(console::Arguments(argc, argv));
    } catch (const std::bad_alloc&) {
        // Whatever ran out of memory (a dictionary with a line of hundreds of
        // megabytes, inputs larger than the memory there is) has unwound: its
        // temporary files are removed, the files it would replace are as they were.
        PrintErr(u"dadezura-cli：内存不足，已停止；尚未写完的文件保持原样。\n");
        status = kExitFailed;
    }
    PrintLeftoversRemoved();
    // A report that could not be written is lost: that is a failure, not
    // success (a full disk, >/dev/full).
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintErr(u"dadezura-cli: 无法写入标准输出\n");
        return status == kExitUsage ? status : kExitFailed;
    }
    return status;
}
