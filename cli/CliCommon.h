#pragma once
// Helpers shared by the subcommands: option parsing, the data files beside
// the executable, expanding PATH arguments into work-list entries.
#include <optional>
#include <string>
#include <vector>

class DialogOps;

// The folder of the running executable, ending with the path separator.
std::u16string ProgramFolder();

// Removes "--codepage N" from `args` and applies it (SetAnsiCodePageOverride).
// False (with a message on standard error) when N is not a usable code page.
bool TakeCodePageOption(std::vector<std::string>& args);

// Removes "NAME VALUE" or "NAME=VALUE" from `args`; the value, if present.
// `error` is set when the option is given without a value.
std::optional<std::string> TakeValueOption(std::vector<std::string>& args, const std::string& name, bool& error);
// Removes a flag from `args`; true when it was there.
bool TakeFlag(std::vector<std::string>& args, const std::string& name);

// The operands left in `args` once the options are taken: everything after
// "--" is an operand; before it, anything else that begins with "-" is an
// unknown option, named in `unknown` (and nullopt is returned).
std::optional<std::vector<std::string>> TakeOperands(const std::vector<std::string>& args, std::string& unknown);

// Puts the PATH arguments into the work list in the order given (the first
// becomes the top entry): a path that passes the filter is added as it is
// (made absolute), a folder is walked with the work list's rules.
void FillWorkList(DialogOps& ops, const std::vector<std::string>& paths);

// Prints UTF-8 text to standard output / standard error.
void PrintOut(const std::u16string& text);
void PrintErr(const std::u16string& text);
