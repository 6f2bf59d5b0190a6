/*
 * Reads the window's command line. WindowArguments gathers the arguments as UTF-16,
 * ReadWindowCommandLine sorts them into paths and one ask, AnswerWithoutWindow answers any ask but
 * the window and gives the exit status, and ResolveNamedPaths makes the paths absolute and splits
 * them into present and missing.
 */
#include "window/CommandLine.h"

#include <QCoreApplication>
#include <QStringList>

#include <filesystem>
#include <system_error>
#include <type_traits>

#include "system/Paths.h"
#include "system/Utf.h"
#include "window/ConsoleOutput.h"

#ifndef DZ_VERSION
#define DZ_VERSION "0"
#endif

namespace fs = std::filesystem;

namespace {
// True where file names are bytes: there argv's own bytes are read even once the QApplication
// exists.
constexpr bool kNamesAreBytes = std::is_same_v<fs::path::value_type, char>;

const char kUsage[] =
    "usage: dadezura [PATH...]\n"
    "\n"
    "Opens the window. Each PATH, a game text file (.lngs, .infos), a folder\n"
    "of them or a project file (.ini), is put on the work list as a drop of it\n"
    "would be, after the work list of the last session.\n"
    "\n"
    "  -h, --help   show this text\n"
    "  --version    print the version\n"
    "  --           every argument after it is a PATH\n"
    "\n"
    "The jobs from a shell or a script: dadezura-cli --help\n";
}  // namespace

WindowCommandLine ReadWindowCommandLine(const std::vector<std::u16string>& args) {
    WindowCommandLine line;
    bool help = false, version = false, onlyPaths = false;
    for (const std::u16string& arg : args) {
        // A lone "-" is not empty and starts with '-', so it ends up as a bad option; an empty
        // argument counts as a path.
        if (onlyPaths || arg.empty() || arg.front() != u'-') {
            line.paths.push_back(arg);
        } else if (arg == u"--") {
            onlyPaths = true;
        } else if (arg == u"--help" || arg == u"-h") {
            help = true;
        } else if (arg == u"--version") {
            version = true;
        } else if (line.badOption.empty()) {
            line.badOption = arg;
        }
    }
    // Example: "--version -x --help" gives Help.
    if (help)
        line.ask = WindowCommandLine::Ask::Help;
    else if (version)
        line.ask = WindowCommandLine::Ask::Version;
    else if (!line.badOption.empty())
        line.ask = WindowCommandLine::Ask::BadOption;
    return line;
}

std::vector<std::u16string> WindowArguments(int argc, char** argv) {
    std::vector<std::u16string> args;
    // Qt's list starts with the program's name, hence the loop from 1.
    if (!kNamesAreBytes && QCoreApplication::instance() != nullptr) {
        const QStringList all = QCoreApplication::arguments();
        for (qsizetype i = 1; i < all.size(); ++i) args.push_back(all[i].toStdU16String());
        return args;
    }
    for (int i = 1; i < argc; ++i) args.push_back(FromFsPath(fs::path(argv[i])));
    return args;
}

int AnswerWithoutWindow(const WindowCommandLine& line) {
    switch (line.ask) {
        case WindowCommandLine::Ask::Help:
            // Help and version exit 0 when the text was written, 1 when it was not.
            return SayWithoutWindow(kUsage, ConsoleStream::Out) ? 0 : 1;
        case WindowCommandLine::Ask::Version:
            return SayWithoutWindow("dadezura " DZ_VERSION "\n", ConsoleStream::Out) ? 0 : 1;
        case WindowCommandLine::Ask::BadOption:
            SayWithoutWindow("dadezura: unknown option '" + ToUtf8(line.badOption) + "'\n\n" + kUsage,
                             ConsoleStream::Err);
            // The exit status stays the same whether or not the message got out.
            return kWindowExitUsage;
        case WindowCommandLine::Ask::Window:
            break;
    }
    return 0;
}

NamedPaths ResolveNamedPaths(const std::vector<std::u16string>& operands) {
    NamedPaths named;
    for (const std::u16string& operand : operands) {
        if (operand.empty()) continue;
        const fs::path path = AbsoluteNamedPath(ToFsPath(operand));
        // A link is followed, as the drop of its name would be; one that
        // leads nowhere names nothing. A path that cannot be looked at (no
        // right to a folder on the way) is left to the drop's walk, which
        // names the cause. A path longer than the system takes cannot name
        // anything either.
        std::error_code ec;
        // Any other error, such as no permission, leaves the path among the present ones.
        const bool missing = fs::status(path, ec).type() == fs::file_type::not_found ||
                             ec == std::make_error_code(std::errc::filename_too_long);
        (missing ? named.missing : named.present).push_back(FromFsPath(path));
    }
    return named;
}
