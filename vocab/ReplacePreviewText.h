#pragma once
// The preview's report as text: what the companion's dry run prints and the
// window's preview dialog shows, and the JSON form for scripts.
#include <string>

#include "vocab/ReplacePreviewJob.h"

namespace previewtext {
inline const std::u16string kToUtf16 = u"编码改为 UTF-16";
inline const std::u16string kLineEnds = u"换行符改为 CR LF";
inline const std::u16string kUnchanged = u"内容不变";
// A file an interrupted run of the same replacement converted (job/JobResume.h).
inline const std::u16string kDoneBefore = u"已由先前中断的同一作业替换，不会再替换";
inline const std::u16string kDoneBeforeCount = u"另有 %1 个文件已由先前中断的同一作业替换，不会再替换。";
}  // namespace previewtext

// "替换 12 处；编码改为 UTF-16" (what would happen to one file).
std::u16string PreviewFileSummary(const FilePreview& file);
// One term and its count: "门 -> 門 ×3".
std::u16string PreviewTermLine(const TermCount& term);
// The closing line: "预览：4 个文件，其中 3 个将被改写，共替换 57 处。", and
// how many files an interrupted run already converted.
std::u16string PreviewSummaryLine(const ReplacePreview& preview);
// The whole report: per file its path and summary, then its terms indented,
// then each file an interrupted run already converted, then the closing
// line; lines end with "\n".
std::u16string ReplacePreviewText(const ReplacePreview& preview);
// The whole report as one JSON object (UTF-8).
std::string ReplacePreviewJson(const ReplacePreview& preview);
