/*
 * Builds the help texts from the command rows. SynopsisUnits turns a row into bracketed units;
 * Wrapped lays them after a head within kUsageWidth, and OptionList aligns the help entries.
 * UsageText joins these with the row's prose. OverviewText gives one line per command, showing
 * only the overview options and putting each summary at a fixed column.
 */
#include "cli/CommandUsage.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::string_view kProgram = "dadezura-cli";
// The column of the summaries in the overall help.
constexpr std::size_t kSummaryColumn = 53;
constexpr std::string_view kOverviewTail =
    "\n"
    "every command takes --codepage N (the ANSI code page of this run) and --help;\n"
    "dadezura-cli --version prints the version.\n"
    "exit status: 0 done, 1 a file skipped or failed or the merge failed (or the\n"
    "report could not be written), 2 bad usage or missing data file, 3 characters\n"
    "out of range.\n";

// In the full usage every option is shown; in the overview only those whose row sets `overview`.
bool Shown(const OptionRow& option, bool overview) { return !overview || option.overview; }

}  // namespace

std::string OptionText(const OptionRow& option) {
    std::string text(option.name);
    if (!option.value.empty()) text += " " + std::string(option.value);
    return text;
}

namespace {

// The synopsis as units that are never split across lines: "[--qel FILE]",
// "[--dry-run [--json]]", "(--s2t | --t2s)", the operands. The overview
// leaves out the options that are not its own.
std::vector<std::string> SynopsisUnits(const CommandRow& command, bool overview) {
    std::vector<std::string> units;
    const std::vector<OptionRow>& options = command.options;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const OptionRow& option = options[i];
        if (!option.with.empty() || !Shown(option, overview)) continue;
        if (option.oneOf) {
            std::string group = "(" + OptionText(option);
            while (i + 1 < options.size() && options[i + 1].oneOf) group += " | " + OptionText(options[++i]);
            units.push_back(group + ")");
            continue;
        }
        std::string unit = "[" + OptionText(option);
        for (const OptionRow& inner : options)
            if (inner.with == option.name && Shown(inner, overview)) unit += " [" + OptionText(inner) + "]";
        units.push_back(unit + "]");
    }
    if (!command.operands.synopsis.empty()) units.emplace_back(command.operands.synopsis);
    return units;
}

// `head` followed by the units, wrapped to the width under the first unit.
std::string Wrapped(const std::string& head, const std::vector<std::string>& units) {
    std::string text = head;
    std::size_t column = head.size();
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A unit that would pass the width starts a new line indented to the head's length. For
        // "usage: dadezura-cli replace " that is 28 columns. The first unit is never moved,
        // however long.
        if (i > 0 && column + 1 + units[i].size() > kUsageWidth) {
            text += "\n" + std::string(head.size(), ' ');
            column = head.size();
        } else if (i > 0) {
            text += ' ';
            ++column;
        }
        text += units[i];
        column += units[i].size();
    }
    return text;
}

std::string OptionList(const std::vector<OptionRow>& options) {
    std::size_t widest = 0;
    for (const OptionRow& option : options)
        if (!option.help.empty()) widest = std::max(widest, OptionText(option).size());
    // Help text starts three columns after the widest entry that has help: with "--codepage N" (12
    // characters) as widest, that is column 17.
    const std::size_t column = 2 + widest + 3;
    std::string text;
    for (const OptionRow& option : options) {
        if (option.help.empty()) continue;
        std::string line = "  " + OptionText(option);
        line.resize(column, ' ');
        for (const char ch : option.help) {
            line += ch;
            // Later lines of a multi-line help are indented to the same column.
            if (ch == '\n') line += std::string(column, ' ');
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace

std::string CommandName(const CommandRow& command) {
    std::string name(command.name);
    if (!command.action.empty()) name += " " + std::string(command.action);
    return name;
}

std::string UsageText(const CommandRow& command) {
    const std::string head = "usage: " + std::string(kProgram) + " " + CommandName(command) + " ";
    return Wrapped(head, SynopsisUnits(command, false)) + "\n\n" + std::string(command.description) +
           OptionList(command.options) + std::string(command.epilogue);
}

std::string OverviewText(std::span<const CommandRow* const> commands) {
    std::string text = "usage: " + std::string(kProgram) + " COMMAND [OPTIONS] ARGUMENTS...\n\ncommands:\n";
    for (const CommandRow* command : commands) {
        std::string line = "  " + CommandName(*command);
        for (const std::string& unit : SynopsisUnits(*command, true)) line += " " + unit;
        // A line that already reaches column 52 would leave no space before its summary, so the
        // summary moves to the next line at column 53. Shorter lines are padded to it.
        if (line.size() + 1 > kSummaryColumn)
            line += "\n" + std::string(kSummaryColumn, ' ');
        else
            line.resize(kSummaryColumn, ' ');
        text += line + std::string(command->summary) + "\n";
    }
    return text + std::string(kOverviewTail);
}
