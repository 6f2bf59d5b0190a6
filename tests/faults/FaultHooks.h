#pragma once
// Ways to make a rewrite fail at a chosen moment, for tests.
//
// The hook on fsync: the test program defines fsync itself, so every flush
// to disk of the code under test passes through it first. Armed with a folder
// and an action, it runs the action once, at the first flush of a regular
// file in that folder: that is the moment the new content is complete in its
// temporary file and the target has not been replaced yet. The action can
// then turn the target read-only, or make the coming rename impossible. A
// job that syncs its whole file system at once (syncfs) meets the same hook
// with one of its temporary files in the folder.
//
// RunWithFileSizeLimit runs a piece of code in a child process whose file
// size limit is `limitBytes`, with SIGXFSZ ignored: any write past the limit
// fails with EFBIG, as on a full disk, partway through the file.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

// Arms the hook: `action` gets the path of the file being flushed.
void ArmSyncHook(const std::filesystem::path& folder, std::function<void(const std::filesystem::path&)> action);
void DisarmSyncHook();
// True once the armed action has run.
bool SyncHookFired();
// How many times a folder was synced since the program started.
int FolderSyncCount();

// Runs `body` in a child process under the limit and returns the text it
// returned, or a text beginning with "child failed:" when the child did not
// finish normally.
std::string RunWithFileSizeLimit(std::size_t limitBytes, const std::function<std::string()>& body);
