#pragma once
// The companion's command table and its dispatch.
#include <span>
#include <string>
#include <vector>

#include "cli/CommandRow.h"

// Every command, in the order the overall help lists them.
std::span<const CommandRow* const> CommandTable();
// The command named by the first argument, or null.
const CommandRow* FindCommand(const std::string& name);

// Runs the command line (the arguments after the program's name): the
// overall help, the version, or the command it names in its frame; the
// process's exit status.
int RunCommandLine(std::vector<std::string> args);
