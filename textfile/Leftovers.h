#pragma once
// The temporary files of the safe rewrite are removed by the process that made
// them, unless it is killed or the machine stops first. The next run removes
// such leftovers beside the files it rewrites: a name only the rewrite gives
// (".NAME.dzPID-STAMP-N.tmp"), a process id no process has now, a regular file
// of this user. A temporary file of a process that still runs is never touched.
#include <cstddef>
#include <string>

// Whether `name` (a file name without folder) is one the rewrite gives its
// temporary files, and the id of the process that made it.
bool ParseTemporaryName(const std::u16string& name, unsigned long& processId);

// Removes the leftovers in `folder` (ending with its separator; empty for the
// current folder); each folder is looked at once per process.
void RemoveLeftoverTemporaries(const std::u16string& folder);

// How many leftovers this process has removed so far.
std::size_t LeftoverTemporariesRemoved();
