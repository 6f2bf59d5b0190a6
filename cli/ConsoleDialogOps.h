#pragma once
// The companion's dialog operations: the work list is held in memory, check
// boxes and radio buttons are set from the command line, boxes and the
// clipboard text are printed (UTF-8) instead of shown, and a progress line is
// written to standard error when it is a terminal.
#include <map>
#include <string>
#include <vector>

#include "app/DialogOps.h"

class ConsoleDialogOps : public DialogOps {
public:
    ConsoleDialogOps();

    void SetStatusText(const std::u16string& text) override;
    void SetMergeStatusText(const std::u16string& text) override;
    std::u16string GetText(int id) override;
    void SetText(int id, const std::u16string& text) override;
    void EnableControl(int id, bool enable) override;
    bool IsControlEnabled(int id) override;
    void CheckButton(int id, int state) override;
    int IsChecked(int id) override;
    int CheckedRadioInRange(int first, int last) override;
    int ListCount() override;
    std::u16string ListText(int index) override;
    void ListAppend(const std::u16string& text) override;
    void ListDelete(int index) override;
    int ListFindPrefix(const std::u16string& prefix) override;
    int ListSelection() override;
    void ListSelect(int index) override;
    void ListSetScrollWidth(int pixels) override;
    int ListTextWidth(const std::u16string& text) override;
    void SetProgressRange(std::int32_t low, std::int32_t high) override;
    void SetProgressPos(std::int32_t pos) override;
    // Prints text (and detail) to standard error for warnings and errors, to
    // standard output otherwise; a Yes/No box is answered with `yesNoAnswer`.
    MsgResult ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                             MsgButtons buttons, MsgIcon icon, const std::u16string& detail) override;
    void Beep() override;
    void SetClipboardText(const std::u16string& text) override;

    MsgResult yesNoAnswer = MsgResult::No;
    bool quiet = false;  // no box text printed (the command prints its own report)
    std::vector<std::u16string> boxes;  // texts of the boxes shown, in order

private:
    std::vector<std::u16string> m_list;
    std::map<int, std::u16string> m_texts;
    std::map<int, int> m_checks;
    std::map<int, bool> m_enabled;
    int m_selection = -1;
    std::int32_t m_high = 0;
    bool m_progressToTerminal = false;
};
