/*
 * Runs command lines through the system's shell. On POSIX the text goes straight to popen and
 * system. On Windows it is wrapped for cmd.exe and converted to UTF-16 first. Both branches report
 * through ExitStatus.
 */
#include "tests/support/Shell.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#ifdef _WIN32
#include "system/Utf.h"
#else
#include <sys/wait.h>
#endif

namespace {

#ifdef _WIN32
// cmd.exe /c drops the first and the last quote of a line that begins with
// one; a pair around the whole line keeps the arguments' own quotes.
std::wstring CmdLine(const std::string& command) {
    const std::u16string wide = FromUtf8("\"" + command + "\"");
    return std::wstring(wide.begin(), wide.end());
}
FILE* OpenPipe(const std::string& command) { return ::_wpopen(CmdLine(command).c_str(), L"rb"); }
int ClosePipe(FILE* pipe) { return ::_pclose(pipe); }
int System(const std::string& command) { return ::_wsystem(CmdLine(command).c_str()); }
int ExitStatus(int raw) { return raw; }
#else
FILE* OpenPipe(const std::string& command) { return ::popen(command.c_str(), "r"); }
int ClosePipe(FILE* pipe) { return ::pclose(pipe); }
int System(const std::string& command) { return std::system(command.c_str()); }
// A child killed by a signal has no exit code and yields -1.
int ExitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }
#endif

}  // namespace

std::string ShellQuote(const std::string& text) {
#ifdef _WIN32
    return "\"" + text + "\"";
#else
    std::string q = "'";
    // Each single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : text) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
#endif
}

std::string CompanionCommand() {
    std::filesystem::path exe = std::filesystem::path(DZ_BIN_DIR) / "dadezura-cli";
    return ShellQuote(exe.make_preferred().string());
}

ShellRun RunCapturingOutput(const std::string& command) {
    ShellRun run;
    FILE* pipe = OpenPipe(command);
    // If the pipe cannot be opened, status stays -1 and out stays empty.
    if (!pipe) return run;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.out.append(buf.data(), n);
    run.status = ExitStatus(ClosePipe(pipe));
    return run;
}

int RunCommand(const std::string& command) { return ExitStatus(System(command)); }
