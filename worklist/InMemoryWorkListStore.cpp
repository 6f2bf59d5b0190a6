/*
 * Keeps the work list in memory: a vector of entries, a selection index kept on the same entry
 * across deletions, a recorded scroll width, and text widths estimated at 7 pixels a character.
 * Out-of-range indexes give empty text or change nothing.
 */
#include "worklist/InMemoryWorkListStore.h"

int InMemoryWorkListStore::ListCount() { return static_cast<int>(list.size()); }

std::u16string InMemoryWorkListStore::ListText(int index) {
    if (index < 0 || index >= ListCount()) return {};
    return list[static_cast<std::size_t>(index)];
}

void InMemoryWorkListStore::ListAppend(const std::u16string& text) { list.push_back(text); }

// For example, deleting index 1 while entry 3 is selected moves the selection to 2.
void InMemoryWorkListStore::ListDelete(int index) {
    if (index < 0 || index >= ListCount()) return;
    list.erase(list.begin() + index);
    // A list box keeps its selection on the same entry, and loses it with the entry.
    if (selection == index)
        selection = -1;
    else if (selection > index)
        --selection;
}

int InMemoryWorkListStore::ListSelection() { return selection; }
// An index outside the list, such as 5 in a three-entry list, clears the selection to -1.
void InMemoryWorkListStore::ListSelect(int index) { selection = (index >= 0 && index < ListCount()) ? index : -1; }
void InMemoryWorkListStore::ListSetScrollWidth(int pixels) { scrollWidth = pixels; }
// "abc" measures 21 pixels.
int InMemoryWorkListStore::ListTextWidth(const std::u16string& text) { return 7 * static_cast<int>(text.size()); }
