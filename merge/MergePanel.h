#pragma once
// The merge panel's naming rule, without any window: the merged name
// suggested from the difference file. The window applies it whenever the
// difference path or the automatic-naming check box changes.
#include <optional>
#include <string>

// The text for the merged-name edit derived from the difference file's path, or nullopt
// to leave it as it is. Only the file name (after the last separator) is
// looked at. Automatic naming off: the file name itself. On: "menu.lngs"
// gives "menu_u.lngs", any other extension is replaced by ".lngs", and a name
// without a dot changes nothing.
std::optional<std::u16string> SuggestMergedName(const std::u16string& differencePath, bool autoNaming);
