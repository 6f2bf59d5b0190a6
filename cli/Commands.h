#pragma once
// The commands of dadezura-cli: one row each (cli/CommandRow.h), listed in
// cli/CommandTable.cpp. A command's run function gets its frame, the
// options and operands already checked, and returns the process's exit
// status: 0 done, 1 some file skipped or failed or the merge failed, 2 bad
// usage or missing data file, 3 the compile finished but characters were out
// of range.
#include "cli/CommandRow.h"

extern const CommandRow kCompileCommand;
extern const CommandRow kReplaceCommand;
extern const CommandRow kMergeCommand;
extern const CommandRow kGlyphsCommand;
extern const CommandRow kDictCommand;
extern const CommandRow kUndoCommand;

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitOutOfRange = 3;
