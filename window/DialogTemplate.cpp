#include "window/DialogTemplate.h"

#include "window/ControlIds.h"

namespace dlgtemplate {
namespace {

using K = Kind;

const ControlDef kMainControls[] = {
    // The left group: work list and the two jobs.
    {kNoId, K::GroupBox, u"编译/替换文本", 6, 0, 240, 168},
    {ids::kVorrin, K::CheckBox, u"用于Vorrin引擎", 174, 0, 66, 12},
    {ids::kOskelt, K::CheckBox, u"Oskelt", 144, 0, 30, 12, true},
    // The replacement's mode. The row of the direction buttons is full: it
    // stands in the group's title row, before the compile's option.
    {ids::kLongestMatch, K::CheckBox, u"整词优先", 124, 0, 48, 12},
    {ids::kWorkList, K::ListBox, u"", 12, 12, 228, 120},
    {ids::kCompileAll, K::PushButton, u"编译全部文本", 12, 136, 60, 12},
    {ids::kStatus, K::Label, u"", 78, 134, 60, 19},
    {ids::kLoadProject, K::PushButton, u"载入保存项目", 144, 136, 48, 12},
    {ids::kSaveProject, K::PushButton, u"保存当前项目", 192, 136, 48, 12},
    {ids::kReplaceAll, K::PushButton, u"替换全部词汇", 12, 152, 60, 12},
    {ids::kSimpToTrad, K::RadioButton, u"简中词汇->繁中词汇", 78, 152, 72, 12},
    {ids::kTradToSimp, K::RadioButton, u"繁中词汇->简中词汇", 162, 152, 78, 12},
    {ids::kProgress, K::ProgressBar, u"", 12, 165, 228, 7},
    // The right group: the merge panel.
    {kNoId, K::GroupBox, u"合并文本差异", 252, 0, 114, 168},
    {kNoId, K::Label, u"原文：", 258, 13, 102, 12},
    {ids::kSourcePath, K::Edit, u"", 258, 24, 90, 12},
    {ids::kBrowseSource, K::PushButton, u"...", 348, 24, 18, 12},
    {kNoId, K::Label, u"译文（中文）：", 258, 37, 102, 12},
    {ids::kTranslationPath, K::Edit, u"", 258, 48, 90, 12},
    {ids::kBrowseTranslation, K::PushButton, u"...", 348, 48, 18, 12},
    {kNoId, K::Label, u"差异文件：", 258, 61, 102, 12},
    {ids::kDifferencePath, K::Edit, u"", 258, 72, 90, 12},
    {ids::kBrowseDifference, K::PushButton, u"...", 348, 72, 18, 12},
    {kNoId, K::Label, u"合并后文件名：", 258, 85, 102, 12},
    {ids::kAutoName, K::CheckBox, u"自动", 258, 96, 40, 12},
    {ids::kAlignedMerge, K::CheckBox, u"对齐合并", 300, 96, 60, 12},
    {ids::kMergedName, K::Edit, u"", 258, 108, 102, 12},
    // Three lines: the counts of a merge are read without hovering.
    {ids::kMergeStatus, K::Label, u"", 258, 122, 102, 27},
    {ids::kReviewMerge, K::PushButton, u"审阅…", 258, 150, 44, 12},
    {ids::kMerge, K::PushButton, u"比对并合并", 306, 150, 54, 12},
};

// The order a reader's eye takes: the left group's title line, then its rows
// from top to bottom, each from left to right; then the merge panel.
const int kTabOrder[] = {
    ids::kLongestMatch,  ids::kVorrin,         ids::kWorkList,          ids::kCompileAll,     ids::kLoadProject,
    ids::kSaveProject,   ids::kReplaceAll,     ids::kSimpToTrad,        ids::kTradToSimp,     ids::kSourcePath,
    ids::kBrowseSource,  ids::kTranslationPath, ids::kBrowseTranslation, ids::kDifferencePath, ids::kBrowseDifference,
    ids::kAutoName,      ids::kAlignedMerge,   ids::kMergedName,        ids::kReviewMerge,    ids::kMerge,
};

}  // namespace

std::span<const ControlDef> MainDialogControls() { return kMainControls; }
std::span<const int> MainDialogTabOrder() { return kTabOrder; }

}  // namespace dlgtemplate
