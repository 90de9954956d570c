// ZSaturate.h
//
// Text measurements add widths and heights taken from fonts and styles, which may be
// absurd: sums are formed in 64 bits and stored back stopped at the int32 range.
#pragma once

#include <cstdint>

constexpr int32_t ZSaturate32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }
