#pragma once
// An in-memory work list and status line for tests of the window's own
// procedures (drops, the Delete key, the project file): holds the state and
// records every call that changes something.
#include <string>
#include <vector>

#include "worklist/InMemoryWorkListStore.h"

class RecordingWorkListStore : public InMemoryWorkListStore {
public:
    void SetStatusText(const std::u16string& text) override;
    void ListAppend(const std::u16string& text) override;
    void ListDelete(int index) override;
    void ListSelect(int index) override;
    void ListSetScrollWidth(int pixels) override;

    // Every call that changes something, in order, as short UTF-8 lines:
    // "status <text>", "list-append <text>", "list-delete <i>", "select <i>",
    // "scroll-width <n>".
    std::vector<std::string> calls;
    std::vector<std::u16string> statusTexts;
};
