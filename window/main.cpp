#include "window/CommandLine.h"
#include "window/ZUDezevorApp.h"

int main(int argc, char** argv) {
    // --help and --version are answered before Qt starts: they need no display.
    const WindowCommandLine early = ReadWindowCommandLine(WindowArguments(argc, argv));
    if (early.ask == WindowCommandLine::Ask::Help || early.ask == WindowCommandLine::Ask::Version)
        return AnswerWithoutWindow(early);
    CZUDezevorApp app(argc, argv);
    // Qt has taken its own options (-platform, -style, ...) out by now; what
    // is left is ours. The paths are made absolute before anything else runs.
    const WindowCommandLine line = ReadWindowCommandLine(WindowArguments(argc, argv));
    if (line.ask != WindowCommandLine::Ask::Window) return AnswerWithoutWindow(line);
    app.InitInstance(ResolveNamedPaths(line.paths));
    return 0;
}
