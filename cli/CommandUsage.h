#pragma once
// The help texts made from the command table: the overall help and each
// command's usage, in the width of a terminal.
#include <span>
#include <string>

#include "cli/CommandRow.h"

// The lines are wrapped to fit this many columns.
inline constexpr std::size_t kUsageWidth = 80;

// "--qel FILE": an option as the usage shows it.
std::string OptionText(const OptionRow& option);
// "compile", or "dict check": the command as the user types it.
std::string CommandName(const CommandRow& command);
// "usage: dadezura-cli compile [--vorrin] ... PATH...", the prose, the option
// list and the exit status.
std::string UsageText(const CommandRow& command);
// The overall help: one line per command with its main options and summary.
std::string OverviewText(std::span<const CommandRow* const> commands);
