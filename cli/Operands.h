#pragma once
// A command's operands: the paths they name and the work list they fill.
#include <optional>
#include <string>
#include <vector>

// The path a command-line argument names, in the core's form: the one rule
// for every operand and option value that names a file (a name's bytes are
// kept even where the locale cannot decode them).
std::u16string ArgumentAsPath(const std::string& argument);

// An empty operand (an unset shell variable) is bad usage: taken as a path it
// would name the current folder or, joined to a separator, the root.
bool HasEmptyOperand(const std::vector<std::string>& operands);
// The first operand that names the root of a file system ("/", what
// "$GAME_DIR/" gives when the variable is unset), which is never walked: bad
// usage. Nullopt when there is none.
std::optional<std::string> RootOperand(const std::vector<std::string>& operands);
// The usage error for such an operand.
std::string RootOperandMessage(const std::string& operand);

// Puts the PATH arguments into `files`, the work list, in the order given
// (the first becomes the top entry): a path that passes the filter is added
// as it is (made absolute), a folder is walked with the work list's rules. An
// operand that does not exist, or is neither such a file nor a folder, is
// named on standard error as the user gave it, and so is a folder that could
// not be read, in part or at all, with the cause; returns how many were.
int FillWorkList(const std::vector<std::string>& paths, std::vector<std::u16string>& files);
