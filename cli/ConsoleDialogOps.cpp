#include "cli/ConsoleDialogOps.h"

#include <cstdio>

#include "cli/CliCommon.h"
#include "dialog/ControlIds.h"

#ifndef _WIN32
#include <unistd.h>
#endif

ConsoleDialogOps::ConsoleDialogOps() {
#ifndef _WIN32
    m_progressToTerminal = ::isatty(STDERR_FILENO) != 0;
#endif
    // The window's start-up states.
    checks[ids::kAutoName] = 1;
    checks[ids::kSimpToTrad] = 1;
}

void ConsoleDialogOps::SetProgressPos(std::int32_t pos) {
    InMemoryDialogOps::SetProgressPos(pos);
    if (!m_progressToTerminal || progressHigh <= 0) return;
    std::fprintf(stderr, "\r%d/%d files", pos / 20, progressHigh / 20);
    if (pos >= progressHigh) std::fputc('\n', stderr);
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
