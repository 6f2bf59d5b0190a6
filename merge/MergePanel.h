#pragma once
// The merge panel's logic, without any window: the merged name suggested from
// the difference file, the automatic-naming check box, and the merge button.
// The window calls these from its notifications; everything goes through
// DialogOps by control id.
#include <optional>
#include <string>

#include "dialog/DialogOps.h"

// The text for the edit ids::kMergedName derived from the difference file's path, or nullopt
// to leave it as it is. Only the file name (after the last separator) is
// looked at. Automatic naming off: the file name itself. On: "menu.lngs"
// gives "menu_u.lngs", any other extension is replaced by ".lngs", and a name
// without a dot changes nothing.
std::optional<std::u16string> SuggestMergedName(const std::u16string& differencePath, bool autoNaming);

// Check box ids::kAutoName clicked: automatic naming disables the name edit ids::kMergedName.
void OnAutoNameClicked(DialogOps& ops);
// Text of the edit ids::kDifferencePath changed (typed or set by browsing).
void OnDifferencePathChanged(DialogOps& ops);
// Button ids::kMerge: runs the compare and merge with the four texts
// unchanged, in the aligned mode when the check box ids::kAlignedMerge is checked.
void OnMergeClicked(DialogOps& ops);
