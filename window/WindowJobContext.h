#pragma once
// A job's context in the window: every call runs on the window's thread (the
// worker waits meanwhile), boxes are the dialog's, the busy state disables
// the job controls, and the status goes to the status line of the job's
// side of the dialog.
#include <atomic>

#include "job/JobContext.h"

class CZUDezevorDlg;

class CWindowJobContext : public JobContext {
public:
    enum class StatusLine { Jobs, Merge };

    // `stop` may be null (a job that cannot be stopped: the merge).
    CWindowJobContext(CZUDezevorDlg& dialog, StatusLine status, const std::atomic<bool>* stop)
        : m_dialog(dialog), m_status(status), m_stop(stop) {}

    bool StopRequested() const override { return m_stop && m_stop->load(); }
    void SetBusy(bool busy) override;
    void SetProgressRange(std::int32_t low, std::int32_t high) override;
    void SetProgressPos(std::int32_t pos) override;
    void SetStatusText(const std::u16string& text) override;
    void Beep() override;
    MsgResult ShowMessageBox(const std::u16string& text, const std::u16string& caption, MsgButtons buttons,
                             MsgIcon icon, const std::u16string& detail) override;
    void SetClipboardText(const std::u16string& text) override;

private:
    CZUDezevorDlg& m_dialog;
    StatusLine m_status;
    const std::atomic<bool>* m_stop;
};
