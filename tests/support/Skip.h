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

// An address-space limit (the way tests run out of memory on purpose) leaves
// no room for AddressSanitizer's shadow memory: such tests are skipped there.
#if defined(__SANITIZE_ADDRESS__)
#define DZ_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DZ_UNDER_ASAN 1
#endif
#endif
#ifdef DZ_UNDER_ASAN
#define DZ_SKIP_UNDER_ASAN(reason) GTEST_SKIP() << "not under AddressSanitizer: " << (reason)
#else
#define DZ_SKIP_UNDER_ASAN(reason) static_cast<void>(0)
#endif
