/*
 * Implements the job context purely by recording. Each method stores or counts its argument in a
 * field and appends a line to calls, and nothing is shown. Box answers are taken from answers in
 * order, and StopRequested returns the stop field that a test sets.
 */
#include "tests/support/RecordingJobContext.h"

#include "system/Utf.h"

void RecordingJobContext::SetBusy(bool nowBusy) {
    busy = nowBusy;
    calls.push_back(nowBusy ? "busy 1" : "busy 0");
}

void RecordingJobContext::SetProgressRange(std::int32_t low, std::int32_t high) {
    // Only the latest range is kept, while every position is appended, so a test sees the final
    // range and the whole run of positions.
    progressLow = low;
    progressHigh = high;
    calls.push_back("range " + std::to_string(low) + " " + std::to_string(high));
}

void RecordingJobContext::SetProgressPos(std::int32_t pos) {
    progressPositions.push_back(pos);
    calls.push_back("pos " + std::to_string(pos));
}

void RecordingJobContext::SetStatusText(const std::u16string& text) {
    statusTexts.push_back(text);
    calls.push_back("status " + ToUtf8(text));
}

void RecordingJobContext::Beep() {
    ++beeps;
    calls.push_back("beep");
}

MsgResult RecordingJobContext::ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                                              MsgButtons buttons, MsgIcon icon, const std::u16string& detail) {
    boxes.push_back({text, caption, buttons, icon, detail});
    calls.push_back("box " + ToUtf8(caption));
    if (!answers.empty()) {
        const MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    // Any set other than Yes/No gets Ok once the queue is empty.
    return buttons == MsgButtons::YesNo ? defaultYesNo : MsgResult::Ok;
}

void RecordingJobContext::SetClipboardText(const std::u16string& text) {
    clipboard = text;
    clipboardSet = true;
    calls.push_back("clipboard");
}

std::vector<std::string> RecordingJobContext::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}
