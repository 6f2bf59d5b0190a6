#pragma once
// The companion's undo journal: the user's journal (UndoJournal::DefaultFolder),
// with limits from the environment, since the companion keeps no settings:
//   DADEZURA_UNDO_JOBS     the jobs kept (default 10; 0 keeps no journal at all)
//   DADEZURA_UNDO_MAX_MB   the old versions kept, in MiB (default 1024)
#include <memory>

#include "journal/UndoJournal.h"

// Null when the journal is switched off.
std::shared_ptr<UndoJournal> ConsoleJournal();
