// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

// Whether the test runs under AddressSanitizer, ThreadSanitizer or valgrind.
// All hold freed memory back, so resident memory says nothing there, and all
// slow the program down many times, so time limits meant to catch a hang must
// widen.
inline bool underMemoryChecker()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif __has_include(<valgrind/valgrind.h>)
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

// A time limit in ms, widened `slowdown` times under a memory checker.
inline long long hangLimitMs(long long nativeMs, int slowdown = 20)
{
    return underMemoryChecker() ? nativeMs * slowdown : nativeMs;
}
