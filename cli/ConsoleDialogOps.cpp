/*
 * Keeps the window's controls in memory through the base class and adds console output: a progress
 * line on standard error and box texts printed instead of shown. Every box text is appended to
 * `boxes` before any printing, so the record is complete even when `quiet` silences the output.
 * SetProgressRange resets the line's state, so a run's range must be set before its positions.
 */
#include "cli/ConsoleDialogOps.h"

#include <cstdio>

#include "cli/CliCommon.h"
#include "cli/ConsolePlatform.h"
#include "dialog/ControlIds.h"
#include "dialog/JobFrame.h"

ConsoleDialogOps::ConsoleDialogOps() {
    // Decided once, at construction: when standard error is a pipe or file, the \r-rewritten line
    // is never written there.
    m_progressToTerminal = console::StderrIsTerminal();
    // The window's start-up states.
    checks[ids::kAutoName] = 1;
    checks[ids::kSimpToTrad] = 1;
}

void ConsoleDialogOps::SetProgressPos(std::int32_t pos) {
    InMemoryDialogOps::SetProgressPos(pos);
    // The base gets the position first, whether or not a line is drawn; with no positive high end
    // nothing is printed.
    if (!m_progressToTerminal || progressHigh <= 0) return;
    // One line, rewritten in place when the count of files changes and ended
    // once; the job sets the last position more than once.
    const std::int32_t files = pos / kProgressStepsPerFile, total = progressHigh / kProgressStepsPerFile;
    if (m_progressEnded || files == m_progressShown) return;
    m_progressShown = files;
    std::fprintf(stderr, "\r%d/%d files", files, total);
    // Reaching the high end writes the newline and sets m_progressEnded, so later calls with the
    // same last position print nothing more.
    if (pos >= progressHigh) {
        std::fputc('\n', stderr);
        m_progressEnded = true;
    }
    std::fflush(stderr);
}

void ConsoleDialogOps::SetProgressRange(std::int32_t low, std::int32_t high) {
    InMemoryDialogOps::SetProgressRange(low, high);
    // -1 never equals a file count, so the first position of the new range is always drawn.
    m_progressShown = -1;
    m_progressEnded = false;
}

MsgResult ConsoleDialogOps::ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                                           MsgButtons buttons, MsgIcon icon, const std::u16string& detail) {
    boxes.push_back(text);
    if (!quiet) {
        std::u16string lf = BoxTextForConsole(text);
        if (!detail.empty()) lf += u"\n" + BoxTextForConsole(detail);
        if (icon == MsgIcon::Warning || icon == MsgIcon::Error)
            PrintErr(lf + u"\n");
        else
            PrintOut(lf + u"\n");
    }
    // Any other set of buttons is answered Ok; the caption is never printed.
    return buttons == MsgButtons::YesNo ? yesNoAnswer : MsgResult::Ok;
}
