#pragma once
// Tests of what only POSIX systems have (fork, file size limits, /proc,
// permission bits beyond the read-only mark, symbolic links that any user may
// make) are reported as skipped on Windows, with the reason, rather than
// vanishing from the list.
#include <gtest/gtest.h>

#ifdef _WIN32
#define DZ_SKIP_ON_WINDOWS(reason) GTEST_SKIP() << "POSIX only: " << (reason)
#else
#define DZ_SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif
