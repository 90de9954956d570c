// ZVectorGainRampSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the ramp and gain kernels
// (FillRamp of ZVectorRamp.h and the kernels of ZVectorGainRamp.h), compiled once per
// instruction set by ZVectorGainRamp_sse2.cpp, _avx2.cpp and _avx512.cpp (see ZSimd.h).
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorRamp.h"

namespace ZSIMD_NAMESPACE {
namespace {

// The SSE2 copy keeps the reference's scheme: four lanes over groups of eight. The AVX
// copies run one lane per element of a group of two vectors, so that no lane waits on
// its own previous sum.
constexpr int kRampLanes = kSse2 ? 4 : 2 * Vec::W;
constexpr int kRampGroup = kSse2 ? 8 : 2 * Vec::W;

// Walks the ramp of FillRamp: vector(r, i) gets the float values of elements i .. i + W
// - 1 over whole groups, one(r, i) each element after them. Returns the running value
// after the last element (start for count <= 0).
template <class VectorStep, class OneStep>
ZSIMD_INLINE double WalkRamp(int count, double start, double step, VectorStep&& vector, OneStep&& one) {
  if (count <= 0) return start;
  const int whole = count >= kRampGroup ? count - count % kRampGroup : 0;
  if (whole > 0) {
    DoubleLanes<kRampLanes> lanes(start, step);
    for (int i = 0; i < whole; i += kRampGroup) {
      if constexpr (kSse2) {
        vector(lanes.Floats(0), i);
        lanes.Advance();
        vector(lanes.Floats(0), i + Vec::W);
        lanes.Advance();
      } else {
        vector(lanes.Floats(0), i);
        vector(lanes.Floats(1), i + Vec::W);
        lanes.Advance();
      }
    }
  }
  double r = whole > 0 ? double(whole) * step + start : start;
  for (int i = whole; i < count; ++i) {
    one(float(r), i);
    r += step;
  }
  return r;
}

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

double ZSIMD_COPY(FillRamp)(float* out, int count, double start, double step) {
  return WalkRamp(
      count, start, step, [=](Vec::F r, int i) { Vec::Store(out + i, r); }, [=](float r, int i) { out[i] = r; });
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
  return WalkRamp(
      count, start, step, [=](Vec::F r, int i) { Vec::Store(out + i, Vec::Mul(r, Vec::Load(in + i))); },
      [=](float r, int i) { out[i] = r * in[i]; });
}

void ZSIMD_COPY(AddScaledByRamp)(float* out, const float* in, int count, double start, double step) {
  WalkRamp(
      count, start, step,
      [=](Vec::F r, int i) { Vec::Store(out + i, Vec::MulAdd(r, Vec::Load(in + i), Vec::Load(out + i))); },
      [=](float r, int i) { out[i] = One::MulAdd(r, in[i], out[i]); });
}

void ZSIMD_COPY(AddScaled)(float* out, const float* in, int count, float gain) {
  ForEach<2>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::Store(out + i, K::MulAdd(K::Load(in + i), K::Set(gain), K::Load(out + i)));
  });
}
