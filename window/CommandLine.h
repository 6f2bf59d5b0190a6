#pragma once
// The window's command line: the files and folders to put on the work list at
// start (a file manager's "open with", a shortcut, a shell), --help and
// --version. Anything else that begins with "-" is a bad option.
#include <string>
#include <vector>

// The exit status of a bad option, as the companion's bad usage.
inline constexpr int kWindowExitUsage = 2;

struct WindowCommandLine {
    enum class Ask { Window, Help, Version, BadOption };
    Ask ask = Ask::Window;
    std::u16string badOption;           // the first one met
    std::vector<std::u16string> paths;  // the operands, in the order given
};

// Reads the arguments after the program's name. "--help" (or "-h") wins over
// "--version", which wins over a bad option; everything after "--" is a path.
WindowCommandLine ReadWindowCommandLine(const std::vector<std::u16string>& args);

// The arguments after the program's name, in the core's form. Once the
// QApplication exists, it has taken its own options (-platform, -style, ...)
// out. Where file names are bytes they are argv's own bytes, so a name the
// locale cannot decode still names its file; where they are UTF-16
// (Windows), they come from the UTF-16 command line, so a Chinese name
// survives whatever the ANSI code page is (argv as it is before the
// QApplication exists: enough to find --help or --version).
std::vector<std::u16string> WindowArguments(int argc, char** argv);

// Says what the command line asks for short of the window (the usage, the
// version, a bad option with the usage) and returns the exit status.
int AnswerWithoutWindow(const WindowCommandLine& line);

// The operands as the work list takes them: absolute, tidy where that names
// the same file (AbsoluteNamedPath); an empty one, which would name the
// current folder, is passed over as a drop passes over a short path. A path
// where nothing is goes to `missing`.
struct NamedPaths {
    std::vector<std::u16string> present;
    std::vector<std::u16string> missing;
    bool empty() const { return present.empty() && missing.empty(); }
};
NamedPaths ResolveNamedPaths(const std::vector<std::u16string>& operands);
