// The companion's command table: the overall help, each command's usage,
// the option and operand checks and the dispatch, all made from one row per
// command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandFrame.h"
#include "cli/CommandTable.h"
#include "cli/CommandUsage.h"
#include "cli/Commands.h"
#include "tests/support/Shell.h"

namespace {

constexpr auto npos = std::string::npos;

// Standard output as the companion meant it, whatever the system's line ends.
std::string Lf(std::string text) {
    std::erase(text, '\r');
    return text;
}

// The usage's synopsis: up to its first blank line.
std::string Synopsis(const std::string& usage) { return usage.substr(0, usage.find("\n\n")); }

// Every option of a row is in the command's synopsis, every one with a help
// in its option list, and the overall help's line for the command names
// exactly the row's overview options.
TEST(CommandTable, HelpTextsShowEveryOptionOfTheRow) {
    const std::string overview = OverviewText(CommandTable());
    for (const CommandRow* command : CommandTable()) {
        const std::string name = CommandName(*command);
        SCOPED_TRACE(name);
        const std::string usage = UsageText(*command);
        EXPECT_EQ(usage.rfind("usage: dadezura-cli " + name + " ", 0), 0u);
        const std::string synopsis = Synopsis(usage);
        EXPECT_NE(synopsis.find(command->operands.synopsis), npos);
        const std::size_t at = overview.find("\n  " + name + " ");
        ASSERT_NE(at, npos);
        const std::string line = overview.substr(at, overview.find(command->summary, at) - at);
        EXPECT_NE(line.find(command->operands.synopsis), npos);
        for (const OptionRow& option : command->options) {
            const std::string text = OptionText(option);
            EXPECT_NE(synopsis.find(text), npos) << text;
            if (!option.help.empty()) {
                EXPECT_NE(usage.find("\n  " + text + "  "), npos) << text;
            }
            EXPECT_EQ(line.find(text) != npos, option.overview) << text;
        }
        for (std::size_t start = 0; start < synopsis.size();) {
            const std::size_t end = std::min(synopsis.find('\n', start), synopsis.size());
            EXPECT_LE(end - start, kUsageWidth) << synopsis.substr(start, end - start);
            start = end + 1;
        }
    }
    // The overall help once lacked the merge's --align.
    EXPECT_NE(overview.find("  merge [--align] SOURCE TRANSLATION DIFFERENCE MERGED_NAME\n"), npos) << overview;
}

int NoRun(CommandFrame&) { return -1; }

const CommandRow kTryPaths = {
    .name = "try",
    .options = {{.name = "--a", .oneOf = true},
                {.name = "--b", .oneOf = true},
                {.name = "--c", .oneOf = true},
                {.name = "--x", .value = "V", .needs = "a value"},
                {.name = "--y", .with = "--x"}},
    .operands = {.kind = OperandKind::Paths, .synopsis = "PATH..."},
    .run = NoRun,
};
const CommandRow kTryTwo = {
    .name = "two", .operands = {.kind = OperandKind::Exactly, .synopsis = "A B", .count = 2}, .run = NoRun};
const CommandRow kTryFile = {
    .name = "file", .operands = {.kind = OperandKind::OptionalFile, .synopsis = "[FILE]"}, .run = NoRun};
const CommandRow kTryNone = {.name = "none", .run = NoRun};

// The frame turns away what the row does not allow, with the reason before
// the usage, and lets the rest through.
TEST(CommandTable, FrameChecksOptionsAndOperandsByTheRow) {
    struct Case {
        const CommandRow* row;
        std::vector<std::string> args;
        std::string reason;  // empty: the command runs
    };
    const std::vector<Case> cases = {
        {&kTryPaths, {"--a", "p"}, ""},
        {&kTryPaths, {"--c", "--x=v", "--y", "p", "q"}, ""},
        {&kTryPaths, {"--b", "--", "--a"}, ""},  // after "--" an operand
        {&kTryPaths, {"p"}, "give exactly one of --a, --b and --c"},
        {&kTryPaths, {"--a", "--c", "p"}, "give exactly one of --a, --b and --c"},
        {&kTryPaths, {"--a", "--y", "p"}, "--y goes with --x"},
        // The flags are taken first: "--x --y" is an --x without its value.
        {&kTryPaths, {"--a", "p", "--x", "--y"}, "--x needs a value"},
        {&kTryPaths, {"--a", "--frobnicate", "p"}, "unknown option '--frobnicate'"},
        {&kTryPaths, {"--a"}, "no PATH given"},
        {&kTryPaths, {"--a", "p", ""}, "an empty PATH was given"},
        {&kTryTwo, {"a", "b"}, ""},
        {&kTryTwo, {"a"}, "expected 2 arguments, got 1"},
        {&kTryTwo, {"a", ""}, "an empty argument was given"},
        {&kTryFile, {}, ""},
        {&kTryFile, {"f", "g"}, "give one FILE at most"},
        {&kTryFile, {""}, "an empty FILE was given"},
        {&kTryNone, {}, ""},
        {&kTryNone, {"p"}, "none takes no PATH"},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const std::string& arg : c.args) args += " '" + arg + "'";
        SCOPED_TRACE(std::string(c.row->name) + args);
        CommandFrame frame(*c.row, c.args);
        testing::internal::CaptureStderr();
        const std::optional<int> status = frame.Begin();
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.reason.empty()) {
            EXPECT_EQ(status, std::nullopt) << err;
            continue;
        }
        EXPECT_EQ(status, kExitUsage);
        EXPECT_EQ(err.rfind("dadezura-cli " + std::string(c.row->name) + ": " + c.reason + "\n\nusage: ", 0), 0u)
            << err;
    }
    CommandFrame frame(kTryPaths, {"--c", "--x", "v", "--y", "--", "-p"});
    ASSERT_EQ(frame.Begin(), std::nullopt);
    EXPECT_TRUE(frame.Flag("--c"));
    EXPECT_FALSE(frame.Flag("--a"));
    EXPECT_EQ(frame.Value("--x"), "v");
    EXPECT_EQ(frame.Operands(), std::vector<std::string>{"-p"});
}

// The built companion reaches every command of the table: its --help prints
// the usage (status 0), a wrong option the reason and the usage (status 2).
TEST(CommandTable, CompanionDispatchesEveryRow) {
    for (const CommandRow* command : CommandTable()) {
        const std::string name = CommandName(*command);
        SCOPED_TRACE(name);
        const ShellRun help = RunCapturingOutput(CompanionCommand() + " " + name + " --help");
        EXPECT_EQ(help.status, kExitOk);
        EXPECT_EQ(Lf(help.out), UsageText(*command));
        const ShellRun wrong = RunCapturingOutput(CompanionCommand() + " " + name + " --frobnicate 2>&1");
        EXPECT_EQ(wrong.status, kExitUsage);
        EXPECT_EQ(Lf(wrong.out), "dadezura-cli " + name + ": unknown option '--frobnicate'\n\n" + UsageText(*command));
    }
    const ShellRun overview = RunCapturingOutput(CompanionCommand() + " --help");
    EXPECT_EQ(overview.status, kExitOk);
    EXPECT_EQ(Lf(overview.out), OverviewText(CommandTable()));
    const ShellRun unknown = RunCapturingOutput(CompanionCommand() + " frobnicate 2>&1");
    EXPECT_EQ(unknown.status, kExitUsage);
    EXPECT_EQ(unknown.out.rfind("dadezura-cli: unknown command 'frobnicate'\n\nusage: ", 0), 0u) << unknown.out;
}

}  // namespace
