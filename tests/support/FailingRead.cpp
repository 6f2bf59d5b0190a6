/*
 * Probes the fixed path once and returns it only when it opens and its first read fails; otherwise
 * it returns empty.
 */
#include "tests/support/FailingRead.h"

#include "textfile/StdioFileEx.h"

std::u16string PathThatFailsOnRead() {
    const std::u16string path = u"/proc/self/mem";
    CStdioFileEx probe;
    if (!probe.Open(path, CStdioFileEx::modeRead)) return {};
    std::u16string line;
    if (probe.ReadString(line) || !probe.Failed()) return {};
    return path;
}
