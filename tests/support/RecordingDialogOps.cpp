/*
 * Wraps the in-memory dialog so that each change first updates the inherited control state through
 * the base method and then appends a line to calls. Status texts and progress positions also go to
 * their own lists. Message boxes, beeps and the clipboard never reach the base: they are only
 * recorded, and box answers come from the answers queue.
 */
#include "tests/support/RecordingDialogOps.h"

#include "system/Utf.h"

RecordingDialogOps::RecordingDialogOps() = default;

void RecordingDialogOps::SetStatusText(const std::u16string& text) {
    InMemoryDialogOps::SetStatusText(text);
    statusTexts.push_back(text);
    calls.push_back("status " + ToUtf8(text));
}

void RecordingDialogOps::SetMergeStatusText(const std::u16string& text) {
    InMemoryDialogOps::SetMergeStatusText(text);
    mergeStatusTexts.push_back(text);
    calls.push_back("merge-status " + ToUtf8(text));
}

void RecordingDialogOps::SetText(int id, const std::u16string& text) {
    InMemoryDialogOps::SetText(id, text);
    calls.push_back("set-text " + std::to_string(id) + " " + ToUtf8(text));
}

void RecordingDialogOps::EnableControl(int id, bool enable) {
    InMemoryDialogOps::EnableControl(id, enable);
    calls.push_back("enable " + std::to_string(id) + (enable ? " 1" : " 0"));
}

void RecordingDialogOps::CheckButton(int id, int state) {
    InMemoryDialogOps::CheckButton(id, state);
    calls.push_back("check " + std::to_string(id) + " " + std::to_string(state));
}

void RecordingDialogOps::ListAppend(const std::u16string& text) {
    InMemoryDialogOps::ListAppend(text);
    calls.push_back("list-append " + ToUtf8(text));
}

void RecordingDialogOps::ListDelete(int index) {
    // An index outside 0..ListCount()-1 is dropped here, before the base sees it, and it leaves no
    // line in calls.
    if (index < 0 || index >= ListCount()) return;
    InMemoryDialogOps::ListDelete(index);
    calls.push_back("list-delete " + std::to_string(index));
}

void RecordingDialogOps::ListSelect(int index) {
    InMemoryDialogOps::ListSelect(index);
    // Logs the selection as it stands after the base call, not the index that was asked for.
    calls.push_back("select " + std::to_string(selection));
}

void RecordingDialogOps::ListSetScrollWidth(int pixels) {
    InMemoryDialogOps::ListSetScrollWidth(pixels);
    calls.push_back("scroll-width " + std::to_string(pixels));
}

void RecordingDialogOps::SetProgressRange(std::int32_t low, std::int32_t high) {
    InMemoryDialogOps::SetProgressRange(low, high);
    calls.push_back("range " + std::to_string(low) + " " + std::to_string(high));
}

void RecordingDialogOps::SetProgressPos(std::int32_t pos) {
    InMemoryDialogOps::SetProgressPos(pos);
    progressPositions.push_back(pos);
    calls.push_back("pos " + std::to_string(pos));
}

MsgResult RecordingDialogOps::ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                                             MsgButtons buttons, MsgIcon icon, const std::u16string& detail) {
    // The box is recorded before an answer is chosen, so a box with no queued answer still shows
    // up in boxes and calls.
    boxes.push_back({text, caption, buttons, icon, detail});
    calls.push_back("box " + ToUtf8(caption));
    if (!answers.empty()) {
        MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    // With the queue empty, a Yes/No box gets defaultYesNo (No unless a test changes it), and
    // every other button set gets Ok.
    return buttons == MsgButtons::YesNo ? defaultYesNo : MsgResult::Ok;
}

void RecordingDialogOps::Beep() {
    ++beeps;
    calls.push_back("beep");
}

void RecordingDialogOps::SetClipboardText(const std::u16string& text) {
    clipboard = text;
    clipboardSet = true;
    calls.push_back("clipboard");
}

std::vector<std::string> RecordingDialogOps::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}
