#include "cli/CommandFrame.h"

#include <cstdio>

#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "system/Utf.h"

CommandFrame::CommandFrame(std::string name, const char* usage, std::vector<std::string> args)
    : m_name(std::move(name)), m_usage(usage), m_args(std::move(args)), m_context(InstallStopSignals()) {}

std::optional<int> CommandFrame::Begin() {
    if (TakeFlag(m_args, "--help") || TakeFlag(m_args, "-h")) {
        std::fputs(m_usage, stdout);
        return kExitOk;
    }
    if (!TakeCodePageOption(m_args)) return kExitUsage;
    return std::nullopt;
}

bool CommandFrame::Flag(const std::string& name) { return TakeFlag(m_args, name); }

std::optional<std::string> CommandFrame::Value(const std::string& name, const std::string& needs) {
    bool missing = false;
    std::optional<std::string> value = TakeValueOption(m_args, name, missing);
    if (missing && m_usageError.empty()) m_usageError = name + " needs " + needs;
    return value;
}

bool CommandFrame::TakeOperands() {
    if (!m_usageError.empty()) return false;
    std::string unknown;
    std::optional<std::vector<std::string>> operands = ::TakeOperands(m_args, unknown);
    if (!operands) {
        m_usageError = "unknown option '" + unknown + "'";
        return false;
    }
    m_operands = std::move(*operands);
    return true;
}

int CommandFrame::UsageError(const std::string& message) const {
    const std::string& why = message.empty() ? m_usageError : message;
    std::fprintf(stderr, "dadezura-cli %s: %s\n\n%s", m_name.c_str(), why.c_str(), m_usage);
    return kExitUsage;
}

std::optional<std::u16string> CommandFrame::LoadDataFile(const std::optional<std::string>& option,
                                                         const std::u16string& name,
                                                         const std::function<bool(const std::u16string&)>& load) {
    std::vector<std::u16string> tried;
    const std::u16string path = option ? ArgumentAsPath(*option) : FindDataFile(name, tried);
    if (load(path)) return path;
    if (path.empty()) {
        PrintErr(u"无法读取\"" + name + u"\"。已查找以下位置：\n");
        for (const std::u16string& place : tried) PrintErr(u"  " + EscapeControls(place) + u"\n");
    } else {
        PrintErr(u"无法读取\"" + EscapeControls(path) + u"\"。\n");
    }
    return std::nullopt;
}

bool CommandFrame::FillWorkList() {
    m_passedOver = ::FillWorkList(m_operands, m_files);
    if (!m_files.empty()) return true;
    // A folder that could not be read was named already, with its cause.
    if (m_passedOver == 0) PrintErr(u"dadezura-cli " + FromUtf8(m_name) + u": no .lngs or .infos file found\n");
    return false;
}

void CommandFrame::Summary(int done, std::size_t skipped, std::size_t failed, std::optional<std::size_t> outOfRange,
                           int unchanged, std::size_t doneBefore) const {
    // After a stop the files the walk never reached are counted, so that the
    // line does not pass the job off as complete.
    std::optional<std::size_t> notDone;
    if (m_context.StopRequested()) {
        const std::size_t reached = static_cast<std::size_t>(done < 0 ? 0 : done) + skipped + failed + doneBefore;
        notDone = m_files.size() > reached ? m_files.size() - reached : 0;
    }
    PrintSummary(m_name, done, skipped + static_cast<std::size_t>(m_passedOver), failed, outOfRange, notDone, unchanged,
                 doneBefore);
}

int CommandFrame::Finish(int status) const { return StatusAfterStop(status); }
