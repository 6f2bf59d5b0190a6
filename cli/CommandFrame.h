#pragma once
// The frame every subcommand runs in: its usage text and --help, --codepage,
// the options, the operands (made into paths by ArgumentAsPath, the one
// rule for that), the data file, the work list, the stop signals and the
// closing summary line. A command keeps only its own options and its report:
//
//     CommandFrame frame("replace", kUsage, args);
//     if (auto status = frame.Begin()) return *status;
//     const bool s2t = frame.Flag("--s2t");
//     ...
//     if (!frame.TakeOperands()) return frame.UsageError();
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/ConsoleJobContext.h"

class CommandFrame {
public:
    CommandFrame(std::string name, const char* usage, std::vector<std::string> args);

    // --help or -h: the usage on standard output, status 0. A --codepage that
    // is not usable: status 2. Otherwise nothing: the command goes on.
    std::optional<int> Begin();

    // Takes a flag; true when it was given.
    bool Flag(const std::string& name);
    // Takes "NAME VALUE" or "NAME=VALUE". Given without a value, it is a
    // usage error ("NAME needs NEEDS") that TakeOperands() reports.
    std::optional<std::string> Value(const std::string& name, const std::string& needs);

    // The operands once every option is taken. False on bad usage (an
    // unknown option, an option without its value, no operand, an empty
    // one); UsageError() then prints why.
    bool TakeOperands();
    const std::vector<std::string>& Operands() const { return m_operands; }
    // The usage error found so far, or `message`, with the usage; status 2.
    int UsageError(const std::string& message = {}) const;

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

    // The job's context: Ctrl-C and SIGTERM stop the job after the file in hand.
    ConsoleJobContext& Context() { return m_context; }

    // The closing line on standard error (PrintSummary); the operands passed
    // over count as skipped. After a stop signal it says that the job stopped
    // and how many work-list files were not reached. `doneBefore`: files an
    // interrupted run of the same job had done, passed over.
    void Summary(int done, std::size_t skipped, std::size_t failed,
                 std::optional<std::size_t> outOfRange = std::nullopt, int unchanged = 0,
                 std::size_t doneBefore = 0) const;
    // `status`, or 128 + the signal's number once a stop signal came.
    int Finish(int status) const;

private:
    std::string m_name;
    const char* m_usage;
    std::vector<std::string> m_args;
    std::string m_usageError;
    std::vector<std::string> m_operands;
    std::vector<std::u16string> m_files;
    int m_passedOver = 0;
    ConsoleJobContext m_context;
};
