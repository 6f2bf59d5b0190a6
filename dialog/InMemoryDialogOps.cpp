#include "dialog/InMemoryDialogOps.h"

#include "dialog/ControlIds.h"
#include "dialog/WorkList.h"

void InMemoryDialogOps::SetStatusText(const std::u16string& text) { texts[ids::kStatus] = text; }
void InMemoryDialogOps::SetMergeStatusText(const std::u16string& text) { texts[ids::kMergeStatus] = text; }

std::u16string InMemoryDialogOps::GetText(int id) {
    auto it = texts.find(id);
    return it == texts.end() ? std::u16string() : it->second;
}

void InMemoryDialogOps::SetText(int id, const std::u16string& text) { texts[id] = text; }
void InMemoryDialogOps::EnableControl(int id, bool enable) { enabled[id] = enable; }

bool InMemoryDialogOps::IsControlEnabled(int id) {
    auto it = enabled.find(id);
    return it == enabled.end() || it->second;
}

void InMemoryDialogOps::CheckButton(int id, int state) {
    checks[id] = state;
    if (state == 1 && id == ids::kSimpToTrad) checks[ids::kTradToSimp] = 0;
    if (state == 1 && id == ids::kTradToSimp) checks[ids::kSimpToTrad] = 0;
}

int InMemoryDialogOps::IsChecked(int id) {
    auto it = checks.find(id);
    return it == checks.end() ? 0 : it->second;
}

int InMemoryDialogOps::CheckedRadioInRange(int first, int last) {
    for (int id = first; id <= last; ++id)
        if (IsChecked(id) == 1) return id;
    return 0;
}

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
void InMemoryDialogOps::ListSelect(int index) { selection = (index >= 0 && index < ListCount()) ? index : -1; }
void InMemoryDialogOps::ListSetScrollWidth(int pixels) { scrollWidth = pixels; }
int InMemoryDialogOps::ListTextWidth(const std::u16string& text) { return 7 * static_cast<int>(text.size()); }

void InMemoryDialogOps::SetProgressRange(std::int32_t low, std::int32_t high) {
    progressLow = low;
    progressHigh = high;
}

void InMemoryDialogOps::SetProgressPos(std::int32_t pos) { progressPos = pos; }
