#pragma once
// Files that the system rewrites (a work-list file, a compiled file, a merged
// file replacing an existing one) are never left cut off: the new content goes
// to a temporary file in the target's folder, is flushed to the disk, and is
// then renamed over the target. A symbolic link is followed (the file it
// points to is replaced, the link stays), and the target's permissions are kept.
#include <string>

// The file that is really replaced: `target` with symbolic links resolved.
std::u16string ResolveRewriteTarget(const std::u16string& target);

// False when the target exists and must not be rewritten: it cannot be
// opened for writing, or it is marked read-only (no write permission bit at
// all, which even an administrator's run respects, as a read-only attribute is).
bool IsWritableTarget(const std::u16string& target);

// A fresh, unused temporary path in the target's folder.
std::u16string MakeTempPathBeside(const std::u16string& target);

// Renames `temp` over `target` (already resolved), giving it the permissions of
// an existing target. On failure `temp` is removed, the target is untouched,
// and `error` receives the cause.
bool CommitRewrite(const std::u16string& temp, const std::u16string& target, std::u16string* error);

// Removes a temporary file that will not be committed.
void DiscardTemp(const std::u16string& temp);
