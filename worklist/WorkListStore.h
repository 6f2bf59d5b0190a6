#pragma once
// The operations on the main dialog that the window's own procedures use: the
// work list (drops, the Delete key, the project file) and the status line.
// The Qt dialog implements them; tests and the companion hold the list in
// memory. The jobs never see these: they take a request and a JobContext.
#include <string>

class WorkListStore {
public:
    virtual ~WorkListStore() = default;

    // The status line: the whole text is replaced.
    virtual void SetStatusText(const std::u16string& text) = 0;

    // The work list. Index 0 is the top entry; -1 means none. It is disabled
    // while a job runs.
    virtual bool IsWorkListEnabled() = 0;
    virtual int ListCount() = 0;
    virtual std::u16string ListText(int index) = 0;
    virtual void ListAppend(const std::u16string& text) = 0;
    virtual void ListDelete(int index) = 0;
    virtual int ListSelection() = 0;
    virtual void ListSelect(int index) = 0;
    virtual void ListSetScrollWidth(int pixels) = 0;
    // Width in pixels of a text drawn in the list's context (for the
    // horizontal scroll width).
    virtual int ListTextWidth(const std::u16string& text) = 0;
};
