// ZLimiterPair.h
//
// The safety limiter as a peak follower over a pair of channels at once. Per sample and
// channel the envelope e (double) becomes max(|x|, R e + (1 - R) |x|) (instant attack,
// release R per sample) and the sample x * min(1, ceiling / e). The copies take chunks
// of 128 frames as four segments per channel side by side in the lanes of a vector (both
// channels' in one), in two passes (the segments' maps, then the samples from each
// segment's start; the quiet follow needs only the maps), and shorter parts by maps of
// groups of four; maps are formed in float and only the envelope carried from map to
// map stays in double, so outputs and envelopes stay within about 4e-7 of the
// references; samples whose envelope stays below the ceiling are left exactly as they
// are.
//
//   ZLimiterPairRelease k;                                     // kept while R holds
//   LimiterPairPrepare(release, k);
//   double envelopes[2] = {left, right};                       // finite, below kQuiet
//   const int32_t quiet = LimiterPairFollowQuiet(l, r, n, k, envelopes);
//   const int32_t done = quiet + LimiterPairLimit(l + quiet, r + quiet, n - quiet, k, envelopes);
//   // done < n: an infinity or NaN from done on; the caller takes over there.
//
// Envelopes must be finite, 0 <= R < 1. Real-time safe: no allocation, no lock, any
// thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

#include <cstdint>

// The level the limiter keeps every sample below.
inline constexpr double kLimiterPairCeiling = 0.9942600727081299;
// Below this level (with room for rounding) a sample cannot bring an envelope that
// starts below it to the ceiling.
inline constexpr double kLimiterPairQuiet = kLimiterPairCeiling * (1.0 - 1e-9);

// Below this release the copies keep to groups of eight frames (their whole-chunk loops
// scale by up to R^-32).
inline constexpr double kLimiterPairChunkRelease = 0.25;

// A release's coefficients as the copies take them, formed once per release
// (LimiterPairPrepare) so that a caller that keeps them pays nothing per block (about
// a tenth of a block's limiting otherwise). The powers in the tables are built up in a
// tree rather than a chain of multiplications.
struct ZLimiterPairRelease {
  static constexpr int32_t kSegment = 32;  // frames per segment of a chunk
  double release = -1.0;                   // none yet
  // Groups of four: R, R^2, R^3, R^4 and 1 - R in float, R^4 and R^8 in double.
  float groupPowers[4] = {}, attackShare = 0.0f;
  double groupSpan = 0.0, groupSpans = 0.0;
  // Chunks (release >= kLimiterPairChunkRelease only): per row k of a segment R^(k+1),
  // R^-(k+1) / ceiling and (1 - R) R^-(k+1) / ceiling, each eight times over (a vector's
  // worth, taken as an operand as it is); R^(L (s + 1)) and R^-(L s) for s = 0 .. 3
  // (L = kSegment).
  float powers[kSegment][8] = {}, inverses[kSegment][8] = {}, weights[kSegment][8] = {};
  double spans[4] = {}, spanInverses[4] = {};
};

// Forms the coefficients of release R (0 <= R < 1).
void LimiterPairPrepare(double release, ZLimiterPairRelease& coefficients);

using ZLimiterPairFollowQuietFn = int32_t (*)(const float* left, const float* right, int32_t frames,
                                              const ZLimiterPairRelease& release, double* envelopes);
using ZLimiterPairLimitFn = int32_t (*)(float* left, float* right, int32_t frames, const ZLimiterPairRelease& release,
                                        double* envelopes);

extern ZKernelPointer<ZLimiterPairFollowQuietFn> g_LimiterPairFollowQuiet;
extern ZKernelPointer<ZLimiterPairLimitFn> g_LimiterPairLimit;

// Follows the envelopes (both starting below kLimiterPairQuiet) without writing, up to
// the first group of eight frames, or the tail after the last whole group, that holds a
// sample at kLimiterPairQuiet or above (or NaN); returns where it stopped, frames when
// it did not. An envelope below the ceiling never changes a sample, and it can only
// reach the ceiling by meeting a sample that does.
inline int32_t LimiterPairFollowQuiet(const float* left, const float* right, int32_t frames,
                                      const ZLimiterPairRelease& release, double* envelopes) {
  return g_LimiterPairFollowQuiet(left, right, frames, release, envelopes);
}
inline int32_t LimiterPairFollowQuiet(const float* left, const float* right, int32_t frames, double release,
                                      double* envelopes) {
  ZLimiterPairRelease coefficients;
  LimiterPairPrepare(release, coefficients);
  return LimiterPairFollowQuiet(left, right, frames, coefficients, envelopes);
}

// Follows the envelopes and limits both channels in place, group of eight frames by
// group. Stops before the first group, or the tail after the last whole group, that holds
// an infinity or NaN, with nothing of it written and the envelopes up to it; returns where
// it stopped, frames when it did not.
inline int32_t LimiterPairLimit(float* left, float* right, int32_t frames, const ZLimiterPairRelease& release,
                                double* envelopes) {
  return g_LimiterPairLimit(left, right, frames, release, envelopes);
}
inline int32_t LimiterPairLimit(float* left, float* right, int32_t frames, double release, double* envelopes) {
  ZLimiterPairRelease coefficients;
  LimiterPairPrepare(release, coefficients);
  return LimiterPairLimit(left, right, frames, coefficients, envelopes);
}

// The written-out references: the per-sample recurrence in double.
int32_t LimiterPairFollowQuietScalar(const float* left, const float* right, int32_t frames, double release,
                                     double* envelopes);
int32_t LimiterPairLimitScalar(float* left, float* right, int32_t frames, double release, double* envelopes);

// The compiled copies (ZLimiterPairSimd.h); the AVX-512 level runs the AVX2 copies.
int32_t LimiterPairFollowQuietSse2(const float* left, const float* right, int32_t frames,
                                   const ZLimiterPairRelease& release, double* envelopes);
int32_t LimiterPairLimitSse2(float* left, float* right, int32_t frames, const ZLimiterPairRelease& release,
                             double* envelopes);
int32_t LimiterPairFollowQuietAvx2(const float* left, const float* right, int32_t frames,
                                   const ZLimiterPairRelease& release, double* envelopes);
int32_t LimiterPairLimitAvx2(float* left, float* right, int32_t frames, const ZLimiterPairRelease& release,
                             double* envelopes);
