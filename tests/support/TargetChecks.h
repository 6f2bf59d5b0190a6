#pragma once
// Questions the tests ask about a file that the program itself never needs
// to ask in this form.
#include <string>

#include "system/FileIdentity.h"

// The identity of what `path` names now, links followed; invalid when nothing is there.
FileIdentity CurrentIdentity(const std::u16string& path);

// False when the safe rewrite turns `target` away as not writable: it exists
// and cannot be opened for writing, or it is marked read-only (no write
// permission bit at all, or the read-only attribute), or it is a folder.
// Asked through the safe rewrite itself, whose temporary file is discarded.
bool IsWritableTarget(const std::u16string& target);
