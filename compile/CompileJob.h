#pragma once
// The compile job of the button ids::kCompileAll: every work-list file, from the last entry
// to the first, is compiled into the file the game reads; afterwards the
// characters the game cannot show are offered for the clipboard and the files
// that failed are named.
#include <atomic>
#include <string>
#include <vector>

#include "compile/CharTable.h"
#include "compile/OutOfRangeList.h"
#include "dialog/DialogOps.h"
#include "dialog/JobFrame.h"

// The worker procedure. Reads the check boxes ids::kVorrin and ids::kOskelt
// before the busy state; `stop`, when set, ends the walk between two files.
// Returns what became of the files; the characters the game cannot show go to
// `outOfRange` when given (callers that report on their own, the companion).
// With a character table that holds no character nothing is compiled: an
// error box says why and the tally is empty.
JobTally CompileJob(DialogOps& ops, const CharTable& table, const std::atomic<bool>* stop,
                    OutOfRangeList* outOfRange = nullptr);

// Texts of the report.
namespace compiletext {
inline const std::u16string kOutOfRangeHead = u"以下字符超出范围，将无法在游戏中显示：\r\n";
inline const std::u16string kOutOfRangeTail = u"\r\n\r\n是否复制以上内容至剪贴板？";
inline const std::u16string kOutOfRangeCaption = u"警告！";
inline const std::u16string kNoCharacters =
    u"字符表中没有任何字符（QEL.db 为空或无法读取），编译未开始，已有的编译文件保持原样。";
inline const std::u16string kErrorCaption = u"错误";
}  // namespace compiletext

// One line per character: the character, its code point and where it was met
// first, e.g. "“你”（U+4F60）：/t/a.lngs 第 3 行".
std::u16string DescribeOutOfRange(const OutOfRangeList& list);
