// Placeholder until the replace command lands.
#include <cstdio>
#include "cli/Commands.h"

int RunReplaceCommand(const std::vector<std::string>&) {
    std::fputs("dadezura-cli: the replace command is not available in this build\n", stderr);
    return kExitUsage;
}
