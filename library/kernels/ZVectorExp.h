// ZVectorExp.h
//
// The natural exponential of a double block in place. Called through its kernel pointer
// (ZKernelResolver.h):
//
//   ExpInPlace(levels, count);   // levels[i] = e^levels[i]
//
// Within a few units in the last place of the exact exponential: x = (64 q + j) ln 2 / 64
// + r with |r| <= ln 2 / 128 (ln 2 / 64 in two parts), e^x = 2^q 2^(j / 64) e^r, 2^(j / 64)
// from a table of correctly rounded values, e^r - 1 by its Taylor series to the fifth
// power, and 2^q through the exponent bits. Values outside -708 .. 708, infinities and
// NaN take std::exp. The SSE2 copy equals the reference bit for bit; the AVX copies fuse
// the products and stay within a unit or two of it. A count of 0 or less does nothing.
// Real-time safe.
#pragma once

#include "library/kernels/ZKernelResolver.h"

#include <cstdint>

using ZExpInPlaceFn = void (*)(double* x, int count);

extern ZKernelPointer<ZExpInPlaceFn> g_ExpInPlace;

inline void ExpInPlace(double* x, int count) { g_ExpInPlace(x, count); }

void ExpInPlaceScalar(double* x, int count);
void ExpInPlaceSse2(double* x, int count);
void ExpInPlaceAvx2(double* x, int count);
void ExpInPlaceAvx512(double* x, int count);
void ExpInPlaceAvx512Emulated(double* x, int count); // test builds: the AVX-512 body on halves

namespace zexp {
// The reduction and series shared by the reference and the copies.
inline constexpr double kLog2e = 1.4426950408889634;
inline constexpr double kShifter = 6755399441055744.0;  // 1.5 x 2^52: adding it rounds to an integer
inline constexpr double kLn2High = 0.693147180369123816490;  // few enough bits that n x it is exact
inline constexpr double kLn2Low = 1.90821492927058770002e-10;
inline constexpr double kLimit = 708.0;
// 64 steps per octave: x 64 / ln 2 rounds to n = 64 q + j.
inline constexpr int32_t kSteps = 64;
inline constexpr double kStepsPerLn2 = kLog2e * kSteps;
inline constexpr double kStepHigh = kLn2High / kSteps;
inline constexpr double kStepLow = kLn2Low / kSteps;
// Keeps n + bias positive for |x| <= kLimit, so a logical shift by 6 gives 2^q's biased
// exponent.
inline constexpr int64_t kStepBias = 1023 * kSteps;
// e^r - 1 = r + r^2 (1/2 + r (1/6 + r (1/24 + r / 120))), the bracket by Horner.
inline constexpr double kSeries[4] = {1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5};
// 2^(j / 64), j = 0 .. 63.
alignas(64) inline constexpr double kPow2Steps[kSteps] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0, 0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0,
    0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0, 0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0, 0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0, 0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0, 0x1.6247eb03a5585p+0, 0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0, 0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0,
    0x1.9c49182a3f090p+0, 0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0, 0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0, 0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};
} // namespace zexp
