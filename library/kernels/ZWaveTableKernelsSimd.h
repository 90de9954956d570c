// ZWaveTableKernelsSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the kernels of
// ZWaveTableKernels.h, compiled once per instruction set (see ZSimd.h). The SSE2 copy
// takes four elements per step and equals the references bit for bit; the AVX copies
// take eight (and groups of four), gather the table points with the processor's gather
// and fuse every multiply-add, in their lanes and in their one-at-a-time elements.
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZWaveTableKernels.h"
#include "library/kernels/ZWaveTableSimd.h"

using namespace ZSIMD_NAMESPACE;
using namespace zkernels_detail;

namespace ZSIMD_NAMESPACE {
namespace {

template <class Out>
ZSIMD_INLINE double SingleShot(const float* T, Out* out, double phase, double increment, int count, double limit) {
  const double p = std::isnan(phase) ? limit : (limit < phase ? limit : phase);
  if (count <= 0) return p;
  const bool running = std::fabs(increment) >= 1e-10 && p + 1e-10 < limit;
  double next = p;
  // Chunks of 256 positions continue from the phase the chunk before returned, and 256 is
  // a multiple of every copy's step, so the chunks give the values of one pass.
  float positions[256];
  for (int done = 0; done < count;) {
    const int n = count - done < 256 ? count - done : 256;
    if (running) {
      next = g_FillRampClamped(positions, n, next, increment, limit);
    } else {
      const float fill = float(p);
      for (int k = 0; k < n; ++k) positions[k] = fill;
    }
    LookupLinear(T, out + done, positions, n);
    done += n;
  }
  return next;
}

// The one-at-a-time oscillator reads: the references' at SSE2, fused at the AVX levels.
ZSIMD_INLINE float OscillatorStep(const float* T, uint32_t P) {
  return kSse2 ? OscillatorLinearStep(T, P) : OscillatorLinearFusedStep(T, P);
}
ZSIMD_INLINE float OscillatorCubicStep(const float* T, uint32_t P) {
  return kSse2 ? OscillatorCubicTailStep(T, P) : OscillatorCubicFusedStep(T, P);
}

} // namespace
} // namespace ZSIMD_NAMESPACE

void ZSIMD_COPY(WaveTableLookupLinear)(WaveTableRef table, float* out, const float* x, int count) {
  LookupLinear(table, out, x, count);
}

void ZSIMD_COPY(WaveTableLookupLinearToDouble)(WaveTableRef table, double* out, const float* x, int count) {
  LookupLinear(table, out, x, count);
}

void ZSIMD_COPY(WaveTableLookupCubic)(WaveTableRef table, float* out, const float* x, int count) {
  WavetableReadCubic(table, out, x, count);
}

double ZSIMD_COPY(FillPhaseRamp)(float* out, double phase, double increment, int count) {
  const uint32_t P = PhaseToFixed(phase);
  if (count <= 0) return RoundedPhase(P);
  return RoundedPhase(PhaseRamp(out, P, PhaseToFixed(increment), count));
}

double ZSIMD_COPY(WaveTableOscillatorLinear)(WaveTableRef table, float* out, double phase, double increment,
                                             int count) {
  uint32_t P = PhaseToFixed(phase);
  if (count <= 0) return double(P) * kPhaseToPosition;
  const uint32_t D = PhaseToFixed(increment);
  const float* T = table;
  int i = 0;
  if (count >= kOscillatorGroup) {
    IV::I lanes = IV::Lanes(P, D);
    const IV::I step = IV::Set(uint32_t(kWaveW) * D);
    for (; i + kOscillatorGroup <= count; i += kOscillatorGroup) {
      for (int v = 0; v < kOscillatorGroup; v += kWaveW) {
        const IV::I n = IV::ShiftRight(lanes, 19);
        const WV::F f = WV::Mul(IV::ToFloat(IV::And(lanes, 0x7FFFFu)), WV::Set(0x1p-19f));
        // The AVX lanes wrap to T[0] after T[8191]; the SSE2 copy reads the guard as its
        // reference does.
        WV::F y0, y1;
        if constexpr (kSse2) {
          y0 = IV::Gather(T, n);
          y1 = IV::Gather(T, IV::Add(n, IV::Set(1)));
        } else {
          LinearPoints(T, n, y0, y1);
        }
        WV::Store(out + i + v, Linear(y0, y1, f));
        lanes = IV::Add(lanes, step);
      }
    }
  }
  for (; i < count; ++i) out[i] = OscillatorStep(T, P + uint32_t(i) * D);
  return double(P + uint32_t(count) * D) * kPhaseToPosition;
}

double ZSIMD_COPY(WaveTableOscillatorCubic)(WaveTableRef table, float* out, double phase, double increment,
                                            int count) {
  const uint32_t P = PhaseToFixed(phase);
  if (count <= 0) return double(P) * kPhaseToPosition;
  const uint32_t D = PhaseToFixed(increment);
  const float* T = table;
  int i = 0;
  if (count >= kOscillatorGroup) {
    IV::I lanes = IV::Lanes(P, D);
    const IV::I step = IV::Set(uint32_t(kWaveW) * D);
    for (; i + kOscillatorGroup <= count; i += kOscillatorGroup) {
      for (int v = 0; v < kOscillatorGroup; v += kWaveW) {
        const IV::I n = IV::ShiftRight(lanes, 19);
        const WV::F frac = IV::ToFloat(IV::And(lanes, 0x7FFFFu));
        const WV::F f = WV::Mul(frac, WV::Set(0x1p-19f)), halfF = WV::Mul(frac, WV::Set(0x1p-20f));
        WV::F ym1, y0, y1, y2;
        CubicPoints(T, n, ym1, y0, y1, y2);
        WV::Store(out + i + v, Cubic(ym1, y0, y1, y2, f, halfF));
        lanes = IV::Add(lanes, step);
      }
    }
  }
  for (; i < count; ++i) out[i] = OscillatorCubicStep(T, P + uint32_t(i) * D);
  return double(P + uint32_t(count) * D) * kPhaseToPosition;
}

double ZSIMD_COPY(WaveTableOscillatorLinearToDouble)(WaveTableRef table, double* out, double phase,
                                                     double increment, int count) {
  if (count <= 0) return phase;
  const uint32_t D = PhaseToFixed(increment);
  float positions[256];
  for (int done = 0; done < count;) {
    const int n = count - done < 256 ? count - done : 256;
    phase = RoundedPhase(PhaseRamp(positions, PhaseToFixed(phase), D, n));
    LookupLinear(table, out + done, positions, n);
    done += n;
  }
  return phase;
}

double ZSIMD_COPY(WaveTableSingleShotLinear)(WaveTableRef table, float* out, double phase, double increment,
                                             int count, double limit) {
  return SingleShot(table, out, phase, increment, count, limit);
}

double ZSIMD_COPY(WaveTableSingleShotLinearToDouble)(WaveTableRef table, double* out, double phase,
                                                     double increment, int count, double limit) {
  return SingleShot(table, out, phase, increment, count, limit);
}
