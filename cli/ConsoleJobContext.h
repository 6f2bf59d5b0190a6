#pragma once
// A job's context in the companion: boxes are printed (in the console's code
// set) instead of shown, a progress line goes to standard error when it is a
// terminal, the stop flag is the one Ctrl-C and SIGTERM set, and the busy
// state, the status line, the beep and the clipboard are nothing here.
#include <atomic>
#include <string>
#include <vector>

#include "job/JobContext.h"

class ConsoleJobContext : public JobContext {
public:
    // `stop` (may be null) is the stop flag.
    explicit ConsoleJobContext(const std::atomic<bool>* stop);

    bool StopRequested() const override { return m_stop && m_stop->load(); }
    void SetBusy(bool) override {}
    void SetProgressRange(std::int32_t low, std::int32_t high) override;
    void SetProgressPos(std::int32_t pos) override;
    void SetStatusText(const std::u16string&) override {}
    void Beep() override {}
    // Prints text (and detail) to standard error for warnings and errors, to
    // standard output otherwise; a Yes/No box is answered with `yesNoAnswer`.
    MsgResult ShowMessageBox(const std::u16string& text, const std::u16string& caption, MsgButtons buttons,
                             MsgIcon icon, const std::u16string& detail) override;
    void SetClipboardText(const std::u16string&) override {}

    MsgResult yesNoAnswer = MsgResult::No;
    bool quiet = false;  // no box text printed (the command prints its own report)

private:
    const std::atomic<bool>* m_stop;
    bool m_progressToTerminal = false;
    std::int32_t m_progressHigh = 0;
    std::int32_t m_progressShown = -1;
    bool m_progressEnded = false;
};
