/*
 * Switches denormal flushing on and back off through the SSE control register.
 */
#include "library/platform/ZDenormalGuard.h"

#include <xmmintrin.h>

ZDenormalGuard::ZDenormalGuard() : saved_(_mm_getcsr()) {
  // Or-ing keeps the thread's rounding mode and exception masks.
  _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
}

ZDenormalGuard::~ZDenormalGuard() { _mm_setcsr(saved_); }

uint32_t ZDenormalGuard::Current() { return _mm_getcsr(); }
