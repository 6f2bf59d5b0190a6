#pragma once
// The operations on the main dialog through which the jobs, the work list, the
// project file and the merge reach the window. The Qt dialog implements them
// (marshalling calls from a worker thread onto the window's thread); the
// command-line companion prints; tests record.
#include <cstdint>
#include <string>

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Information, Warning, Error };
enum class MsgResult { Ok, Yes, No };

class DialogOps {
public:
    virtual ~DialogOps() = default;

    // The status line (ids::kStatus) and the merge status (ids::kMergeStatus): the whole text is replaced.
    virtual void SetStatusText(const std::u16string& text) = 0;
    virtual void SetMergeStatusText(const std::u16string& text) = 0;

    // Whole text of an edit (or any control with a text).
    virtual std::u16string GetText(int id) = 0;
    virtual void SetText(int id, const std::u16string& text) = 0;

    virtual void EnableControl(int id, bool enable) = 0;
    virtual bool IsControlEnabled(int id) = 0;
    virtual void CheckButton(int id, int state) = 0;           // 1 checked, 0 unchecked
    virtual int IsChecked(int id) = 0;                         // 1 when checked
    virtual int CheckedRadioInRange(int first, int last) = 0;  // id of the first checked, or 0

    // The work list (ids::kWorkList). Index 0 is the top entry; -1 means none.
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

    virtual void SetProgressRange(std::int32_t low, std::int32_t high) = 0;
    virtual void SetProgressPos(std::int32_t pos) = 0;

    // Modal box owned by the dialog. `detail` is an optional longer text that a
    // window may offer behind a "details" button; it never replaces `text`.
    virtual MsgResult ShowMessageBox(const std::u16string& text, const std::u16string& caption, MsgButtons buttons,
                                     MsgIcon icon, const std::u16string& detail = {}) = 0;
    virtual void Beep() = 0;
    virtual void SetClipboardText(const std::u16string& text) = 0;
};
