/*
 * Binds the public kernels to their vector copies and computes the defining results in plain
 * scalar code. The lookups and the cubic oscillator go through Split, which mirrors a four-wide
 * loop: whole groups mask their indices, leftovers use the tail step. The direct oscillators read
 * the table straight from an integer accumulator, while the double-output oscillator and the
 * single shots first write up to 256 float positions to the stack and pass them to a lookup. No
 * state survives a call here, so a caller continues by passing back the returned phase.
 */
#include "library/kernels/ZWaveTableKernels.h"

#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZWaveTableRead.h"

#include <algorithm>

using namespace zkernels_detail;

// Each entry gives the function type, the public name, then the SSE2, AVX2 and AVX-512 copies.
// Keep that order: the copies of one kernel share a signature, so a swap would still type-check.
SORVELIN_KERNEL_POINTER(ZWaveTableLookupFn, WaveTableLookupLinear, WaveTableLookupLinearSse2,
                        WaveTableLookupLinearAvx2, WaveTableLookupLinearAvx512);
SORVELIN_KERNEL_POINTER(ZWaveTableLookupToDoubleFn, WaveTableLookupLinearToDouble, WaveTableLookupLinearToDoubleSse2,
                        WaveTableLookupLinearToDoubleAvx2, WaveTableLookupLinearToDoubleAvx512);
SORVELIN_KERNEL_POINTER(ZWaveTableLookupFn, WaveTableLookupCubic, WaveTableLookupCubicSse2, WaveTableLookupCubicAvx2,
                        WaveTableLookupCubicAvx512);
SORVELIN_KERNEL_POINTER(ZFillPhaseRampFn, FillPhaseRamp, FillPhaseRampSse2, FillPhaseRampAvx2, FillPhaseRampAvx512);
SORVELIN_KERNEL_POINTER(ZWaveTableOscillatorFn, WaveTableOscillatorLinear, WaveTableOscillatorLinearSse2,
                        WaveTableOscillatorLinearAvx2, WaveTableOscillatorLinearAvx512);
SORVELIN_KERNEL_POINTER(ZWaveTableOscillatorFn, WaveTableOscillatorCubic, WaveTableOscillatorCubicSse2,
                        WaveTableOscillatorCubicAvx2, WaveTableOscillatorCubicAvx512);
SORVELIN_KERNEL_POINTER(ZWaveTableOscillatorToDoubleFn, WaveTableOscillatorLinearToDouble,
                        WaveTableOscillatorLinearToDoubleSse2, WaveTableOscillatorLinearToDoubleAvx2,
                        WaveTableOscillatorLinearToDoubleAvx512);
SORVELIN_KERNEL_POINTER(ZWaveTableSingleShotFn, WaveTableSingleShotLinear, WaveTableSingleShotLinearSse2,
                        WaveTableSingleShotLinearAvx2, WaveTableSingleShotLinearAvx512);
SORVELIN_KERNEL_POINTER(ZWaveTableSingleShotToDoubleFn, WaveTableSingleShotLinearToDouble,
                        WaveTableSingleShotLinearToDoubleSse2, WaveTableSingleShotLinearToDoubleAvx2,
                        WaveTableSingleShotLinearToDoubleAvx512);

uint32_t WaveTablePhaseToFixed(double phase) { return PhaseToFixed(phase); }

namespace {

// The four-wide step's linear read: t and f in single precision, indices wrapped.
float LinearBody(const float* T, float x) {
  const float t = x * 8192.0f;
  const int32_t i0 = TruncIndex(double(t));
  // Truncation toward zero leaves a negative fraction below zero: x = -0.25 / 8192 gives i0 = 0
  // and f = -0.25, which extrapolates backwards from T[0].
  const float f = t - float(i0);
  // Masking keeps both reads on T[0..8191], so the guards are not touched here: i0 = 8191 pairs
  // T[8191] with T[0], and i0 = -1 does the same.
  const float y0 = T[i0 & kWaveTableMask], y1 = T[int32_t(uint32_t(i0) + 1u) & kWaveTableMask];
  const float d = y1 - y0;
  const float p = d * f;
  return p + y0;
}

float CubicBody(const float* T, float x) {
  const float t = x * 8192.0f;
  const int32_t i0 = TruncIndex(double(t));
  const float f = t - float(i0);
  // Unsigned arithmetic lets the neighbour offsets wrap before the mask: u = 0 reads T[8191],
  // T[0], T[1] and T[2].
  const uint32_t u = uint32_t(i0);
  return CubicBodyStep(T[(u - 1u) & kWaveTableMask], T[u & kWaveTableMask], T[(u + 1u) & kWaveTableMask],
                       T[(u + 2u) & kWaveTableMask], f, 0.5f * f);
}

// Elements in groups of four while more than three remain, the rest through the tail.
template <class Body, class Tail>
void Split(int count, Body body, Tail tail) {
  // A count of 7 sends elements 0 to 3 through body and 4 to 6 through tail. Moving this boundary
  // changes results for tables with edge guards.
  const int whole = count > 0 ? count - count % 4 : 0;
  for (int i = 0; i < whole; ++i) body(i);
  for (int i = whole; i < count; ++i) tail(i);
}

} // namespace

void WaveTableLookupLinearScalar(WaveTableRef table, float* out, const float* x, int count) {
  const float* T = table;
  Split(count, [&](int i) { out[i] = LinearBody(T, x[i]); }, [&](int i) { out[i] = LinearTail(T, x[i]); });
}

void WaveTableLookupLinearToDoubleScalar(WaveTableRef table, double* out, const float* x, int count) {
  const float* T = table;
  Split(count, [&](int i) { out[i] = LinearBody(T, x[i]); }, [&](int i) { out[i] = LinearTail(T, x[i]); });
}

void WaveTableLookupCubicScalar(WaveTableRef table, float* out, const float* x, int count) {
  const float* T = table;
  Split(count, [&](int i) { out[i] = CubicBody(T, x[i]); }, [&](int i) { out[i] = CubicTail(T, x[i]); });
}

double FillPhaseRampScalar(float* out, double phase, double increment, int count) {
  uint32_t P = PhaseToFixed(phase);
  // Even an empty block returns the phase after its trip through the accumulator, wrapped and
  // rounded, not the argument itself.
  if (count <= 0) return RoundedPhase(P);
  const uint32_t D = PhaseToFixed(increment);
  for (int i = 0; i < count; ++i, P += D) out[i] = PhasePosition(P);
  return RoundedPhase(P);
}

double WaveTableOscillatorLinearScalar(WaveTableRef table, float* out, double phase, double increment, int count) {
  uint32_t P = PhaseToFixed(phase);
  if (count <= 0) return double(P) * kPhaseToPosition;
  const uint32_t D = PhaseToFixed(increment);
  const float* T = table;
  // P wraps modulo 2^32, so a negative increment works as its complement: -0.25 converts like 0.75
  // and steps back a quarter period.
  for (int i = 0; i < count; ++i, P += D) out[i] = OscillatorLinearStep(T, P);
  return double(P) * kPhaseToPosition;
}

double WaveTableOscillatorCubicScalar(WaveTableRef table, float* out, double phase, double increment, int count) {
  uint32_t P = PhaseToFixed(phase);
  if (count <= 0) return double(P) * kPhaseToPosition;
  const uint32_t D = PhaseToFixed(increment);
  const float* T = table;
  Split(
      count,
      [&](int i) {
        // Computed from the index instead of accumulated, so body and tail can share P unchanged;
        // modulo 2^32 this equals i repeated additions of D.
        const uint32_t p = P + uint32_t(i) * D;
        // The shift leaves 13 bits, so n is within 0..8191 and T[n] needs no mask, unlike its
        // neighbours.
        const uint32_t n = p >> 19;
        // The low 19 bits fit a float exactly, so f stays below 1. For p = 0x80040000, n is 4096,
        // f is 0.5 and halfF is 0.25.
        const float f = float(p & 0x7FFFFu) * 0x1p-19f, halfF = float(p & 0x7FFFFu) * 0x1p-20f;
        out[i] = CubicBodyStep(T[(n - 1u) & kWaveTableMask], T[n], T[(n + 1u) & kWaveTableMask],
                               T[(n + 2u) & kWaveTableMask], f, halfF);
      },
      [&](int i) { out[i] = OscillatorCubicTailStep(T, P + uint32_t(i) * D); });
  return double(P + uint32_t(count) * D) * kPhaseToPosition;
}

double WaveTableOscillatorLinearToDoubleScalar(WaveTableRef table, double* out, double phase, double increment,
                                               int count) {
  if (count <= 0) return phase;
  const uint32_t D = PhaseToFixed(increment);
  float positions[256];
  for (int done = 0; done < count;) {
    const int n = std::min(count - done, 256);
    // Converting again from the rounded phase in each chunk makes the chunk length part of the
    // result; another length would round at other samples. As 256 is a multiple of four, only the
    // last chunk can have tail elements: a count of 257 leaves one.
    uint32_t P = PhaseToFixed(phase);
    for (int k = 0; k < n; ++k, P += D) positions[k] = PhasePosition(P);
    phase = RoundedPhase(P);
    WaveTableLookupLinearToDoubleScalar(table, out + done, positions, n);
    done += n;
  }
  return phase;
}

namespace {

// The positions of a single shot, in chunks of 256 (each chunk continues from the phase
// the one before returned, so the chunks equal one pass), each chunk looked up at once.
template <class Out>
double SingleShot(WaveTableRef table, Out* out, double phase, double increment, int count, double limit,
                  double (*fillClamped)(float*, int, double, double, double),
                  void (*lookup)(WaveTableRef, Out*, const float*, int)) {
  // The NaN test is needed because std::min(phase, limit) returns its first argument when the
  // comparison with NaN is false.
  const double p = std::isnan(phase) ? limit : std::min(phase, limit);
  if (count <= 0) return p;
  // Decided once for the whole call; reaching the limit later is left to fillClamped. A NaN
  // increment fails the first comparison and therefore holds p.
  const bool running = std::fabs(increment) >= 1e-10 && p + 1e-10 < limit;
  double next = p;
  float positions[256];
  for (int done = 0; done < count;) {
    const int n = std::min(count - done, 256);
    if (running) {
      next = fillClamped(positions, n, next, increment, limit);
    } else {
      // Holding narrows p to float for the lookup, while next keeps the double value that is
      // returned.
      std::fill(positions, positions + n, float(p));
    }
    lookup(table, out + done, positions, n);
    done += n;
  }
  return next;
}

} // namespace

double WaveTableSingleShotLinearScalar(WaveTableRef table, float* out, double phase, double increment, int count,
                                       double limit) {
  return SingleShot(table, out, phase, increment, count, limit, FillRampClampedScalar, WaveTableLookupLinearScalar);
}

double WaveTableSingleShotLinearToDoubleScalar(WaveTableRef table, double* out, double phase, double increment,
                                               int count, double limit) {
  return SingleShot(table, out, phase, increment, count, limit, FillRampClampedScalar,
                    WaveTableLookupLinearToDoubleScalar);
}
