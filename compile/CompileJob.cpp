#include "compile/CompileJob.h"

#include <cstdio>

#include "compile/CompileFile.h"
#include "dialog/ControlIds.h"

namespace {

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

void ReportOutOfRange(DialogOps& ops, const OutOfRangeList& list) {
    if (list.empty()) return;
    const std::u16string text = compiletext::kOutOfRangeHead + list.chars() + compiletext::kOutOfRangeTail;
    const MsgResult answer = ops.ShowMessageBox(text, compiletext::kOutOfRangeCaption, MsgButtons::YesNo,
                                                MsgIcon::Information, DescribeOutOfRange(list));
    if (answer == MsgResult::Yes) ops.SetClipboardText(list.chars());
}

}  // namespace

std::u16string DescribeOutOfRange(const OutOfRangeList& list) {
    std::u16string out;
    for (std::size_t i = 0; i < list.chars().size(); ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(list.chars()[i]));
        const SourceLocation& where = list.first()[i];
        if (i) out += u"\r\n";
        out += u"“";
        out.push_back(list.chars()[i]);
        out += u"”（" + Ascii(code) + u"）：" + where.path;
        if (where.line > 0) out += u" 第 " + Ascii(std::to_string(where.line)) + u" 行";
    }
    return out;
}

JobTally CompileJob(DialogOps& ops, const CharTable& table, const std::atomic<bool>* stop,
                    OutOfRangeList* outOfRange) {
    CompileOptions options;
    options.vorrin = ops.IsChecked(ids::kVorrin) == 1;
    options.oskelt = ops.IsChecked(ids::kOskelt) == 1;

    OutOfRangeList local;
    OutOfRangeList& missing = outOfRange ? *outOfRange : local;
    missing = OutOfRangeList{};
    FileCompiler compiler(table, options, missing);  // builds the patterns, once per job

    JobFrame frame(ops, stop);
    frame.BeginJob();
    frame.WalkWorkList([&](const std::u16string& path) { return compiler.CompileFile(path); });
    frame.EndJob();

    ReportOutOfRange(ops, missing);
    ReportFailedFiles(ops, frame.tally().failed);
    return frame.tally();
}
