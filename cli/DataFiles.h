#pragma once
// The data files the companion reads (QEL.db, dict.db), found where the
// window finds them.
#include <string>
#include <vector>

// The folder of the running executable, ending with the path separator.
std::u16string ProgramFolder();

// The data file `name` (QEL.db, dict.db) where the window finds it, by the
// same function (system/DataFolders.h): beside the executable, else in the
// user's data folder, else in the installed share/dadezura/ beside the
// executable's bin/ folder. The first place that holds it; when none does,
// the empty string, with the places tried in `tried`.
std::u16string FindDataFile(const std::u16string& name, std::vector<std::u16string>& tried);
