/*
 * Forwards each call of a job's context to the main dialog, routing status text to the merge
 * panel's line or the jobs' line by the side fixed at construction.
 */
#include "window/WindowJobContext.h"

#include "window/ZUDezevorDlg.h"

// Inverted: busy means the job controls are disabled, and idle enables them again.
void CWindowJobContext::SetBusy(bool busy) { m_dialog.EnableJobControls(!busy); }

void CWindowJobContext::SetProgressRange(std::int32_t low, std::int32_t high) { m_dialog.SetProgressRange(low, high); }

void CWindowJobContext::SetProgressPos(std::int32_t pos) { m_dialog.SetProgressPos(pos); }

void CWindowJobContext::SetStatusText(const std::u16string& text) {
    // Only a merge context writes to the merge panel's line.
    if (m_status == StatusLine::Merge)
        m_dialog.SetMergeStatusText(text);
    else
        m_dialog.SetStatusText(text);
}

void CWindowJobContext::Beep() { m_dialog.Beep(); }

MsgResult CWindowJobContext::ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                                            MsgButtons buttons, MsgIcon icon, const std::u16string& detail) {
    return m_dialog.ShowMessageBox(text, caption, buttons, icon, detail);
}

void CWindowJobContext::SetClipboardText(const std::u16string& text) { m_dialog.SetClipboardText(text); }
