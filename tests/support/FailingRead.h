#pragma once
// A file that opens like any other and then fails at its first read, for the
// tests of read errors: /proc/self/mem, whose offset 0 is never mapped.
#include <string>

// The path, or empty where the system has no such file (the test then skips).
std::u16string PathThatFailsOnRead();
