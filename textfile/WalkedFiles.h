#pragma once
// Files that a folder walk found, as opposed to files the user named. The walk
// takes no symbolic link, but another program may put one in a file's place
// before the job reaches it: such a file is therefore read without following
// a link, and a rewrite replaces a link at its path instead of writing through
// it. A file the user named keeps its rule (a link there is followed), so the
// user's own naming of a file takes it off this list.
#include <string>

//
// The folders the walk went down are held to the same rule: one that another
// program swapped for a link after the walk leads elsewhere, and a file found
// through it is not the file the walk found.
#include <cstddef>

// `walkedFrom`: the length of the part of `path` the user named (the folder
// the walk began in, with its separator); the folders after it were walked.
// 0: not known, only the file itself is held to the rule.
void MarkWalked(const std::u16string& path, std::size_t walkedFrom = 0);
void ForgetWalked(const std::u16string& path);
bool WasWalked(const std::u16string& path);
// False when `path` was walked and a folder the walk went down on the way to
// it is now a link or no folder; true otherwise (a file the user named, too).
bool WalkedFoldersHold(const std::u16string& path);
