// A window program (no console of its own) started from a console or a
// shortcut writes into nothing; one started with standard handles (a pipe, a
// file, a test runner) writes there as any program does.
#include <windows.h>

#include <cstdio>

#include "system/Utf.h"
#include "window/ConsoleOutput.h"

namespace {
bool HasStandardHandles() {
    if (::GetConsoleWindow() != nullptr) return true;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ::GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESTDHANDLES) != 0;
}
}  // namespace

bool SayWithoutWindow(const std::string& text, ConsoleStream stream) {
    if (!HasStandardHandles()) {
        const std::u16string wide = FromUtf8(text);
        ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(wide.c_str()), L"DADezura",
                      MB_OK | (stream == ConsoleStream::Err ? MB_ICONWARNING : MB_ICONINFORMATION));
        return true;
    }
    std::FILE* out = stream == ConsoleStream::Out ? stdout : stderr;
    return std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
}
