#include "tests/support/RecordingDialogOps.h"

#include "system/Utf.h"

void RecordingDialogOps::SetStatusText(const std::u16string& text) {
    InMemoryDialogOps::SetStatusText(text);
    statusTexts.push_back(text);
    calls.push_back("status " + ToUtf8(text));
}

void RecordingDialogOps::ListAppend(const std::u16string& text) {
    InMemoryDialogOps::ListAppend(text);
    calls.push_back("list-append " + ToUtf8(text));
}

void RecordingDialogOps::ListDelete(int index) {
    if (index < 0 || index >= ListCount()) return;
    InMemoryDialogOps::ListDelete(index);
    calls.push_back("list-delete " + std::to_string(index));
}

void RecordingDialogOps::ListSelect(int index) {
    InMemoryDialogOps::ListSelect(index);
    calls.push_back("select " + std::to_string(selection));
}

void RecordingDialogOps::ListSetScrollWidth(int pixels) {
    InMemoryDialogOps::ListSetScrollWidth(pixels);
    calls.push_back("scroll-width " + std::to_string(pixels));
}
