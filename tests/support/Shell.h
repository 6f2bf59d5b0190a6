#pragma once
// Running the built companion through the system's shell, for end-to-end
// tests: sh on POSIX, cmd.exe on Windows. Commands and outputs are UTF-8.
#include <string>

// `text` as one argument of the shell (single quotes for sh, double quotes
// for cmd.exe, where no file name can hold one).
std::string ShellQuote(const std::string& text);
// The built companion, quoted, ready to start a command line.
std::string CompanionCommand();

struct ShellRun {
    int status = -1;  // the program's exit status; -1 when it did not end normally
    std::string out;  // what the command wrote to standard output
};
// Runs `command`; its standard output is captured.
ShellRun RunCapturingOutput(const std::string& command);
// Runs `command`; returns its exit status.
int RunCommand(const std::string& command);
