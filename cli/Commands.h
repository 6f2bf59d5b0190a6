#pragma once
// The subcommands of dadezura-cli. Each gets the arguments after its own name
// and returns the process's exit status:
// 0 done, 1 some file skipped or failed or the merge failed, 2 bad usage or
// missing data file, 3 the compile finished but characters were out of range.
#include <string>
#include <vector>

int RunCompileCommand(const std::vector<std::string>& args);
int RunReplaceCommand(const std::vector<std::string>& args);
int RunMergeCommand(const std::vector<std::string>& args);
int RunGlyphsCommand(const std::vector<std::string>& args);
int RunDictCommand(const std::vector<std::string>& args);
int RunUndoCommand(const std::vector<std::string>& args);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitOutOfRange = 3;
