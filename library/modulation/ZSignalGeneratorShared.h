// ZSignalGeneratorShared.h
//
// What the signal generator's translation units share: the process-wide 8192-point FFT
// (its plan is read-only, every transform brings its own work buffer) and the
// depth thresholds of the renderer. Internal to library/modulation/ZSignalGenerator*.cpp.
#pragma once

#include <cstdint>

namespace ZSignalGeneratorShared {

inline constexpr double kZero = 1e-10;      // settings count as equal within this
inline constexpr double kDepthZero = 1e-5;  // a layer depth below this is off
inline constexpr double kDepthFull = 0.99999;

// Forward (packed spectrum out) and inverse (divided by 8192) transforms of 8192 values in
// place, each with the caller's work block of FFTWorkBytes() or, without one, a work
// buffer borrowed from the scratch pool.
void ForwardFFT(float* data, float* work = nullptr);
void InverseFFT(float* data, float* work = nullptr);
// The bytes a transform's work buffer needs.
int32_t FFTWorkBytes();

} // namespace ZSignalGeneratorShared
