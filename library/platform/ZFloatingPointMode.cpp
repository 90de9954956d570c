#include "library/platform/ZFloatingPointMode.h"

#include <xmmintrin.h>

ZFloatingPointMode::ZFloatingPointMode() : saved_(_mm_getcsr() & kControlBits) {}

ZFloatingPointMode::~ZFloatingPointMode() { _mm_setcsr((_mm_getcsr() & ~kControlBits) | saved_); }
