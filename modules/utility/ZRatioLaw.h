// ZRatioLaw.h
//
// The crossfade laws of the side-chain ratio module: for a ratio r from 0 (main signal
// only) to 1 (side-chain only) the gain of the side-chain and of the processed main
// signal, by mode:
//
//   0 "Squared"         r^2                                 (1 - r)^2
//   1 "Linear"          r                                   1 - r
//   2 "Constant power"  sin(r pi/2)                         cos(r pi/2)
//   3 "Transition"      min(2r, 1)                          min(2 - 2r, 1)
//   4 "Fade"            sin(min(pi r, pi/2))                sin(min(pi - pi r, pi/2))
//   5 "Fade smooth"     0.5 + 0.5 sin(min(2pi r - pi/2, pi/2))   ... (3pi/2 - 2pi r)
//   6 "Cut"             sin(min(2pi r, pi/2))               sin(min(2pi - 2pi r, pi/2))
//   7 "Cut smooth"      0.5 + 0.5 sin(min(4pi r - pi/2, pi/2))   ... (7pi/2 - 4pi r)
//
// Ratios are taken within 0..1 and modes outside 0..7 as 2. GetGains works in double
// precision; the curve forms build single-precision arguments and evaluate the sine by a
// polynomial (within 2e-7 of the library's), so a block costs no library call per sample.
//
//   ZRatioLaw law;  law.Mode = 2;
//   float side, main;  law.GetGains(0.5, side, main);          // 0.7071068 each
//   law.RampCurves(0.0, 1.0 / n, n, sides, mains);              // r_k = k / n
//
// Audio thread: no allocation, no lock.
#pragma once

#include <cstdint>

struct ZRatioLaw {
  static constexpr int32_t kModes = 8;
  static const char* const kModeNames[kModes];

  int32_t Mode = 2;

  void GetGains(double ratio, float& side, float& main) const;
  // Gains for r_k = start + k x step, k = 0 .. count - 1 (stepped in double precision).
  void RampCurves(double start, double step, int32_t count, float* sides, float* mains) const;
  // Gains for the given ratios.
  void MapCurves(const float* ratios, int32_t count, float* sides, float* mains) const;
};
