// Placeholder until the compile command lands.
#include <cstdio>
#include "cli/Commands.h"

int RunCompileCommand(const std::vector<std::string>&) {
    std::fputs("dadezura-cli: the compile command is not available in this build\n", stderr);
    return kExitUsage;
}
