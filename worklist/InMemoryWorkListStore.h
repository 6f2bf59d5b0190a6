#pragma once
// The work list and the status line held in memory, for every user of the
// dialog operations that has no window: the companion (its work list) and
// the tests.
#include <string>
#include <vector>

#include "worklist/WorkListStore.h"

class InMemoryWorkListStore : public WorkListStore {
public:
    void SetStatusText(const std::u16string& text) override { status = text; }
    bool IsWorkListEnabled() override { return workListEnabled; }
    int ListCount() override;
    std::u16string ListText(int index) override;
    void ListAppend(const std::u16string& text) override;
    void ListDelete(int index) override;
    int ListSelection() override;
    void ListSelect(int index) override;
    void ListSetScrollWidth(int pixels) override;
    int ListTextWidth(const std::u16string& text) override;  // 7 pixels a character

    std::vector<std::u16string> list;  // the work list, index 0 at the top
    int selection = -1;
    int scrollWidth = 0;
    bool workListEnabled = true;
    std::u16string status;
};
