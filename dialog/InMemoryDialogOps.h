#pragma once
// The state of the main dialog's controls held in memory, for every user of
// the dialog operations that has no window: the command-line companion and
// the tests. How boxes, the beep and the clipboard reach the user is left to
// the subclass.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dialog/DialogOps.h"

class InMemoryDialogOps : public DialogOps {
public:
    void SetStatusText(const std::u16string& text) override;
    void SetMergeStatusText(const std::u16string& text) override;
    std::u16string GetText(int id) override;
    void SetText(int id, const std::u16string& text) override;
    void EnableControl(int id, bool enable) override;
    bool IsControlEnabled(int id) override;  // controls are enabled unless disabled
    // The two direction buttons form one group: checking one clears the other.
    void CheckButton(int id, int state) override;
    int IsChecked(int id) override;
    int CheckedRadioInRange(int first, int last) override;
    int ListCount() override;
    std::u16string ListText(int index) override;
    void ListAppend(const std::u16string& text) override;
    void ListDelete(int index) override;
    int ListSelection() override;
    void ListSelect(int index) override;
    void ListSetScrollWidth(int pixels) override;
    int ListTextWidth(const std::u16string& text) override;  // 7 pixels a character
    void SetProgressRange(std::int32_t low, std::int32_t high) override;
    void SetProgressPos(std::int32_t pos) override;

    std::vector<std::u16string> list;  // the work list, index 0 at the top
    int selection = -1;
    std::map<int, std::u16string> texts;
    std::map<int, int> checks;
    std::map<int, bool> enabled;
    int scrollWidth = 0;
    std::int32_t progressLow = 0, progressHigh = 0, progressPos = 0;
};

// The in-memory dialog for runs that nobody watches (benchmarks, fuzz
// targets): boxes are answered with OK or No, the beep and the clipboard do
// nothing.
class QuietDialogOps : public InMemoryDialogOps {
public:
    MsgResult ShowMessageBox(const std::u16string&, const std::u16string&, MsgButtons buttons, MsgIcon,
                             const std::u16string&) override {
        return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }
    void Beep() override {}
    void SetClipboardText(const std::u16string&) override {}
};
