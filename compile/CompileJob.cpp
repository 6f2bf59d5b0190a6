#include "compile/CompileJob.h"

#include <memory>

#include "compile/CompileFile.h"
#include "job/RunJob.h"
#include "system/Utf.h"

namespace {

void ReportOutOfRange(JobContext& context, const OutOfRangeList& list) {
    if (list.empty()) return;
    const std::u16string text = compiletext::kOutOfRangeHead + list.chars() + compiletext::kOutOfRangeTail;
    const MsgResult answer = context.ShowMessageBox(text, compiletext::kOutOfRangeCaption, MsgButtons::YesNo,
                                                    MsgIcon::Information, ListOutOfRange(list, OutOfRangeLayout::Box));
    if (answer == MsgResult::Yes) context.SetClipboardText(list.chars());
}

}  // namespace

std::u16string compiletext::ListCutText(std::size_t unnamedLines) {
    return u"字符表中有 " + FromUtf8(std::to_string(unnamedLines)) + u" 行超出最后一页，这些字符无法使用。";
}

CompileResult CompileJob(const CompileRequest& request, const CharTable& table, JobContext& context) {
    CompileResult result;
    if (!table.HasCharacters()) {
        // Every text would compile to placeholders and replace good compiled
        // files. The window made itself busy before the job began.
        context.SetBusy(false);
        context.ShowMessageBox(compiletext::kNoCharacters, compiletext::kErrorCaption, MsgButtons::Ok, MsgIcon::Error);
        return result;
    }
    JobPlan plan;
    plan.rewrites = JobKind::Compile;
    plan.skippedReason = jobtext::kSkippedCompile;
    plan.afterEnd = [&] {
        // Said after every compile with such a list: its last lines are no use.
        if (table.unnamed() > 0)
            context.ShowMessageBox(compiletext::ListCutText(table.unnamed()), compiletext::kListCutCaption,
                                   MsgButtons::Ok, MsgIcon::Warning);
        if (request.askAboutOutOfRange) ReportOutOfRange(context, result.outOfRange);
    };
    result.tally = RunJob(context, request.files, plan, [&](JobRewrites* rewrites) -> FileStep {
        // Builds the patterns, once per job.
        auto compiler = std::make_shared<FileCompiler>(table, request.options, result.outOfRange, rewrites);
        return [compiler](const std::u16string& path) { return compiler->CompileFile(path); };
    });
    return result;
}
