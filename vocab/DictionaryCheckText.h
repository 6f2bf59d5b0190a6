#pragma once
// The dictionary check's report as text: the Chinese report that the
// companion prints and the window's dialog shows, and the JSON form for
// scripts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vocab/DictionaryCheck.h"

namespace dictchecktext {
inline const std::u16string kCannotOpen = u"无法读取词典文件。";
inline const std::u16string kReadFailed = u"读取词典文件时出错，以下结果不完整。";
inline const std::u16string kStopped = u"检查已停止，以下结果不完整。";
inline const std::u16string kClean = u"未发现问题。";
inline const std::u16string kIgnoredHeading = u"被忽略的行";
inline const std::u16string kEmptyTermsHeading = u"含空词的词条";
inline const std::u16string kDuplicatesHeading = u"同一个词对应不同的词（使用最后一行）";
inline const std::u16string kChainsHeading = u"连锁替换（逐条替换时结果被再次替换）";
inline const std::u16string kUnreachableHeading = u"无法生效的词条（逐条替换时先被其中较短的词条改写）";
inline const std::u16string kUnchangedHeading = u"两个词相同的词条（逐条替换时不起作用，整词优先时保护此词）";
inline const std::u16string kSimplifiedToTraditional = u"简中词汇->繁中词汇";
inline const std::u16string kTraditionalToSimplified = u"繁中词汇->简中词汇";
inline const std::u16string kReasonWhiteSpace = u"含空白字符";
inline const std::u16string kReasonNoSemicolon = u"没有分号\";\"";
inline const std::u16string kReasonTooComplex = u"无法解析";
}  // namespace dictchecktext

// The report in Chinese, lines ending with "\n". Each list shows at most
// `maxPerList` entries and then says how many more there are.
std::u16string DictionaryCheckText(const DictionaryCheckReport& report, std::size_t maxPerList = SIZE_MAX);

// The start-up status when the loaded dictionary ignored lines (empty for
// none): "词典中有 3 行不是词条，已忽略（可用“检查词典…”查看）。"
std::u16string IgnoredLinesStatus(std::size_t ignoredLines);

// The whole report as one JSON object (UTF-8).
std::string DictionaryCheckJson(const DictionaryCheckReport& report);
