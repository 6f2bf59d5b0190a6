/*
 * Gives console jobs a context in which only progress and message boxes reach the terminal.
 * SetProgressRange stores the high end and resets the line. SetProgressPos then draws at most one
 * line per file count on standard error and ends it once the high end is reached. ShowMessageBox
 * prints unless `quiet` is set.
 */
#include "cli/ConsoleJobContext.h"

#include <cstdio>

#include "cli/ConsolePlatform.h"
#include "cli/ConsoleText.h"
#include "job/JobFrame.h"

ConsoleJobContext::ConsoleJobContext(const std::atomic<bool>* stop)
    : m_stop(stop), m_progressToTerminal(console::StderrIsTerminal()) {}

void ConsoleJobContext::SetProgressPos(std::int32_t pos) {
    // Until SetProgressRange gives a positive high end nothing is drawn; the low end is ignored,
    // so files are counted from position zero.
    if (!m_progressToTerminal || m_progressHigh <= 0) return;
    // One line, rewritten in place when the count of files changes and ended
    // once; the job sets the last position more than once.
    const std::int32_t files = pos / kProgressStepsPerFile, total = m_progressHigh / kProgressStepsPerFile;
    if (m_progressEnded || files == m_progressShown) return;
    m_progressShown = files;
    std::fprintf(stderr, "\r%d/%d files", files, total);
    if (pos >= m_progressHigh) {
        std::fputc('\n', stderr);
        m_progressEnded = true;
    }
    std::fflush(stderr);
}

void ConsoleJobContext::SetProgressRange(std::int32_t, std::int32_t high) {
    m_progressHigh = high;
    m_progressShown = -1;
    m_progressEnded = false;
}

MsgResult ConsoleJobContext::ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                                            MsgButtons buttons, MsgIcon icon, const std::u16string& detail) {
    if (!quiet) {
        std::u16string lf = BoxTextForConsole(text);
        if (!detail.empty()) lf += u"\n" + BoxTextForConsole(detail);
        if (icon == MsgIcon::Warning || icon == MsgIcon::Error)
            PrintErr(lf + u"\n");
        else
            PrintOut(lf + u"\n");
    }
    // A Yes/No box gets yesNoAnswer, which is No unless the command set it; every other box gets
    // Ok.
    return buttons == MsgButtons::YesNo ? yesNoAnswer : MsgResult::Ok;
}
