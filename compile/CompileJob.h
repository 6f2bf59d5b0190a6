#pragma once
// The compile job (the button "编译全部文本"): every work-list file, from the
// last entry to the first, is compiled into the file the game reads;
// afterwards the characters the game cannot show are offered for the
// clipboard and the files that failed are named.
#include <string>
#include <vector>

#include "compile/CharTable.h"
#include "compile/LineRules.h"
#include "compile/OutOfRangeList.h"
#include "job/JobContext.h"
#include "job/JobFrame.h"

// What a compile is asked to do, fixed when it starts.
struct CompileRequest {
    std::vector<std::u16string> files;  // the work list, index 0 the top entry (processed last)
    CompileOptions options;             // Vorrin engine, Oskelt marks
    // The characters the game cannot show are reported in a box with a
    // question (copy them to the clipboard?); a caller that reports them on
    // its own (the companion) turns the box off and reads the result's list.
    bool askAboutOutOfRange = true;
};

struct CompileResult {
    JobTally tally;
    OutOfRangeList outOfRange;
};

// Runs the compile in the job frame and reports through `context`. With a
// character table that holds no character nothing is compiled: an error box
// says why and the tally is empty.
CompileResult CompileJob(const CompileRequest& request, const CharTable& table, JobContext& context);

// Texts of the report.
namespace compiletext {
inline const std::u16string kOutOfRangeHead = u"以下字符超出范围，将无法在游戏中显示：\r\n";
inline const std::u16string kOutOfRangeTail = u"\r\n\r\n是否复制以上内容至剪贴板？";
inline const std::u16string kOutOfRangeCaption = u"警告！";
inline const std::u16string kNoCharacters =
    u"字符表中没有任何字符（QEL.db 为空或无法读取），编译未开始，已有的编译文件保持原样。";
inline const std::u16string kErrorCaption = u"错误";
inline const std::u16string kListCutCaption = u"警告";
// "字符表中有 N 行超出最后一页，这些字符无法使用。": the list goes on past the last
// page a font tag can name; the characters of those lines count as out of range.
std::u16string ListCutText(std::size_t unnamedLines);
}  // namespace compiletext
