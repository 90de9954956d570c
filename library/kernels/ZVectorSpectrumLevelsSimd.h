// ZVectorSpectrumLevelsSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZVectorSpectrumLevels.h (see
// ZSimd.h): 4 floats per step in the SSE2 copy, 8 in the AVX copies, every operation
// rounded as the reference rounds it (no fused products), the tails by the reference.
#include "library/kernels/ZVectorSpectrumLevels.h"

namespace ZSIMD_NAMESPACE {
namespace {

#if defined(ZSIMD_SSE2)
// The four-float operations used by the two kernels below. The other branch defines a struct with
// the same name and the same static functions, so one kernel body compiles for either width and
// takes its step from W.
struct Lanes {
  using F = __m128;
  using I = __m128i;
  static constexpr int W = 4;
  static ZSIMD_INLINE F Load(const float* p) { return _mm_loadu_ps(p); }
  static ZSIMD_INLINE void Store(float* p, F v) { _mm_storeu_ps(p, v); }
  static ZSIMD_INLINE F Set(float x) { return _mm_set1_ps(x); }
  static ZSIMD_INLINE F Add(F a, F b) { return _mm_add_ps(a, b); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm_sub_ps(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm_mul_ps(a, b); }
  // Product and sum round separately, like y * v + c in the reference, which the bit-for-bit match
  // of the SSE2 logarithm depends on.
  static ZSIMD_INLINE F MulAdd(F a, F b, F c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
  // The instruction returns b whenever a > b fails, NaN included, so operand order matters: the
  // value goes first and the floor second.
  static ZSIMD_INLINE F Max(F a, F b) { return _mm_max_ps(a, b); }
  static ZSIMD_INLINE F Sqrt(F a) { return _mm_sqrt_ps(a); }
  static ZSIMD_INLINE F Less(F a, F b) { return _mm_cmplt_ps(a, b); }
  static ZSIMD_INLINE F And(F a, F b) { return _mm_and_ps(a, b); }
  static ZSIMD_INLINE I Bits(F a) { return _mm_castps_si128(a); }
  static ZSIMD_INLINE F FromBits(I a) { return _mm_castsi128_ps(a); }
  static ZSIMD_INLINE I SetI(int x) { return _mm_set1_epi32(x); }
  static ZSIMD_INLINE I ShiftRight23(I a) { return _mm_srli_epi32(a, 23); }
  static ZSIMD_INLINE I SubI(I a, I b) { return _mm_sub_epi32(a, b); }
  static ZSIMD_INLINE I AndI(I a, I b) { return _mm_and_si128(a, b); }
  static ZSIMD_INLINE I OrI(I a, I b) { return _mm_or_si128(a, b); }
  static ZSIMD_INLINE F ToFloat(I a) { return _mm_cvtepi32_ps(a); }
  // re and im of pairs k .. k + 3 (packed + 2k).
  static ZSIMD_INLINE void Pairs(const float* p, F& re, F& im) {
    const F a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
    // With a = r0 i0 r1 i1 and b = r2 i2 r3 i3, the even places give r0 r1 r2 r3 and the odd
    // places i0 i1 i2 i3.
    re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }
  // Pairs already yields ascending order at this width; the function is here so that the shared
  // body can call it in both cases.
  static ZSIMD_INLINE F PairOrder(F v) { return v; }
};
#else
// The eight-float counterpart, taken by each copy that is not SSE2, so the AVX-512 copy works on
// 256-bit vectors here too.
struct Lanes {
  using F = __m256;
  using I = __m256i;
  static constexpr int W = 8;
  static ZSIMD_INLINE F Load(const float* p) { return _mm256_loadu_ps(p); }
  static ZSIMD_INLINE void Store(float* p, F v) { _mm256_storeu_ps(p, v); }
  static ZSIMD_INLINE F Set(float x) { return _mm256_set1_ps(x); }
  static ZSIMD_INLINE F Add(F a, F b) { return _mm256_add_ps(a, b); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
  // The product is not rounded before the sum, so the logarithm may differ from the reference in
  // its last bits. PackedMagnitudes uses separate Mul and Add to keep the reference's rounding.
  static ZSIMD_INLINE F MulAdd(F a, F b, F c) { return _mm256_fmadd_ps(a, b, c); }
  static ZSIMD_INLINE F Max(F a, F b) { return _mm256_max_ps(a, b); }
  static ZSIMD_INLINE F Sqrt(F a) { return _mm256_sqrt_ps(a); }
  // Gives all ones or all zeros per lane, so the result can serve as a mask for And.
  static ZSIMD_INLINE F Less(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static ZSIMD_INLINE F And(F a, F b) { return _mm256_and_ps(a, b); }
  static ZSIMD_INLINE I Bits(F a) { return _mm256_castps_si256(a); }
  static ZSIMD_INLINE F FromBits(I a) { return _mm256_castsi256_ps(a); }
  static ZSIMD_INLINE I SetI(int x) { return _mm256_set1_epi32(x); }
  static ZSIMD_INLINE I ShiftRight23(I a) { return _mm256_srli_epi32(a, 23); }
  static ZSIMD_INLINE I SubI(I a, I b) { return _mm256_sub_epi32(a, b); }
  static ZSIMD_INLINE I AndI(I a, I b) { return _mm256_and_si256(a, b); }
  static ZSIMD_INLINE I OrI(I a, I b) { return _mm256_or_si256(a, b); }
  static ZSIMD_INLINE F ToFloat(I a) { return _mm256_cvtepi32_ps(a); }
  // re and im of pairs k .. k + 7, in the lane order 0 1 4 5 2 3 6 7 (PairOrder mends it).
  static ZSIMD_INLINE void Pairs(const float* p, F& re, F& im) {
    const F a = _mm256_loadu_ps(p), b = _mm256_loadu_ps(p + 8);
    // The shuffle stays inside each 128-bit half. a holds pairs 0 to 3 and b pairs 4 to 7, so the
    // low half receives 0 1 4 5 and the high half 2 3 6 7.
    re = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }
  static ZSIMD_INLINE F PairOrder(F v) {
    // Moves blocks of two floats in the order 0, 2, 1, 3, which turns 01 45 23 67 into 01 23 45
    // 67. The casts only relabel the bits.
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), _MM_SHUFFLE(3, 1, 2, 0)));
  }
};
#endif

} // namespace
} // namespace ZSIMD_NAMESPACE

void ZSIMD_COPY(PackedMagnitudes)(const float* packed, float* out, int pairs, float scale) {
  using namespace ZSIMD_NAMESPACE;
  using K = Lanes;
  const K::F factor = K::Set(scale);
  int k = 0;
  // Each step reads 2W floats and writes W. With W = 8 and 11 pairs, one step covers pairs 0 to 7
  // and the reference finishes the last 3.
  for (; k + K::W <= pairs; k += K::W) {
    K::F re, im;
    K::Pairs(packed + 2 * k, re, im);
    const K::F m = K::Sqrt(K::Add(K::Mul(re, re), K::Mul(im, im)));
    // re and im share one lane order, so the arithmetic can ignore it and a single reordering of
    // the result is enough.
    K::Store(out + k, K::PairOrder(K::Mul(m, factor)));
  }
  if (k < pairs) PackedMagnitudesScalar(packed + 2 * k, out + k, pairs - k, scale);
}

void ZSIMD_COPY(LogFloored)(float* x, int count, float floor) {
  using namespace ZSIMD_NAMESPACE;
  using K = Lanes;
  const K::F lowest = K::Set(floor), one = K::Set(1.0f), half = K::Set(0.5f),
             sqrtHalf = K::Set(0.707106781186547524f);
  const K::I mantissa = K::SetI(0x007FFFFF), halfBits = K::SetI(0x3F000000), bias = K::SetI(126);
  // Follows LogFlooredScalar step for step, with masks in place of its branch. A change to a
  // coefficient or to the order of operations has to be made in both, and in the test's model of
  // the AVX copies.
  auto log = [&](K::F v) __attribute__((always_inline)) {
    v = K::Max(v, lowest);  // NaN -> floor
    const K::I bits = K::Bits(v);
    K::F e = K::ToFloat(K::SubI(K::ShiftRight23(bits), bias));
    v = K::FromBits(K::OrI(K::AndI(bits, mantissa), halfBits));
    const K::F low = K::Less(v, sqrtHalf);
    e = K::Sub(e, K::And(one, low));
    // And(v, low) is v in the lanes below sqrt(1/2) and 0 in the others, giving 2m - 1 or m - 1:
    // 0.5 becomes 0 and 0.75 becomes -0.25.
    v = K::Add(K::Sub(v, one), K::And(v, low));
    const K::F z = K::Mul(v, v);
    K::F y = K::Set(7.0376836292e-2f);
    y = K::MulAdd(y, v, K::Set(-1.1514610310e-1f));
    y = K::MulAdd(y, v, K::Set(1.1676998740e-1f));
    y = K::MulAdd(y, v, K::Set(-1.2420140846e-1f));
    y = K::MulAdd(y, v, K::Set(1.4249322787e-1f));
    y = K::MulAdd(y, v, K::Set(-1.6668057665e-1f));
    y = K::MulAdd(y, v, K::Set(2.0000714765e-1f));
    y = K::MulAdd(y, v, K::Set(-2.4999993993e-1f));
    y = K::MulAdd(y, v, K::Set(3.3333331174e-1f));
    y = K::Mul(K::Mul(y, v), z);
    y = K::Add(y, K::Mul(e, K::Set(-2.12194440e-4f)));
    y = K::Sub(y, K::Mul(z, half));
    v = K::Add(v, y);
    return K::Add(v, K::Mul(e, K::Set(0.693359375f)));
  };
  // Two vectors a step: the polynomial is one long chain, so a lone vector waits on it.
  int i = 0;
  // With W = 8 and 27 values, this loop takes 16, the next takes 8 and the reference takes the
  // last 3.
  for (; i + 2 * K::W <= count; i += 2 * K::W) {
    const K::F a = log(K::Load(x + i)), b = log(K::Load(x + i + K::W));
    K::Store(x + i, a);
    K::Store(x + i + K::W, b);
  }
  for (; i + K::W <= count; i += K::W) K::Store(x + i, log(K::Load(x + i)));
  // The tail uses the reference's unfused steps, so in the AVX copies a value's last bits can
  // depend on whether it falls in a whole vector or in the tail.
  if (i < count) LogFlooredScalar(x + i, count - i, floor);
}
