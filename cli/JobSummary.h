#pragma once
// The closing lines of a command on standard error.
#include <cstddef>
#include <optional>
#include <string>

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
