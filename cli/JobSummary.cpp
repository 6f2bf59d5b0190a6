/*
 * Composes the closing lines a command writes to standard error. SummaryLine builds the one-line
 * tally from a JobTally and the SummaryExtras. SkippedLine and PrintProblemFiles name each
 * passed-over or failed file with its control characters escaped. PrintLeftoversRemoved reports
 * the temporary files the rewrites deleted. All text is assembled in UTF-16 and handed to
 * PrintErr.
 */
#include "cli/JobSummary.h"

#include "cli/ConsoleText.h"
#include "job/JobFrame.h"
#include "system/Utf.h"
#include "textfile/Leftovers.h"

namespace {
// Counts are turned into decimal UTF-8 text and then decoded, because the lines are built as
// UTF-16.
std::u16string Num(std::size_t n) { return FromUtf8(std::to_string(n)); }
}  // namespace

std::u16string SummaryLine(const std::string& command, const JobTally& tally, const SummaryExtras& extras) {
    // A negative done count is shown as 0 instead of being cast to a huge unsigned number.
    const std::size_t done = tally.done < 0 ? 0 : static_cast<std::size_t>(tally.done);
    std::u16string line = u"dadezura-cli " + FromUtf8(command) + u"：" + (extras.stopped ? u"已停止，" : u"") +
                          u"完成 " + Num(done) + u" 个文件";
    if (tally.unchanged > 0)
        line += u"（其中内容未变、未改写 " + Num(static_cast<std::size_t>(tally.unchanged)) + u" 个）";
    if (!tally.doneBefore.empty())
        line += u"，先前中断的同一作业已完成、此次未再处理 " + Num(tally.doneBefore.size()) + u" 个";
    line +=
        u"，跳过 " + Num(tally.skipped.size() + extras.passedOver) + u" 个，失败 " + Num(tally.failed.size()) + u" 个";
    // The entries the walk never reached, so that the line does not pass a
    // stopped job off as complete.
    if (extras.stopped) line += u"，未处理 " + Num(tally.notReached.size()) + u" 个";
    // The count is shown whenever it is set, even when it is 0; it is left out only when the
    // optional is empty.
    if (extras.outOfRange) line += u"；超出范围的字符 " + Num(*extras.outOfRange) + u" 个";
    return line;
}

std::u16string SkippedLine(const std::u16string& reason, const std::u16string& path) {
    return u"已跳过（" + reason + u"）：" + EscapeControls(path);
}

void PrintProblemFiles(const std::vector<std::u16string>& skipped, const std::u16string& skippedReason,
                       const std::vector<FailedFile>& failed, const std::u16string& failedHeader) {
    std::u16string text;
    // Every skipped file shares the one reason, while each failed file below carries its own.
    for (const std::u16string& path : skipped) text += SkippedLine(skippedReason, path) + u"\n";
    if (!failed.empty() && !failedHeader.empty()) text += failedHeader + u"\n";
    for (const FailedFile& f : failed) text += EscapeControls(f.path) + u"：" + f.reason + u"\n";
    // The whole block goes out in one PrintErr call, and nothing is printed when both lists are
    // empty.
    if (!text.empty()) PrintErr(text);
}

void PrintLeftoversRemoved() {
    // The count comes from LeftoverTemporariesRemoved, and a run that removed none prints nothing.
    if (const std::size_t removed = LeftoverTemporariesRemoved(); removed > 0)
        PrintErr(u"dadezura-cli：已删除先前中断的运行留下的临时文件 " + Num(removed) + u" 个\n");
}
