// ZWaveTableKernels.h
//
// Reading a WaveTable (ZWaveTable.h): lookups at arrays of positions, oscillators that
// run a 32-bit phase accumulator over a block, and single-shot sweeps that play the table
// once and hold its end. Each is called through a kernel pointer resolved on first use;
// the scalar references below define the results.
//
//   WaveTableLookupLinear(table.data, out, positions, n);
//   phase = WaveTableOscillatorLinear(table.data, lfo, phase, rate / sampleRate, n);
//   phase = WaveTableSingleShotLinear(table.data, lfo, phase, increment, n, 1.0);
//
// Positions are fractions of the period (1.0 reads as the start again; whole periods
// wrap). A position's index is its scaled value truncated toward zero (-2^31 for NaN and
// out-of-range values) masked to the table, with the fraction left over. Lookups take
// W elements per step (the copy's vector width) and the rest one at a time: the steps
// wrap their indices, the one-at-a-time tail reads the guard points, so with wrapped
// guards both give the same values and with edge guards they differ in the last
// interval. Cubic reads are Catmull-Rom through four points.
//
// Oscillators: the phase's fractional part (floor, so a negative phase wraps into [0, 1))
// times 2^32 - 1, truncated, is the accumulator P; the increment converts the same way
// (whole periods are lost) and P advances modulo 2^32. Point n = P >> 19, fraction
// (P & 0x7FFFF) * 2^-19. The direct readers return P * K (K = 2^-32 + 2^-64, the double
// nearest 1 / (2^32 - 1)); FillPhaseRamp and the double-output oscillator return P rounded
// to float times 2^-32, and the double-output oscillator restarts its accumulator from
// that rounded phase every 256 samples.
//
// `out` may be `x`; no other overlap. A count of 0 or less writes nothing. No allocation
// (work arrays of 256 floats on the stack), no lock, any thread; the table is only read.
#pragma once

#include "library/kernels/ZKernelResolver.h"
#include "library/kernels/ZWaveTable.h"

#include <cstdint>

using ZWaveTableLookupFn = void (*)(WaveTableRef table, float* out, const float* x, int count);
using ZWaveTableLookupToDoubleFn = void (*)(WaveTableRef table, double* out, const float* x, int count);
using ZFillPhaseRampFn = double (*)(float* out, double phase, double increment, int count);
using ZWaveTableOscillatorFn = double (*)(WaveTableRef table, float* out, double phase, double increment, int count);
using ZWaveTableOscillatorToDoubleFn = double (*)(WaveTableRef table, double* out, double phase, double increment,
                                                  int count);
using ZWaveTableSingleShotFn = double (*)(WaveTableRef table, float* out, double phase, double increment, int count,
                                          double limit);
using ZWaveTableSingleShotToDoubleFn = double (*)(WaveTableRef table, double* out, double phase, double increment,
                                                  int count, double limit);

extern ZKernelPointer<ZWaveTableLookupFn> g_WaveTableLookupLinear;
extern ZKernelPointer<ZWaveTableLookupToDoubleFn> g_WaveTableLookupLinearToDouble;
extern ZKernelPointer<ZWaveTableLookupFn> g_WaveTableLookupCubic;
extern ZKernelPointer<ZFillPhaseRampFn> g_FillPhaseRamp;
extern ZKernelPointer<ZWaveTableOscillatorFn> g_WaveTableOscillatorLinear;
extern ZKernelPointer<ZWaveTableOscillatorFn> g_WaveTableOscillatorCubic;
extern ZKernelPointer<ZWaveTableOscillatorToDoubleFn> g_WaveTableOscillatorLinearToDouble;
extern ZKernelPointer<ZWaveTableSingleShotFn> g_WaveTableSingleShotLinear;
extern ZKernelPointer<ZWaveTableSingleShotToDoubleFn> g_WaveTableSingleShotLinearToDouble;

// out[i] = the linear read at x[i].
inline void WaveTableLookupLinear(WaveTableRef table, float* out, const float* x, int count) {
  g_WaveTableLookupLinear(table, out, x, count);
}
// The same float values, widened.
inline void WaveTableLookupLinearToDouble(WaveTableRef table, double* out, const float* x, int count) {
  g_WaveTableLookupLinearToDouble(table, out, x, count);
}
// out[i] = the cubic read at x[i].
inline void WaveTableLookupCubic(WaveTableRef table, float* out, const float* x, int count) {
  g_WaveTableLookupCubic(table, out, x, count);
}
// out[i] = the position of P + i * D; returns the next phase (single precision).
inline double FillPhaseRamp(float* out, double phase, double increment, int count) {
  return g_FillPhaseRamp(out, phase, increment, count);
}
// out[i] = the linear (cubic) read at accumulator P + i * D; returns P_end * K.
inline double WaveTableOscillatorLinear(WaveTableRef table, float* out, double phase, double increment, int count) {
  return g_WaveTableOscillatorLinear(table, out, phase, increment, count);
}
inline double WaveTableOscillatorCubic(WaveTableRef table, float* out, double phase, double increment, int count) {
  return g_WaveTableOscillatorCubic(table, out, phase, increment, count);
}
// Through float positions in blocks of 256; returns the next phase (single precision), or
// `phase` unchanged for a count of 0 or less.
inline double WaveTableOscillatorLinearToDouble(WaveTableRef table, double* out, double phase, double increment,
                                                int count) {
  return g_WaveTableOscillatorLinearToDouble(table, out, phase, increment, count);
}
// From p = min(phase, limit) (a NaN phase gives the limit) by increment per sample,
// clamped at limit; a phase within 1e-10 below the limit or an increment below 1e-10 in
// magnitude holds p. Returns the phase for the next block.
inline double WaveTableSingleShotLinear(WaveTableRef table, float* out, double phase, double increment, int count,
                                        double limit) {
  return g_WaveTableSingleShotLinear(table, out, phase, increment, count, limit);
}
inline double WaveTableSingleShotLinearToDouble(WaveTableRef table, double* out, double phase, double increment,
                                                int count, double limit) {
  return g_WaveTableSingleShotLinearToDouble(table, out, phase, increment, count, limit);
}

// The accumulator value of a phase (exposed for tests and the shaped lookups' callers).
uint32_t WaveTablePhaseToFixed(double phase);

// The written-out references (four elements per step where the vector copies split the work).
void WaveTableLookupLinearScalar(WaveTableRef table, float* out, const float* x, int count);
void WaveTableLookupLinearToDoubleScalar(WaveTableRef table, double* out, const float* x, int count);
void WaveTableLookupCubicScalar(WaveTableRef table, float* out, const float* x, int count);
double FillPhaseRampScalar(float* out, double phase, double increment, int count);
double WaveTableOscillatorLinearScalar(WaveTableRef table, float* out, double phase, double increment, int count);
double WaveTableOscillatorCubicScalar(WaveTableRef table, float* out, double phase, double increment, int count);
double WaveTableOscillatorLinearToDoubleScalar(WaveTableRef table, double* out, double phase, double increment,
                                               int count);
double WaveTableSingleShotLinearScalar(WaveTableRef table, float* out, double phase, double increment, int count,
                                       double limit);
double WaveTableSingleShotLinearToDoubleScalar(WaveTableRef table, double* out, double phase, double increment,
                                               int count, double limit);

// The compiled copies (ZWaveTableKernelsSimd.h).
#define ZWAVETABLE_COPIES(S)                                                                                         \
  void WaveTableLookupLinear##S(WaveTableRef table, float* out, const float* x, int count);                          \
  void WaveTableLookupLinearToDouble##S(WaveTableRef table, double* out, const float* x, int count);                 \
  void WaveTableLookupCubic##S(WaveTableRef table, float* out, const float* x, int count);                           \
  double FillPhaseRamp##S(float* out, double phase, double increment, int count);                                    \
  double WaveTableOscillatorLinear##S(WaveTableRef table, float* out, double phase, double increment, int count);    \
  double WaveTableOscillatorCubic##S(WaveTableRef table, float* out, double phase, double increment, int count);     \
  double WaveTableOscillatorLinearToDouble##S(WaveTableRef table, double* out, double phase, double increment,       \
                                              int count);                                                            \
  double WaveTableSingleShotLinear##S(WaveTableRef table, float* out, double phase, double increment, int count,     \
                                      double limit);                                                                 \
  double WaveTableSingleShotLinearToDouble##S(WaveTableRef table, double* out, double phase, double increment,       \
                                              int count, double limit);
ZWAVETABLE_COPIES(Sse2)
ZWAVETABLE_COPIES(Avx2)
ZWAVETABLE_COPIES(Avx512)
