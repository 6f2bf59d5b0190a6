/*
 * Runs the part every command shares, driven by its table row. Begin takes --help, --codepage, the
 * row's options and the operands out of the arguments, checks them against the row, and returns a
 * status only when the command must not run. The run function then reads Flag, Value and Operands,
 * loads data files and fills the work list. It ends with Summary and Finish. m_given runs in step
 * with the row's options, so a lookup by name reaches the slot that parsing filled.
 */
#include "cli/CommandFrame.h"

#include <cassert>
#include <cstdio>

#include "cli/CommandUsage.h"
#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/DataFiles.h"
#include "cli/JobSummary.h"
#include "cli/Operands.h"
#include "cli/OptionParsing.h"
#include "cli/StopSignals.h"
#include "job/JobFrame.h"
#include "system/Utf.h"

// m_given gets one empty entry per option of the row, so index i of each names the same option.
CommandFrame::CommandFrame(const CommandRow& command, std::vector<std::string> args)
    : m_command(command),
      m_name(CommandName(command)),
      m_args(std::move(args)),
      m_given(command.options.size()),
      m_context(StopFlag()) {}

// --help is looked for first, so it prints the usage even when the rest of the line is bad. After
// it, the first non-empty reason wins, in the order: taking, option checks, operand checks.
std::optional<int> CommandFrame::Begin() {
    if (TakeFlag(m_args, "--help") || TakeFlag(m_args, "-h")) {
        std::fputs(UsageText(m_command).c_str(), stdout);
        return kExitOk;
    }
    if (!TakeCodePageOption(m_args)) return kExitUsage;
    std::string why = TakeArguments();
    if (why.empty()) why = CheckOptions();
    if (why.empty()) why = CheckOperands();
    if (!why.empty()) return UsageError(why);
    return std::nullopt;
}

std::string CommandFrame::TakeArguments() {
    // The flags first, then the values: "--qel --vorrin" is a --qel without
    // its file, never a list named "--vorrin".
    std::string why;
    for (std::size_t i = 0; i < m_command.options.size(); ++i) {
        const OptionRow& option = m_command.options[i];
        if (option.value.empty()) m_given[i].flag = TakeFlag(m_args, std::string(option.name));
    }
    for (std::size_t i = 0; i < m_command.options.size(); ++i) {
        const OptionRow& option = m_command.options[i];
        const std::string name(option.name);
        // --codepage is taken by every command, before its own options.
        if (option.value.empty() || name == "--codepage") continue;
        bool missing = false;
        m_given[i].value = TakeValueOption(m_args, name, missing);
        m_given[i].flag = m_given[i].value.has_value();
        // Every valued option is still taken out after one lacks its value, but only the first
        // missing one is reported, e.g. "--qel needs a file".
        if (missing && why.empty()) why = name + " needs " + std::string(option.needs);
    }
    if (!why.empty()) return why;
    std::string unknown;
    // This runs only once all of the row's options are gone, so any "-" argument left before "--"
    // is one the row does not know.
    std::optional<std::vector<std::string>> operands = ::TakeOperands(m_args, unknown);
    if (!operands) return "unknown option '" + unknown + "'";
    m_operands = std::move(*operands);
    return {};
}

std::string CommandFrame::CheckOptions() const {
    const std::vector<OptionRow>& options = m_command.options;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // Only the first of a run of adjacent oneOf rows starts a group. The inner loop counts how
        // many of that run were given, and anything but one is bad usage.
        if (!options[i].oneOf || (i > 0 && options[i - 1].oneOf)) continue;
        std::size_t given = 0;
        std::string names;
        for (std::size_t j = i; j < options.size() && options[j].oneOf; ++j) {
            given += m_given[j].flag ? 1 : 0;
            // For three options this gives "give exactly one of --a, --b and --c"; for two it
            // gives "--s2t and --t2s".
            if (!names.empty()) names += j + 1 < options.size() && options[j + 1].oneOf ? ", " : " and ";
            names += options[j].name;
        }
        if (given != 1) return "give exactly one of " + names;
    }
    for (std::size_t i = 0; i < options.size(); ++i)
        if (!options[i].with.empty() && m_given[i].flag && !Flag(options[i].with))
            return std::string(options[i].name) + " goes with " + std::string(options[i].with);
    return {};
}

std::string CommandFrame::CheckOperands() const {
    const OperandRule& operands = m_command.operands;
    switch (operands.kind) {
        case OperandKind::Paths:
            // The checks for Paths run in order: none given, then an empty one, then a root such
            // as "/".
            if (m_operands.empty()) return "no PATH given";
            if (HasEmptyOperand(m_operands)) return "an empty PATH was given";
            if (const std::optional<std::string> root = RootOperand(m_operands)) return RootOperandMessage(*root);
            break;
        case OperandKind::Exactly:
            if (m_operands.size() != operands.count)
                return "expected " + std::to_string(operands.count) + " arguments, got " +
                       std::to_string(m_operands.size());
            if (HasEmptyOperand(m_operands)) return "an empty argument was given";
            break;
        case OperandKind::OptionalFile:
            if (m_operands.size() > 1) return "give one FILE at most";
            if (HasEmptyOperand(m_operands)) return "an empty FILE was given";
            break;
        case OperandKind::None:
            if (!m_operands.empty()) return m_name + " takes no PATH";
            break;
    }
    return {};
}

const CommandFrame::Given& CommandFrame::Find(std::string_view name) const {
    for (std::size_t i = 0; i < m_command.options.size(); ++i)
        if (m_command.options[i].name == name) return m_given[i];
    // A name the row does not list stops a debug build. Otherwise it yields a Given with no flag
    // and no value.
    assert(false && "an option the command's row does not list");
    static const Given kNone;
    return kNone;
}

bool CommandFrame::Flag(std::string_view name) const { return Find(name).flag; }

const std::optional<std::string>& CommandFrame::Value(std::string_view name) const { return Find(name).value; }

int CommandFrame::UsageError(const std::string& message) const {
    std::fprintf(stderr, "dadezura-cli %s: %s\n\n%s", m_name.c_str(), message.c_str(), UsageText(m_command).c_str());
    return kExitUsage;
}

std::optional<std::u16string> CommandFrame::LoadDataFile(const std::optional<std::string>& option,
                                                         const std::u16string& name,
                                                         const std::function<bool(const std::u16string&)>& load) {
    std::vector<std::u16string> tried;
    // A path given by the option leaves `tried` empty. A found path is empty when no place held
    // the file, and only then are the searched places listed.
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

void CommandFrame::Summary(const JobTally& tally, std::optional<std::size_t> outOfRange) const {
    const SummaryExtras extras{.passedOver = static_cast<std::size_t>(m_passedOver),
                               .stopped = m_context.StopRequested(),
                               .outOfRange = outOfRange};
    PrintErr(SummaryLine(m_name, tally, extras) + u"\n");
}

int CommandFrame::Finish(int status) const { return StatusAfterStop(status); }
