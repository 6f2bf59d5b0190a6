// A program started from a terminal, a script or a desktop has its standard
// streams: the text goes there.
#include <cstdio>

#include "window/ConsoleOutput.h"

bool SayWithoutWindow(const std::string& text, ConsoleStream stream) {
    std::FILE* out = stream == ConsoleStream::Out ? stdout : stderr;
    return std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
}
