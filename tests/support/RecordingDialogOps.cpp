#include "tests/support/RecordingDialogOps.h"

#include "app/WorkList.h"
#include "textfile/Utf.h"

RecordingDialogOps::RecordingDialogOps() = default;

void RecordingDialogOps::SetStatusText(const std::u16string& text) {
    statusTexts.push_back(text);
    texts[1005] = text;
    calls.push_back("status " + ToUtf8(text));
}

void RecordingDialogOps::SetMergeStatusText(const std::u16string& text) {
    mergeStatusTexts.push_back(text);
    texts[1012] = text;
    calls.push_back("merge-status " + ToUtf8(text));
}

std::u16string RecordingDialogOps::GetText(int id) {
    auto it = texts.find(id);
    return it == texts.end() ? std::u16string() : it->second;
}

void RecordingDialogOps::SetText(int id, const std::u16string& text) {
    texts[id] = text;
    calls.push_back("set-text " + std::to_string(id) + " " + ToUtf8(text));
}

void RecordingDialogOps::EnableControl(int id, bool enable) {
    enabled[id] = enable;
    calls.push_back("enable " + std::to_string(id) + (enable ? " 1" : " 0"));
}

bool RecordingDialogOps::IsControlEnabled(int id) {
    auto it = enabled.find(id);
    return it == enabled.end() || it->second;
}

void RecordingDialogOps::CheckButton(int id, int state) {
    checks[id] = state;
    calls.push_back("check " + std::to_string(id) + " " + std::to_string(state));
}

int RecordingDialogOps::IsChecked(int id) {
    auto it = checks.find(id);
    return it == checks.end() ? 0 : it->second;
}

int RecordingDialogOps::CheckedRadioInRange(int first, int last) {
    for (int id = first; id <= last; ++id)
        if (IsChecked(id) == 1) return id;
    return 0;
}

int RecordingDialogOps::ListCount() { return static_cast<int>(list.size()); }

std::u16string RecordingDialogOps::ListText(int index) {
    if (index < 0 || index >= ListCount()) return {};
    return list[static_cast<std::size_t>(index)];
}

void RecordingDialogOps::ListAppend(const std::u16string& text) {
    list.push_back(text);
    calls.push_back("list-append " + ToUtf8(text));
}

void RecordingDialogOps::ListDelete(int index) {
    if (index < 0 || index >= ListCount()) return;
    list.erase(list.begin() + index);
    if (selection == index) selection = -1;
    else if (selection > index) --selection;
    calls.push_back("list-delete " + std::to_string(index));
}

int RecordingDialogOps::ListFindPrefix(const std::u16string& prefix) {
    for (int i = 0; i < ListCount(); ++i)
        if (StartsWithIgnoreCase(list[static_cast<std::size_t>(i)], prefix)) return i;
    return -1;
}

int RecordingDialogOps::ListSelection() { return selection; }

void RecordingDialogOps::ListSelect(int index) {
    selection = (index >= 0 && index < ListCount()) ? index : -1;
    calls.push_back("select " + std::to_string(selection));
}

void RecordingDialogOps::ListSetScrollWidth(int pixels) {
    scrollWidth = pixels;
    calls.push_back("scroll-width " + std::to_string(pixels));
}

int RecordingDialogOps::ListTextWidth(const std::u16string& text) { return 7 * static_cast<int>(text.size()); }

void RecordingDialogOps::SetProgressRange(std::int32_t low, std::int32_t high) {
    progressLow = low;
    progressHigh = high;
    calls.push_back("range " + std::to_string(low) + " " + std::to_string(high));
}

void RecordingDialogOps::SetProgressPos(std::int32_t pos) {
    progressPos = pos;
    progressPositions.push_back(pos);
    calls.push_back("pos " + std::to_string(pos));
}

MsgResult RecordingDialogOps::ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                                             MsgButtons buttons, MsgIcon icon, const std::u16string& detail) {
    boxes.push_back({text, caption, buttons, icon, detail});
    calls.push_back("box " + ToUtf8(caption));
    if (!answers.empty()) {
        MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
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
