// ZVectorExp.h
//
// The natural exponential of a double block in place. Called through its kernel pointer
// (ZKernelResolver.h):
//
//   ExpInPlace(levels, count);   // levels[i] = e^levels[i]
//
// Within a few units in the last place of the exact exponential: x = k ln 2 + r with
// |r| <= ln 2 / 2 (ln 2 in two parts), e^r by its Taylor series to the 13th power (even
// and odd parts side by side), then scaled by 2^k through the exponent bits. Values outside -708 .. 708, infinities and
// NaN take std::exp. The SSE2 copy equals the reference bit for bit; the AVX copies fuse
// the products and stay within a unit or two of it. A count of 0 or less does nothing.
// Real-time safe.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZExpInPlaceFn = void (*)(double* x, int count);

extern ZKernelPointer<ZExpInPlaceFn> g_ExpInPlace;

inline void ExpInPlace(double* x, int count) { g_ExpInPlace(x, count); }

void ExpInPlaceScalar(double* x, int count);
void ExpInPlaceSse2(double* x, int count);
void ExpInPlaceAvx2(double* x, int count);
void ExpInPlaceAvx512(double* x, int count);

namespace zexp {
// The reduction and series shared by the reference and the copies.
inline constexpr double kLog2e = 1.4426950408889634;
inline constexpr double kShifter = 6755399441055744.0;  // 1.5 x 2^52: adding it rounds to an integer
inline constexpr double kLn2High = 0.693147180369123816490;
inline constexpr double kLn2Low = 1.90821492927058770002e-10;
inline constexpr double kLimit = 708.0;
// The series 1 + r + r^2/2 + ... + r^13/13! as even and odd parts in r^2, each by
// Horner from its highest power: 1/12!, 1/10!, ..., 1/2!, 1 and 1/13!, 1/11!, ..., 1/3!, 1.
inline constexpr double kEven[7] = {1.0 / 479001600.0, 1.0 / 3628800.0, 1.0 / 40320.0, 1.0 / 720.0,
                                    1.0 / 24.0,        0.5,             1.0};
inline constexpr double kOdd[7] = {1.0 / 6227020800.0, 1.0 / 39916800.0, 1.0 / 362880.0, 1.0 / 5040.0,
                                   1.0 / 120.0,        1.0 / 6.0,        1.0};
} // namespace zexp
