#pragma once
// The texts of "撤销上次作业…" in the work list's context menu: the question
// that shows the last job of the undo journal, and the report of the restore
// (window/UndoLastJob.cpp, CZUDezevorDlg::UndoLastJob).
#include <memory>
#include <string>

#include "journal/UndoJournal.h"

namespace undotext {
inline const std::u16string kMenuItem = u"撤销上次作业…";
inline const std::u16string kCaption = u"撤销上次作业";
// "%1" the kind, "%2" the time, "%3" the number of files.
inline const std::u16string kQuestion =
    u"撤销上次作业？\n\n作业：%1\n时间：%2\n文件：%3 个\n\n作业之后被修改过的文件将保持原样。";
inline const std::u16string kBusy = u"正在撤销上次作业……";
inline const std::u16string kRestored = u"已恢复 %1 个文件。";
inline const std::u16string kLeftAlone = u"以下文件未恢复：";
}  // namespace undotext

// The user's undo journal with the limits of the settings (settingskey::kUndo*);
// null when the settings switch it off.
std::shared_ptr<UndoJournal> WindowJournal();

// The kind of a job as the user calls it: "词汇替换", "编译", ...
const std::u16string& JobKindText(JobKind kind);
// The box's text for a restore: how many were restored, and each file left
// alone with why.
std::u16string RestoreReportText(const RestoreReport& report);
