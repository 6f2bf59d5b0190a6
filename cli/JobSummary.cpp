#include "cli/JobSummary.h"

#include "cli/ConsoleText.h"
#include "system/Utf.h"
#include "textfile/Leftovers.h"

void PrintSummary(const std::string& command, int done, std::size_t skipped, std::size_t failed,
                  std::optional<std::size_t> outOfRange, std::optional<std::size_t> notDone, int unchanged,
                  std::size_t doneBefore) {
    const std::u16string stopped = notDone ? u"已停止，" : u"";
    std::u16string line =
        u"dadezura-cli " + FromUtf8(command) + u"：" + stopped + u"完成 " + FromUtf8(std::to_string(done)) + u" 个文件";
    if (unchanged > 0) line += u"（其中内容未变、未改写 " + FromUtf8(std::to_string(unchanged)) + u" 个）";
    if (doneBefore > 0)
        line += u"，先前中断的同一作业已完成、此次未再处理 " + FromUtf8(std::to_string(doneBefore)) + u" 个";
    line += u"，跳过 " + FromUtf8(std::to_string(skipped)) + u" 个，失败 " + FromUtf8(std::to_string(failed)) + u" 个";
    if (notDone) line += u"，未处理 " + FromUtf8(std::to_string(*notDone)) + u" 个";
    if (outOfRange) line += u"；超出范围的字符 " + FromUtf8(std::to_string(*outOfRange)) + u" 个";
    PrintErr(line + u"\n");
}

void PrintLeftoversRemoved() {
    if (const std::size_t removed = LeftoverTemporariesRemoved(); removed > 0)
        PrintErr(u"dadezura-cli：已删除先前中断的运行留下的临时文件 " + FromUtf8(std::to_string(removed)) + u" 个\n");
}
