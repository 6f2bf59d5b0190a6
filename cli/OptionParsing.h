#pragma once
// Taking options out of a command's arguments. Everything after "--" is an
// operand and never taken as an option.
#include <optional>
#include <string>
#include <vector>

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
