#pragma once
// What the window's program says without a window: its usage, its version, a
// bad option. It goes to standard output or standard error; a window program
// started on Windows from a console or a shortcut has neither, so there the
// text is shown in a box instead. One implementation per platform, picked by
// CMake (ConsoleOutput_posix.cpp, ConsoleOutput_win.cpp).
#include <string>

enum class ConsoleStream { Out, Err };

// Writes UTF-8 `text`; false when it could not be written (a full disk, a
// closed pipe).
bool SayWithoutWindow(const std::string& text, ConsoleStream stream);
