// ZWaveTableModels.h
//
// Scalar models of the AVX copies of the wavetable kernels, one element at a time with the
// copies' fused steps (ZWaveTableRead.h): which elements run in lanes (indices wrapped)
// and which one at a time (guard points) is the only thing the levels differ in.
//
//   lookups: the last count % 4 elements one at a time, at both AVX levels;
//   oscillators: the last count % group, group 8 (AVX2) or 16 (AVX-512).
#pragma once

#include "library/kernels/ZWaveTableKernels.h"
#include "library/kernels/ZWaveTableRead.h"

#include <algorithm>
#include <cstdint>

namespace zwavetable_models {

using namespace zkernels_detail;

inline int LaneElements(int count, int group) { return count > 0 ? count - count % group : 0; }

// A lane's index and fraction: single precision, the index wrapped.
struct LanePoint {
  uint32_t i;
  float f;
};
inline LanePoint LaneAt(float x) {
  const float t = x * 8192.0f;
  const int32_t i0 = TruncIndex(double(t));
  return {uint32_t(i0), t - float(i0)};
}

inline float LinearLane(const float* T, float x) {
  const LanePoint p = LaneAt(x);
  return LinearFusedStep(T[p.i & kWaveTableMask], T[(p.i + 1u) & kWaveTableMask], p.f);
}

inline float CubicLane(const float* T, float x) {
  const LanePoint p = LaneAt(x);
  return CubicLaneFusedStep(T[(p.i - 1u) & kWaveTableMask], T[p.i & kWaveTableMask], T[(p.i + 1u) & kWaveTableMask],
                            T[(p.i + 2u) & kWaveTableMask], p.f, 0.5f * p.f);
}

template <class Out>
void LookupLinearModel(const float* T, Out* out, const float* x, int count) {
  const int lanes = LaneElements(count, 4);
  for (int i = 0; i < count; ++i) out[i] = i < lanes ? LinearLane(T, x[i]) : LinearFusedTail(T, x[i]);
}

inline void LookupCubicModel(const float* T, float* out, const float* x, int count) {
  const int lanes = LaneElements(count, 4);
  for (int i = 0; i < count; ++i) out[i] = i < lanes ? CubicLane(T, x[i]) : CubicFusedTail(T, x[i]);
}

inline float OscillatorLinearLane(const float* T, uint32_t P) {
  const uint32_t n = P >> 19;
  return LinearFusedStep(T[n], T[(n + 1u) & kWaveTableMask], float(P & 0x7FFFFu) * 0x1p-19f);
}

inline float OscillatorCubicLane(const float* T, uint32_t P) {
  const uint32_t n = P >> 19;
  return CubicLaneFusedStep(T[(n - 1u) & kWaveTableMask], T[n], T[(n + 1u) & kWaveTableMask],
                            T[(n + 2u) & kWaveTableMask], float(P & 0x7FFFFu) * 0x1p-19f,
                            float(P & 0x7FFFFu) * 0x1p-20f);
}

inline double OscillatorModel(bool cubic, const float* T, float* out, double phase, double increment, int count,
                              int group) {
  const uint32_t P = PhaseToFixed(phase);
  if (count <= 0) return double(P) * kPhaseToPosition;
  const uint32_t D = PhaseToFixed(increment);
  const int lanes = LaneElements(count, group);
  for (int i = 0; i < count; ++i) {
    const uint32_t p = P + uint32_t(i) * D;
    if (cubic) out[i] = i < lanes ? OscillatorCubicLane(T, p) : OscillatorCubicFusedStep(T, p);
    else out[i] = i < lanes ? OscillatorLinearLane(T, p) : OscillatorLinearFusedStep(T, p);
  }
  return double(P + uint32_t(count) * D) * kPhaseToPosition;
}

// Positions of the phase ramp as the reference forms them, read in blocks of 256.
inline double OscillatorToDoubleModel(const float* T, double* out, double phase, double increment, int count) {
  if (count <= 0) return phase;
  float positions[256];
  for (int done = 0; done < count;) {
    const int n = std::min(count - done, 256);
    phase = FillPhaseRampScalar(positions, phase, increment, n);
    LookupLinearModel(T, out + done, positions, n);
    done += n;
  }
  return phase;
}

} // namespace zwavetable_models
