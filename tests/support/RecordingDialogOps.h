#pragma once
// An in-memory main dialog for tests: holds the controls' state and records
// every call, so a test can assert the exact sequence (for example the
// progress positions 0, 20, 40, 80, 80).
#include <deque>
#include <string>
#include <vector>

#include "dialog/InMemoryDialogOps.h"

struct RecordedBox {
    std::u16string text;
    std::u16string caption;
    MsgButtons buttons;
    MsgIcon icon;
    std::u16string detail;
};

class RecordingDialogOps : public InMemoryDialogOps {
public:
    RecordingDialogOps();

    void SetStatusText(const std::u16string& text) override;
    void SetMergeStatusText(const std::u16string& text) override;
    void SetText(int id, const std::u16string& text) override;
    void EnableControl(int id, bool enable) override;
    void CheckButton(int id, int state) override;
    void ListAppend(const std::u16string& text) override;
    void ListDelete(int index) override;
    void ListSelect(int index) override;
    void ListSetScrollWidth(int pixels) override;
    void SetProgressRange(std::int32_t low, std::int32_t high) override;
    void SetProgressPos(std::int32_t pos) override;
    MsgResult ShowMessageBox(const std::u16string& text, const std::u16string& caption, MsgButtons buttons,
                             MsgIcon icon, const std::u16string& detail) override;
    void Beep() override;
    void SetClipboardText(const std::u16string& text) override;

    // Every call that changes something, in order, as short UTF-8 lines:
    // "status <text>", "merge-status <text>", "enable <id> <0|1>", "range <low> <high>",
    // "pos <n>", "box <caption>", "beep", "clipboard", "list-append <text>",
    // "list-delete <i>", "select <i>", "scroll-width <n>", "set-text <id> <text>",
    // "check <id> <state>".
    std::vector<std::string> calls;
    std::vector<std::int32_t> progressPositions;
    std::vector<std::u16string> statusTexts;
    std::vector<std::u16string> mergeStatusTexts;
    std::vector<RecordedBox> boxes;
    int beeps = 0;
    std::u16string clipboard;
    bool clipboardSet = false;

    // Answers for the boxes to come, in order; when empty, Yes/No boxes get
    // `defaultYesNo` and OK boxes get Ok.
    std::deque<MsgResult> answers;
    MsgResult defaultYesNo = MsgResult::No;

    // Convenience: the calls that begin with `prefix`.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
};
