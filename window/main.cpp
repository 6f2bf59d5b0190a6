#include <cstdio>
#include <cstring>

#include "window/ZUDezevorApp.h"

#ifndef DZ_VERSION
#define DZ_VERSION "0"
#endif

int main(int argc, char** argv) {
    // The window reads no command line, apart from the one question every
    // program answers; it needs no display for it.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        const bool written = std::fputs("dadezura " DZ_VERSION "\n", stdout) >= 0 && std::fflush(stdout) == 0;
        return written ? 0 : 1;
    }
    CZUDezevorApp app(argc, argv);
    app.InitInstance();
    return 0;
}
