#include "cli/ConsoleDialogOps.h"

#include <cstdio>

#include "app/ControlIds.h"
#include "app/WorkList.h"
#include "cli/CliCommon.h"

#ifndef _WIN32
#include <unistd.h>
#endif

ConsoleDialogOps::ConsoleDialogOps() {
#ifndef _WIN32
    m_progressToTerminal = ::isatty(STDERR_FILENO) != 0;
#endif
    // The window's start-up states.
    m_checks[ids::kAutoName] = 1;
    m_checks[ids::kSimpToTrad] = 1;
}

void ConsoleDialogOps::SetStatusText(const std::u16string& text) { m_texts[ids::kStatus] = text; }
void ConsoleDialogOps::SetMergeStatusText(const std::u16string& text) { m_texts[ids::kMergeStatus] = text; }

std::u16string ConsoleDialogOps::GetText(int id) {
    auto it = m_texts.find(id);
    return it == m_texts.end() ? std::u16string() : it->second;
}

void ConsoleDialogOps::SetText(int id, const std::u16string& text) { m_texts[id] = text; }
void ConsoleDialogOps::EnableControl(int id, bool enable) { m_enabled[id] = enable; }

bool ConsoleDialogOps::IsControlEnabled(int id) {
    auto it = m_enabled.find(id);
    return it == m_enabled.end() || it->second;
}

void ConsoleDialogOps::CheckButton(int id, int state) {
    m_checks[id] = state;
    // The two direction buttons form one group.
    if (state == 1 && id == ids::kSimpToTrad) m_checks[ids::kTradToSimp] = 0;
    if (state == 1 && id == ids::kTradToSimp) m_checks[ids::kSimpToTrad] = 0;
}

int ConsoleDialogOps::IsChecked(int id) {
    auto it = m_checks.find(id);
    return it == m_checks.end() ? 0 : it->second;
}

int ConsoleDialogOps::CheckedRadioInRange(int first, int last) {
    for (int id = first; id <= last; ++id)
        if (IsChecked(id) == 1) return id;
    return 0;
}

int ConsoleDialogOps::ListCount() { return static_cast<int>(m_list.size()); }

std::u16string ConsoleDialogOps::ListText(int index) {
    if (index < 0 || index >= ListCount()) return {};
    return m_list[static_cast<std::size_t>(index)];
}

void ConsoleDialogOps::ListAppend(const std::u16string& text) { m_list.push_back(text); }

void ConsoleDialogOps::ListDelete(int index) {
    if (index < 0 || index >= ListCount()) return;
    m_list.erase(m_list.begin() + index);
}

int ConsoleDialogOps::ListFindPrefix(const std::u16string& prefix) {
    for (int i = 0; i < ListCount(); ++i)
        if (StartsWithIgnoreCase(m_list[static_cast<std::size_t>(i)], prefix)) return i;
    return -1;
}

int ConsoleDialogOps::ListSelection() { return m_selection; }
void ConsoleDialogOps::ListSelect(int index) { m_selection = index; }
void ConsoleDialogOps::ListSetScrollWidth(int) {}
int ConsoleDialogOps::ListTextWidth(const std::u16string& text) { return static_cast<int>(text.size()); }

void ConsoleDialogOps::SetProgressRange(std::int32_t, std::int32_t high) { m_high = high; }

void ConsoleDialogOps::SetProgressPos(std::int32_t pos) {
    if (!m_progressToTerminal || m_high <= 0) return;
    std::fprintf(stderr, "\r%d/%d files", pos / 20, m_high / 20);
    if (pos >= m_high) std::fputc('\n', stderr);
    std::fflush(stderr);
}

MsgResult ConsoleDialogOps::ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                                           MsgButtons buttons, MsgIcon icon, const std::u16string& detail) {
    boxes.push_back(text);
    if (!quiet) {
        std::u16string out = text;
        if (!detail.empty()) out += u"\n" + detail;
        // Box texts use CR LF as the window does; a terminal wants LF.
        std::u16string lf;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (!(out[i] == u'\r' && i + 1 < out.size() && out[i + 1] == u'\n')) lf += out[i];
        if (icon == MsgIcon::Warning || icon == MsgIcon::Error)
            PrintErr(lf + u"\n");
        else
            PrintOut(lf + u"\n");
    }
    return buttons == MsgButtons::YesNo ? yesNoAnswer : MsgResult::Ok;
}

void ConsoleDialogOps::Beep() {}

void ConsoleDialogOps::SetClipboardText(const std::u16string&) {}
