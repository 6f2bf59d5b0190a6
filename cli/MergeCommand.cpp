// Placeholder until the merge command lands.
#include <cstdio>
#include "cli/Commands.h"

int RunMergeCommand(const std::vector<std::string>&) {
    std::fputs("dadezura-cli: the merge command is not available in this build\n", stderr);
    return kExitUsage;
}
