#pragma once
// The companion's contact with the operating system: its arguments, the
// console, the stop signals. One implementation per platform
// (ConsolePosix.cpp, ConsoleWindows.cpp).
#include <filesystem>
#include <string>
#include <vector>

namespace console {

// The arguments after the program's name, as UTF-8 where the system has
// characters (Windows: from the UTF-16 command line, so that Chinese names
// survive whatever the ANSI code page is); as the bytes given elsewhere.
std::vector<std::string> Arguments(int argc, char** argv);
// Prepares standard output and standard error for UTF-8 text.
void Prepare();
// The code page of the companion's own messages: the system's ANSI code page
// where the terminal follows it, UTF-8 where Prepare() switched the console.
int OutputCodePage();
// The path an argument names.
std::filesystem::path ArgumentPath(const std::string& argument);
bool StderrIsTerminal();
// Ctrl-C, a request to end and a closed terminal call `handler` with the
// signal's number; a read or write in hand goes on.
void InstallStopHandler(void (*handler)(int));
// The Qt platform, with its options, that draws the font pages without a
// display and still sees the system's fonts.
const char* HeadlessQtPlatform();

}  // namespace console
