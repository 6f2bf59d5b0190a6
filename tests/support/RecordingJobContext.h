#pragma once
// A job context for tests: records every call, so a test can assert the exact
// sequence (for example the progress positions 0, 20, 40, 80, 80), and
// answers the boxes from a queue.
#include <deque>
#include <string>
#include <vector>

#include "job/JobContext.h"

struct RecordedBox {
    std::u16string text;
    std::u16string caption;
    MsgButtons buttons;
    MsgIcon icon;
    std::u16string detail;
};

class RecordingJobContext : public JobContext {
public:
    bool StopRequested() const override { return stop; }
    void SetBusy(bool busy) override;
    void SetProgressRange(std::int32_t low, std::int32_t high) override;
    void SetProgressPos(std::int32_t pos) override;
    void SetStatusText(const std::u16string& text) override;
    void Beep() override;
    MsgResult ShowMessageBox(const std::u16string& text, const std::u16string& caption, MsgButtons buttons,
                             MsgIcon icon, const std::u16string& detail) override;
    void SetClipboardText(const std::u16string& text) override;

    // Every call, in order, as short UTF-8 lines: "busy <0|1>", "range <low> <high>",
    // "pos <n>", "status <text>", "box <caption>", "beep", "clipboard".
    std::vector<std::string> calls;
    std::int32_t progressLow = 0, progressHigh = 0;
    std::vector<std::int32_t> progressPositions;
    std::vector<std::u16string> statusTexts;
    std::vector<RecordedBox> boxes;
    int beeps = 0;
    bool busy = false;
    std::u16string clipboard;
    bool clipboardSet = false;
    // The stop flag; a test may set it before or during the job.
    bool stop = false;

    // Answers for the boxes to come, in order; when empty, Yes/No boxes get
    // `defaultYesNo` and OK boxes get Ok.
    std::deque<MsgResult> answers;
    MsgResult defaultYesNo = MsgResult::No;

    // The calls that begin with `prefix`.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
};
