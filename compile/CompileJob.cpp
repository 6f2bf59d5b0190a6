#include "compile/CompileJob.h"

#include "compile/CompileFile.h"
#include "dialog/ControlIds.h"
#include "system/Utf.h"

namespace {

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
        const SourceLocation& where = list.first()[i];
        if (i) out += u"\r\n";
        out += u"“";
        out.push_back(list.chars()[i]);
        out += u"”（" + CodePointLabel(list.chars()[i]) + u"）：" + where.path;
        if (where.line > 0) out += u" 第 " + FromUtf8(std::to_string(where.line)) + u" 行";
    }
    return out;
}

JobTally CompileJob(DialogOps& ops, const CharTable& table, const std::atomic<bool>* stop, OutOfRangeList* outOfRange) {
    CompileOptions options;
    options.vorrin = ops.IsChecked(ids::kVorrin) == 1;
    options.oskelt = ops.IsChecked(ids::kOskelt) == 1;

    if (!table.HasCharacters()) {
        // Every text would compile to placeholders and replace good compiled
        // files. The window disabled the busy controls before the job began.
        for (int id : ids::kBusyControls) ops.EnableControl(id, true);
        ops.ShowMessageBox(compiletext::kNoCharacters, compiletext::kErrorCaption, MsgButtons::Ok, MsgIcon::Error);
        return JobTally{};
    }
    OutOfRangeList local;
    OutOfRangeList& missing = outOfRange ? *outOfRange : local;
    missing = OutOfRangeList{};
    FileCompiler compiler(table, options, missing);  // builds the patterns, once per job

    compiler.BatchCommits();

    JobFrame frame(ops, stop);
    frame.BeginJob();
    frame.WalkWorkList([&](const std::u16string& path) { return compiler.CompileFile(path); });
    compiler.FinishJob();
    frame.EndJob();

    JobTally tally = CountLateFailures(frame.tally(), compiler.LateFailures());
    ReportOutOfRange(ops, missing);
    ReportFailedFiles(ops, tally.failed);
    return tally;
}
