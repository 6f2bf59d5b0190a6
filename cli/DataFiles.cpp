/*
 * Points the companion's data-file search at its own executable's folder and applies the window's
 * search rule from there.
 */
#include "cli/DataFiles.h"

#include "system/DataFolders.h"
#include "system/Platform.h"

std::u16string ProgramFolder() { return platform::ProgramFolder(); }

std::u16string FindDataFile(const std::u16string& name, std::vector<std::u16string>& tried) {
    return FindDataFile(ProgramFolder(), name, tried);  // the window's rule (system/DataFolders.h)
}
