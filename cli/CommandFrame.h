#pragma once
// The frame every command runs in, made from its row of the command table
// (cli/CommandRow.h): --help and the usage, --codepage, the options and
// their checks, the operands and theirs (made into paths by ArgumentAsPath,
// the one rule for that), the data file, the work list, the stop signals and
// the closing summary line. A command's run function keeps only what is its
// own:
//
//     int RunReplace(CommandFrame& frame) {
//         const bool s2t = frame.Flag("--s2t");
//         ...
//         if (!frame.FillWorkList()) return kExitFailed;
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandRow.h"
#include "cli/ConsoleJobContext.h"

struct JobTally;

class CommandFrame {
public:
    CommandFrame(const CommandRow& command, std::vector<std::string> args);

    // --help or -h: the usage on standard output, status 0. A --codepage that
    // is not usable: status 2. Bad usage by the row (an unknown option, an
    // option without its value or without the one it goes with, not exactly
    // one of a group, operands missing, too many, empty or a root): the
    // reason and the usage, status 2. Otherwise nothing: the command runs.
    std::optional<int> Begin();

    // Whether the flag of the row was given.
    bool Flag(std::string_view name) const;
    // The value of the row's option, if it was given.
    const std::optional<std::string>& Value(std::string_view name) const;
    const std::vector<std::string>& Operands() const { return m_operands; }
    // `message` and the usage on standard error; status 2.
    int UsageError(const std::string& message) const;

    // The data file given by `option` (a path) or else found where the window
    // finds it (FindDataFile) and read by `load`. On failure the places tried
    // are named on standard error and nullopt is returned (status 2).
    std::optional<std::u16string> LoadDataFile(const std::optional<std::string>& option, const std::u16string& name,
                                               const std::function<bool(const std::u16string&)>& load);

    // The operands as work-list entries (FillWorkList). False, with a message,
    // when no .lngs or .infos file was found (status 1).
    bool FillWorkList();
    const std::vector<std::u16string>& Files() const { return m_files; }
    // Operands that were passed over (missing, not a text file nor a folder).
    int PassedOver() const { return m_passedOver; }

    // The job's context: Ctrl-C and SIGTERM stop the job after the file in
    // hand (once the companion has installed its stop signals).
    ConsoleJobContext& Context() { return m_context; }

    // The closing line on standard error (SummaryLine) from the job's tally;
    // the operands passed over count as skipped. After a stop signal it says
    // that the job stopped and how many work-list entries were not reached.
    void Summary(const JobTally& tally, std::optional<std::size_t> outOfRange = std::nullopt) const;
    // `status`, or 128 + the signal's number once a stop signal came.
    int Finish(int status) const;

private:
    struct Given {
        bool flag = false;
        std::optional<std::string> value;
    };
    // The reason the arguments are bad usage by the row, or empty.
    std::string TakeArguments();
    std::string CheckOptions() const;
    std::string CheckOperands() const;
    const Given& Find(std::string_view name) const;

    const CommandRow& m_command;
    std::string m_name;
    std::vector<std::string> m_args;
    std::vector<Given> m_given;  // beside the row's options
    std::vector<std::string> m_operands;
    std::vector<std::u16string> m_files;
    int m_passedOver = 0;
    ConsoleJobContext m_context;
};
