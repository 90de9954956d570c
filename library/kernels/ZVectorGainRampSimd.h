// ZVectorGainRampSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the ramp and gain kernels
// (FillRamp of ZVectorRamp.h and the kernels of ZVectorGainRamp.h), compiled once per
// instruction set by ZVectorGainRamp_sse2.cpp, _avx2.cpp and _avx512.cpp (see ZSimd.h).
// The SSE2 copy keeps the reference's scheme; the AVX copies step as ZRampStages.h says.
#include "library/kernels/ZRampStages.h"
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorRamp.h"

namespace ZSIMD_NAMESPACE {
namespace {

#if defined(ZSIMD_SSE2)
// Four lanes over groups of eight, then one element at a time from whole * step + start:
// vector(r, i) gets the float values of elements i .. i + 3, one(r, i) each element after.
template <class VectorStep, class OneStep>
ZSIMD_INLINE double WalkRamp(int count, double start, double step, VectorStep&& vector, OneStep&& one) {
  if (count <= 0) return start;
  const int whole = count >= 8 ? count - count % 8 : 0;
  if (whole > 0) {
    DoubleLanes<4> lanes(start, step);
    for (int i = 0; i < whole; i += 8) {
      vector(lanes.Floats(0), i);
      lanes.Advance();
      vector(lanes.Floats(0), i + Vec::W);
      lanes.Advance();
    }
  }
  double r = whole > 0 ? double(whole) * step + start : start;
  for (int i = whole; i < count; ++i) {
    one(float(r), i);
    r += step;
  }
  return r;
}
#endif

// The ramp of a fill or gain kernel at this level: visit(K{}, r, i) with r[0] the float
// values of elements i .. i + K::W - 1. AVX-512: a wide stage of 32 elements, with an
// 8-lane stage when EightStage (the multiply-add).
template <bool EightStage, class Visit>
ZSIMD_INLINE double WalkGainRamp(int count, double start, double step, Visit&& visit) {
#if defined(ZSIMD_SSE2)
  return WalkRamp(
      count, start, step, [&](Vec::F r, int i) { visit(Vec{}, &r, i); }, [&](float r, int i) { visit(One{}, &r, i); });
#else
  if constexpr (kAvx2) return WalkRampAvx2By16(count, start, step, visit);
  else return WalkRampsAvx512<32, EightStage>(count, RampSet<1>{{start}, {step}}, visit);
#endif
}

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

double ZSIMD_COPY(FillRamp)(float* out, int count, double start, double step) {
  return WalkGainRamp<false>(count, start, step, [=](auto k, auto r, int i) { decltype(k)::Store(out + i, r[0]); });
}

// Strictly sequential: each value is clamped before the next step is added.
double ZSIMD_COPY(FillRampClamped)(float* out, int count, double start, double step, double limit) {
  double x = start;
  for (int i = 0; i < count; ++i) {
    out[i] = float(x);
    const double next = x + step;
    x = next < limit ? next : limit;
  }
  return x;
}

double ZSIMD_COPY(MultiplyByRamp)(float* out, const float* in, int count, double start, double step) {
  return WalkGainRamp<false>(count, start, step, [=](auto k, auto r, int i) {
    using K = decltype(k);
    K::Store(out + i, K::Mul(r[0], K::Load(in + i)));
  });
}

void ZSIMD_COPY(AddScaledByRamp)(float* out, const float* in, int count, double start, double step) {
  WalkGainRamp<true>(count, start, step, [=](auto k, auto r, int i) {
    using K = decltype(k);
    K::Store(out + i, K::MulAdd(r[0], K::Load(in + i), K::Load(out + i)));
  });
}

void ZSIMD_COPY(AddScaled)(float* out, const float* in, int count, float gain) {
  ForEachLevel<32, 64>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(out + i, K::MulAdd(K::Load(in + i), K::Set(gain), K::Load(out + i)));
  });
}
