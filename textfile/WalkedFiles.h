#pragma once
// Files that a folder walk found, as opposed to files the user named. The walk
// takes no symbolic link, but another program may put one in a file's place
// before the job reaches it: such a file is therefore read without following
// a link, and a rewrite replaces a link at its path instead of writing through
// it. A file the user named keeps its rule (a link there is followed), so the
// user's own naming of a file takes it off this list.
#include <string>

void MarkWalked(const std::u16string& path);
void ForgetWalked(const std::u16string& path);
bool WasWalked(const std::u16string& path);
