#include <unistd.h>
#include <csignal>

#include "cli/ConsolePlatform.h"
#include "textfile/CodePage.h"

namespace console {

std::vector<std::string> Arguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void Prepare() {}

int OutputCodePage() { return SystemAnsiCodePage(); }

// The bytes are the name; the core's conversion handles the locale's code set.
std::filesystem::path ArgumentPath(const std::string& argument) { return std::filesystem::path(argument); }

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

void InstallStopHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a read or write in hand goes on
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // A closed terminal ends the run as a request to end does.
    ::sigaction(SIGHUP, &action, nullptr);
}

// Qt's offscreen platform finds the fonts through fontconfig.
const char* HeadlessQtPlatform() { return "offscreen"; }

}  // namespace console
