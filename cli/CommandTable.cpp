/*
 * Dispatches the command line. It handles no arguments, help and --version itself, and otherwise
 * finds the row named by the first argument. It checks the row's action word, installs the stop
 * signals, builds the command's frame and lets Begin decide whether the row's run function is
 * called.
 */
#include "cli/CommandTable.h"

#include <array>
#include <cstdio>

#include "cli/CommandFrame.h"
#include "cli/CommandUsage.h"
#include "cli/Commands.h"
#include "cli/StopSignals.h"

#ifndef DZ_VERSION
// The version printed by --version when the build defines none.
#define DZ_VERSION "0"
#endif

namespace {
// Adding a command: its row and run function in cli/FooCommand.cpp, its
// name in cli/Commands.h, and here.
const std::array<const CommandRow*, 6> kTable = {&kCompileCommand, &kReplaceCommand, &kMergeCommand,
                                                  &kGlyphsCommand,  &kDictCommand,    &kUndoCommand};

// A command with an action word ("dict check") is bad usage without it.
bool TakeAction(const CommandRow& command, std::vector<std::string>& args) {
    if (command.action.empty()) return true;
    if (args.empty()) return false;
    if (args.front() == command.action) {
        args.erase(args.begin());
        return true;
    }
    // When the action word is missing, --help or -h still passes, so it reaches Begin and prints
    // the command's usage; anything else is bad usage.
    return args.front() == "--help" || args.front() == "-h";
}
}  // namespace

std::span<const CommandRow* const> CommandTable() { return kTable; }

const CommandRow* FindCommand(const std::string& name) {
    for (const CommandRow* command : kTable)
        if (command->name == name) return command;
    return nullptr;
}

int RunCommandLine(std::vector<std::string> args) {
    const std::string overview = OverviewText(kTable);
    if (args.empty()) {
        // With no arguments at all, the overview goes to standard error with the usage status. An
        // explicit help request prints it to standard output with status 0.
        std::fputs(overview.c_str(), stderr);
        return kExitUsage;
    }
    const std::string name = args.front();
    args.erase(args.begin());
    if (name == "--help" || name == "-h" || name == "help") {
        std::fputs(overview.c_str(), stdout);
        return kExitOk;
    }
    if (name == "--version") {
        std::fputs("dadezura-cli " DZ_VERSION "\n", stdout);
        return kExitOk;
    }
    const CommandRow* command = FindCommand(name);
    if (!command) {
        std::fprintf(stderr, "dadezura-cli: unknown command '%s'\n\n%s", name.c_str(), overview.c_str());
        return kExitUsage;
    }
    if (!TakeAction(*command, args)) {
        std::fputs(UsageText(*command).c_str(), stderr);
        return kExitUsage;
    }
    // The signals are installed before the frame is built, so the job's context sees a stop
    // request from the start of the command.
    InstallStopSignals();
    CommandFrame frame(*command, std::move(args));
    if (const std::optional<int> status = frame.Begin()) return *status;
    return command->run(frame);
}
