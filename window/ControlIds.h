#pragma once
// Control ids of the main dialog (template 102). The window and its tests
// address every control by these numbers; no job knows them (a job reaches
// its front end only through its JobContext).

namespace ids {
inline constexpr int kDialogMain = 102;
inline constexpr int kDialogAbout = 100;

inline constexpr int kCompileAll = 1001;       // "编译全部文本"
inline constexpr int kWorkList = 1002;         // the work list
inline constexpr int kSaveProject = 1003;      // "保存当前项目"
inline constexpr int kLoadProject = 1004;      // "载入保存项目"
inline constexpr int kStatus = 1005;           // status line
inline constexpr int kSourcePath = 1006;       // merge: source text
inline constexpr int kTranslationPath = 1007;  // merge: translation
inline constexpr int kDifferencePath = 1008;   // merge: difference file
inline constexpr int kMerge = 1009;            // "比对并合并"
inline constexpr int kAutoName = 1010;         // "自动"
inline constexpr int kMergedName = 1011;       // merged file name
inline constexpr int kMergeStatus = 1012;      // merge status
inline constexpr int kBrowseSource = 1013;
inline constexpr int kBrowseTranslation = 1014;
inline constexpr int kBrowseDifference = 1015;
inline constexpr int kProgress = 1016;
inline constexpr int kReplaceAll = 1017;    // "替换全部词汇"
inline constexpr int kSimpToTrad = 1018;    // "简中词汇->繁中词汇"
inline constexpr int kTradToSimp = 1019;    // "繁中词汇->简中词汇"
inline constexpr int kVorrin = 1020;        // "用于Vorrin引擎"
inline constexpr int kOskelt = 1021;        // hidden "Oskelt"
inline constexpr int kAlignedMerge = 1022;  // "对齐合并": the merge aligns by a diff
inline constexpr int kReviewMerge = 1023;   // "审阅…": the lines the last merge changed
inline constexpr int kLongestMatch = 1024;  // "整词优先": the replacement takes the longest term at each position

// The five controls that a running job disables, in the order it disables them.
inline constexpr int kBusyControls[5] = {kCompileAll, kSaveProject, kLoadProject, kReplaceAll, kWorkList};
}  // namespace ids
