// dadezura-cli: runs the window's jobs from the same core code, for scripts
// and batch builds; its commands are the table in cli/CommandTable.cpp.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/CommandTable.h"
#include "cli/Commands.h"
#include "cli/ConsoleJournal.h"
#include "cli/ConsolePlatform.h"
#include "cli/ConsoleText.h"
#include "cli/JobSummary.h"
#include "job/JobJournal.h"

int main(int argc, char** argv) {
    console::Prepare();
    InitConsoleEncoding();
    // Every job that replaces a file keeps its old version here.
    SetJobJournal(ConsoleJournal());
    int status = kExitFailed;
    try {
        status = RunCommandLine(console::Arguments(argc, argv));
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
