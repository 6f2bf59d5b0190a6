#pragma once
// Helpers shared by the subcommands: option parsing, the data files beside
// the executable, expanding PATH arguments into work-list entries.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

// The folder of the running executable, ending with the path separator.
std::u16string ProgramFolder();
// The path a command-line argument names, in the core's form: the one rule
// for every operand and option value that names a file (a name's bytes are
// kept even where the locale cannot decode them).
std::u16string ArgumentAsPath(const std::string& argument);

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

// Ctrl-C, SIGTERM and SIGHUP ask the job to stop after the file in hand,
// which is finished or discarded, never cut off; the request is told at once.
// A second one stops at once: the file in hand, and what waits to be
// written, is discarded (the files stay as they were). The flag for the
// job's stop request.
const std::atomic<bool>* InstallStopSignals();
// `status`, or 128 + the signal's number once a stop signal came (130, 143).
int StatusAfterStop(int status);

// The data file `name` (QEL.db, dict.db) where the window finds it, by the
// same function (system/DataFolders.h): beside the executable, else in the
// user's data folder, else in the installed share/dadezura/ beside the
// executable's bin/ folder. The first place that holds it; when none does,
// the empty string, with the places tried in `tried`.
std::u16string FindDataFile(const std::u16string& name, std::vector<std::u16string>& tried);

// Notes the console's code set (the locale's) before --codepage can change
// the ANSI code page of the files; call once at start.
void InitConsoleEncoding();

// Prints text to standard output / standard error in the console's code set
// (characters it cannot show become "?"). Texts from the jobs may hold file
// names: their control characters are printed escaped ("\n", "\x1B"),
// apart from the line ends of the text itself.
void PrintOut(const std::u16string& text);
void PrintErr(const std::u16string& text);

// A file name with its control characters escaped, for a one-line message.
std::u16string EscapeControls(const std::u16string& name);
// A box text of the jobs for printing: its CR LF line ends become LF, every
// other control character (a file name's) is escaped.
std::u16string BoxTextForConsole(const std::u16string& text);

// The closing line of a job on standard error: files done (and of those the
// ones left as they were, their content unchanged), skipped, failed, after a
// stop "已停止" and the files not done (`notDone`), and, for the compile, the
// characters reported out of range. `doneBefore`: the files an interrupted run
// of the same job had done, passed over so that none is done twice.
void PrintSummary(const std::string& command, int done, std::size_t skipped, std::size_t failed,
                  std::optional<std::size_t> outOfRange = std::nullopt,
                  std::optional<std::size_t> notDone = std::nullopt, int unchanged = 0, std::size_t doneBefore = 0);

// After a command: how many temporary files of earlier runs that were killed
// the rewrites removed beside the files they replaced (nothing when none).
void PrintLeftoversRemoved();
