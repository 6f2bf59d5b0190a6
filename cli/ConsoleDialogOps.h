#pragma once
// The companion's dialog operations: the controls are held in memory (check
// boxes and radio buttons set from the command line), boxes are printed
// (UTF-8) instead of shown, and a progress line is written to standard error
// when it is a terminal.
#include <string>
#include <vector>

#include "dialog/InMemoryDialogOps.h"

class ConsoleDialogOps : public InMemoryDialogOps {
public:
    ConsoleDialogOps();

    void SetProgressRange(std::int32_t low, std::int32_t high) override;
    void SetProgressPos(std::int32_t pos) override;
    // Prints text (and detail) to standard error for warnings and errors, to
    // standard output otherwise; a Yes/No box is answered with `yesNoAnswer`.
    MsgResult ShowMessageBox(const std::u16string& text, const std::u16string& caption, MsgButtons buttons,
                             MsgIcon icon, const std::u16string& detail) override;
    void Beep() override {}
    void SetClipboardText(const std::u16string&) override {}

    MsgResult yesNoAnswer = MsgResult::No;
    bool quiet = false;                 // no box text printed (the command prints its own report)
    std::vector<std::u16string> boxes;  // texts of the boxes shown, in order

private:
    bool m_progressToTerminal = false;
    std::int32_t m_progressShown = -1;
    bool m_progressEnded = false;
};
