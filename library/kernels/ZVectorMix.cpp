/*
 * Binds the mix kernels' pointers to their compiled copies and defines the scalar references that
 * fix the results. The weighted sums go through Blend, so the order of rounding is set in one
 * place; the references differ in how they group its results and supply its weights.
 */
#include "library/kernels/ZVectorMix.h"

#include "library/kernels/ZRampLanes.h"
#include "library/kernels/ZVectorMixWeights.h"

SORVELIN_KERNEL_POINTER(ZMixTwoFn, MixTwo, MixTwoSse2, MixTwoAvx2, MixTwoAvx512);
SORVELIN_KERNEL_POINTER(ZMixTwoInPlaceFn, MixTwoInPlace, MixTwoInPlaceSse2, MixTwoInPlaceAvx2, MixTwoInPlaceAvx512);
SORVELIN_KERNEL_POINTER(ZAddMixTwoFn, AddMixTwo, AddMixTwoSse2, AddMixTwoAvx2, AddMixTwoAvx512);
SORVELIN_KERNEL_POINTER(ZMixTwoPerSampleInPlaceFn, MixTwoPerSampleInPlace, MixTwoPerSampleInPlaceSse2,
                        MixTwoPerSampleInPlaceAvx2, MixTwoPerSampleInPlaceAvx512);
SORVELIN_KERNEL_POINTER(ZMixTwoRampedFn, MixTwoRamped, MixTwoRampedSse2, MixTwoRampedAvx2, MixTwoRampedAvx512);
SORVELIN_KERNEL_POINTER(ZAddMixFourCubicFn, AddMixFourCubic, AddMixFourCubicSse2,
                        AddMixFourCubicAvx2, AddMixFourCubicAvx512);
SORVELIN_KERNEL_POINTER(ZAccumulateFn, Accumulate, AccumulateSse2, AccumulateAvx2, AccumulateAvx512);
SORVELIN_KERNEL_POINTER(ZAccumulateToDoubleFn, AccumulateToDouble, AccumulateToDoubleSse2,
                        AccumulateToDoubleAvx2, AccumulateToDoubleAvx512);

namespace {

// a * ka + b * kb with both products rounded before the sum.
inline float Blend(float a, float ka, float b, float kb) {
  // Each product gets its own statement because a compiler may fuse a multiply and an add within
  // one expression, which skips a rounding and can change the last bit.
  const float pa = a * ka;
  const float pb = b * kb;
  return pa + pb;
}

} // namespace

void MixTwoScalar(float* out, const float* a, const float* b, int count, float ka, float kb) {
  // Both inputs are read before out[i] is written, which is what lets out be a or b.
  for (int i = 0; i < count; ++i) out[i] = Blend(a[i], ka, b[i], kb);
}

void MixTwoInPlaceScalar(float* io, const float* b, int count, float ka, float kb) {
  for (int i = 0; i < count; ++i) io[i] = Blend(io[i], ka, b[i], kb);
}

void AddMixTwoScalar(float* acc, const float* a, const float* b, int count, float ka, float kb) {
  for (int i = 0; i < count; ++i) {
    // Grouping matters: with acc 1e8 (float spacing 8) and products 3 and 3, adding 6 gives
    // 100000008, while adding each 3 in turn leaves 1e8.
    const float pair = Blend(a[i], ka, b[i], kb);
    acc[i] = acc[i] + pair;
  }
}

void MixTwoPerSampleInPlaceScalar(float* io, const float* b, int count, const float* wa, const float* wb) {
  for (int i = 0; i < count; ++i) io[i] = Blend(io[i], wa[i], b[i], wb[i]);
}

void MixTwoRampedScalar(float* out, const float* a, const float* b, int count, double ga0, double dga, double gb0,
                        double dgb) {
  // For count 10, count & ~3 is 8: elements 8 and 9 are stepped singly. Gains narrow to float only
  // at the multiply.
  WalkRamps<4>(count, count & ~3, std::array<double, 2>{ga0, gb0}, std::array<double, 2>{dga, dgb},
               [=](int i, const std::array<double, 2>& g) { out[i] = Blend(float(g[0]), a[i], float(g[1]), b[i]); });
}

void AddMixFourCubicScalar(float* acc, const float* p0, const float* p1, const float* p2, const float* p3, int count,
                           float t, float g0, float g1, float g2, float g3) {
  // Needed for negative counts: -1 & ~3 is -4, so the tail loop would otherwise write acc[-4] to
  // acc[-2].
  if (count <= 0) return;
  const auto [c0, c1, c2, c3] = CubicMixCoefficients(t, g0, g1, g2, g3);
  const int whole = count & ~3;
  for (int i = 0; i < whole; ++i) {
    const float sum = Blend(c0, p0[i], c1, p1[i]) + Blend(c2, p2[i], c3, p3[i]);
    acc[i] = acc[i] + sum;
  }
  // The tail pairs c0 with c2, as the SSE2 copy's single elements do; regrouping would break their
  // bit-for-bit match.
  for (int i = whole; i < count; ++i) {
    const float sum = Blend(c0, p0[i], c2, p2[i]) + Blend(c1, p1[i], c3, p3[i]);
    acc[i] = acc[i] + sum;
  }
}

void AccumulateScalar(float* acc, const float* in, int count) {
  for (int i = 0; i < count; ++i) acc[i] = acc[i] + in[i];
}

void AccumulateToDoubleScalar(double* acc, const float* in, int count) {
  // Widening is exact, so only the sum rounds: 16777216 + 1 gives 16777217 here but stays 16777216
  // in float.
  for (int i = 0; i < count; ++i) acc[i] = acc[i] + double(in[i]);
}
