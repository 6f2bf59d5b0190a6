/*
 * Keeps the work list in a vector with an index selection. An out-of-range index reads as empty or
 * is ignored.
 */
#include "dialog/InMemoryDialogOps.h"

int InMemoryDialogOps::ListCount() { return static_cast<int>(list.size()); }

std::u16string InMemoryDialogOps::ListText(int index) {
    if (index < 0 || index >= ListCount()) return {};
    return list[static_cast<std::size_t>(index)];
}

void InMemoryDialogOps::ListAppend(const std::u16string& text) { list.push_back(text); }

void InMemoryDialogOps::ListDelete(int index) {
    if (index < 0 || index >= ListCount()) return;
    list.erase(list.begin() + index);
    // A list box keeps its selection on the same entry, and loses it with the entry.
    if (selection == index)
        selection = -1;
    else if (selection > index)
        --selection;
}

int InMemoryDialogOps::ListSelection() { return selection; }
// An out-of-range index clears the selection to -1.
void InMemoryDialogOps::ListSelect(int index) { selection = (index >= 0 && index < ListCount()) ? index : -1; }
void InMemoryDialogOps::ListSetScrollWidth(int pixels) { scrollWidth = pixels; }
// The width is 7 pixels per UTF-16 unit, so a text of 10 units gives 70.
int InMemoryDialogOps::ListTextWidth(const std::u16string& text) { return 7 * static_cast<int>(text.size()); }
