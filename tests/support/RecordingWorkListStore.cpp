/*
 * Passes each list and status change to the in-memory store, then logs it to calls; status texts
 * also go to statusTexts.
 */
#include "tests/support/RecordingWorkListStore.h"

#include "system/Utf.h"

void RecordingWorkListStore::SetStatusText(const std::u16string& text) {
    InMemoryWorkListStore::SetStatusText(text);
    statusTexts.push_back(text);
    calls.push_back("status " + ToUtf8(text));
}

void RecordingWorkListStore::ListAppend(const std::u16string& text) {
    InMemoryWorkListStore::ListAppend(text);
    calls.push_back("list-append " + ToUtf8(text));
}

void RecordingWorkListStore::ListDelete(int index) {
    // Out-of-range indexes stop here, so neither the store nor the log sees them.
    if (index < 0 || index >= ListCount()) return;
    InMemoryWorkListStore::ListDelete(index);
    calls.push_back("list-delete " + std::to_string(index));
}

void RecordingWorkListStore::ListSelect(int index) {
    InMemoryWorkListStore::ListSelect(index);
    // Logs the resulting selection rather than the index given.
    calls.push_back("select " + std::to_string(selection));
}

void RecordingWorkListStore::ListSetScrollWidth(int pixels) {
    InMemoryWorkListStore::ListSetScrollWidth(pixels);
    calls.push_back("scroll-width " + std::to_string(pixels));
}
