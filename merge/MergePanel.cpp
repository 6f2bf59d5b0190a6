/*
 * Handles the merge panel's events through DialogOps: the automatic-naming box enables or disables
 * the merged-name edit, a new difference path refreshes the suggested merged name, and the merge
 * button passes the four texts and the chosen mode to CompareAndMerge.
 */
#include "merge/MergePanel.h"

#include "dialog/ControlIds.h"
#include "merge/CompareAndMerge.h"
#include "system/Paths.h"

std::optional<std::u16string> SuggestMergedName(const std::u16string& differencePath, bool autoNaming) {
    const std::size_t sep = LastSeparator(differencePath);
    if (sep == std::u16string::npos) return std::nullopt;
    const std::u16string fileName = differencePath.substr(sep + 1);
    if (!autoNaming) return fileName;

    const std::size_t dot = fileName.rfind(u'.');
    // With automatic naming on, a file name without a dot leaves the edit untouched. For example,
    // "menu.lngs" gives "menu_u.lngs" and "menu.txt" gives "menu.lngs".
    if (dot == std::u16string::npos) return std::nullopt;
    const std::u16string stem = fileName.substr(0, dot);
    const std::u16string_view extension = std::u16string_view(fileName).substr(dot + 1);
    // Compared exactly: "menu.LNGS" is not taken for the game's own name.
    return stem + (extension == u"lngs" ? u"_u.lngs" : u".lngs");
}

// Only a state of exactly 1 counts as checked, so any other state keeps the edit enabled.
void OnAutoNameClicked(DialogOps& ops) { ops.EnableControl(ids::kMergedName, ops.IsChecked(ids::kAutoName) != 1); }

void OnDifferencePathChanged(DialogOps& ops) {
    if (auto name = SuggestMergedName(ops.GetText(ids::kDifferencePath), ops.IsChecked(ids::kAutoName) == 1))
        ops.SetText(ids::kMergedName, *name);
}

void OnMergeClicked(DialogOps& ops) {
    const MergeMode mode = ops.IsChecked(ids::kAlignedMerge) == 1 ? MergeMode::Aligned : MergeMode::Greedy;
    CompareAndMerge(ops, ops.GetText(ids::kSourcePath), ops.GetText(ids::kTranslationPath),
                    ops.GetText(ids::kDifferencePath), ops.GetText(ids::kMergedName), mode);
}
