#include <fcntl.h>
#include <io.h>
#include <csignal>
#include <cstdio>

#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include "cli/ConsolePlatform.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "textfile/CodePage.h"

namespace console {

// main's argv is in the ANSI code page, where a Chinese name on a Western
// system (or a character outside code page 936) is lost; the UTF-16 command
// line has every character.
std::vector<std::string> Arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
        const std::wstring w(wide[i]);
        args.push_back(ToUtf8(std::u16string(w.begin(), w.end())));
    }
    ::LocalFree(wide);
    return args;
}

// The texts are written as UTF-8: a console shows them as such once told so;
// a pipe or file gets the same bytes as on every other system (LF line ends,
// no text-mode translation), so scripts read one output everywhere.
void Prepare() {
    ::SetConsoleOutputCP(CP_UTF8);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

int OutputCodePage() { return kCodePageUtf8; }

std::filesystem::path ArgumentPath(const std::string& argument) { return ToFsPath(FromUtf8(argument)); }

bool StderrIsTerminal() { return ::_isatty(::_fileno(stderr)) != 0; }

void InstallStopHandler(void (*handler)(int)) {
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
}

// Qt's offscreen platform looks for fonts only in Qt's own folder on Windows;
// the minimal one with fonts enabled asks the system, and needs no display
// either.
const char* HeadlessQtPlatform() { return "minimal:enable_fonts"; }

}  // namespace console
