// ZSpectralTilt.h
//
// Tilts a spectrum by a fixed number of decibels per octave around 20 Hz: each bin's
// value is multiplied by f^k, where f is the bin's frequency over 20 Hz (at least 1) and
// k = tilt x log2(10) / 20, so bins at or below 20 Hz keep their value and every doubling
// above adds `tilt` dB. Called through its kernel pointer (ZKernelResolver.h):
//
//   // per-bin magnitudes of one frame, count = FFT size / 2 bins from 0 to rate / 2
//   ApplySpectralTilt(bins, bins, count, 4.5, sampleRate);
//
// Per bin: f = float(i x rate / (40 count)), f = max(f, 1), p = float(ln f x k),
// gain = float(exp p), dst = gain x src, with ln and exp evaluated in double by the
// library's own series (ZSpectralTiltGain.h: within a unit or two of the last double
// place, so p and the gain are almost always the correctly rounded floats). The SSE2 copy
// runs those series two bins per vector and equals the reference bit for bit; the AVX
// copies fuse their multiply-adds, which can move the rounding of p by one float place:
// the gain then differs by at most about |p| x 2^-24 relative. dst may be src. A count
// of 0 or less does nothing. Real-time safe.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZApplySpectralTiltFn = void (*)(float* dst, const float* src, int count, double tilt, double rate);

extern ZKernelPointer<ZApplySpectralTiltFn> g_ApplySpectralTilt;

inline void ApplySpectralTilt(float* dst, const float* src, int count, double tilt, double rate) {
  g_ApplySpectralTilt(dst, src, count, tilt, rate);
}

void ApplySpectralTiltScalar(float* dst, const float* src, int count, double tilt, double rate);
void ApplySpectralTiltSse2(float* dst, const float* src, int count, double tilt, double rate);
void ApplySpectralTiltAvx2(float* dst, const float* src, int count, double tilt, double rate);
void ApplySpectralTiltAvx512(float* dst, const float* src, int count, double tilt, double rate);

namespace zkernels_detail {
// log2(10) / 20: a tilt in dB per octave times this is the exponent of f.
inline constexpr double kTiltExponentPerDecibel = 0.16609640474436813;

// The gain of one bin from its unclamped frequency ratio (the reference's step).
float SpectralTiltGain(double ratio, float exponent);
} // namespace zkernels_detail
