// The AVX2 copy of the real FFT (eight lanes, fused multiply-adds).
#include "library/platform/ZRealFFTStages.h"

#include <immintrin.h>

namespace {

// The eight-lane operations Stages is built from. Loads and stores are the unaligned forms, so the
// caller's buffers may start at any float.
struct AvxTraits {
  using V = __m256;
  // Being wider than 4, this sends the stride 4 stage to StrideFour. The smallest m, 32, still
  // gives quarters of one whole vector.
  static constexpr int L = 8;
  static V Load(const float* p) { return _mm256_loadu_ps(p); }
  static void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
  static V Set1(float x) { return _mm256_set1_ps(x); }
  static V Add(V a, V b) { return _mm256_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
  // c * d is rounded first and a * b is not, so results can differ from the scalar copy in the
  // last bits.
  static V MulSubMul(V a, V b, V c, V d) { return _mm256_fmsub_ps(a, b, _mm256_mul_ps(c, d)); }
  static V MulAddMul(V a, V b, V c, V d) { return _mm256_fmadd_ps(a, b, _mm256_mul_ps(c, d)); }
  static void LoadInterleaved(const float* p, V& re, V& im) {
    const V a = _mm256_loadu_ps(p), b = _mm256_loadu_ps(p + 8);
    // Per 128-bit lane: (r0 r1 r4 r5 | r2 r3 r6 r7); then the middle quarters swap.
    const V r = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const V i = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    // Moves 64-bit pairs in the order 0, 2, 1, 3, giving r0 to r7 in sequence; the casts only
    // relabel the bits.
    re = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(r), _MM_SHUFFLE(3, 1, 2, 0)));
    im = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(i), _MM_SHUFFLE(3, 1, 2, 0)));
  }
  static void StoreInterleaved(float* p, V re, V im) {
    // Unpacking works within 128-bit halves: lo holds pairs 0, 1, 4, 5 and hi holds 2, 3, 6, 7.
    // Selector 0x20 then joins the low halves and 0x31 the high ones.
    const V lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
    _mm256_storeu_ps(p, _mm256_permute2f128_ps(lo, hi, 0x20));
    _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
  }
  static V Reverse(V v) { return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)); }
  static void Store4Interleaved(float* p, V a, V b, V c, V d) {
    const V t0 = _mm256_unpacklo_ps(a, b), t1 = _mm256_unpackhi_ps(a, b);
    const V t2 = _mm256_unpacklo_ps(c, d), t3 = _mm256_unpackhi_ps(c, d);
    // A 4 x 4 transpose in each half: v0 holds a0 b0 c0 d0 and a4 b4 c4 d4, v1 rows 1 and 5, v2
    // rows 2 and 6, v3 rows 3 and 7. The stores below put rows 0 to 7 in order.
    const V v0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    const V v1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    const V v2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const V v3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
    _mm256_storeu_ps(p, _mm256_permute2f128_ps(v0, v1, 0x20));
    _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(v2, v3, 0x20));
    _mm256_storeu_ps(p + 16, _mm256_permute2f128_ps(v0, v1, 0x31));
    _mm256_storeu_ps(p + 24, _mm256_permute2f128_ps(v2, v3, 0x31));
  }
};

using Avx = zfft_detail::Stages<AvxTraits>;

// Two broadcast values, one per 128-bit half.
inline __m256 Pair(float low, float high) { return _mm256_set_m128(_mm_set1_ps(high), _mm_set1_ps(low)); }

} // namespace

// Stride 4 is half a vector: each vector carries the rows of p and p + 1.
template <>
void Avx::StrideFour(const ZRealFFTTables& t, int32_t n, const Buf& x, const Buf& y) {
  const int32_t n1 = n / 4, q = t.quarter, step = t.m / n, xs = x.qs;
  const float* w = t.twiddles;
  // MiddleStage calls this only for n > 4, so with powers of two n1 is even and p + 1 is always a
  // valid row.
  for (int32_t p = 0; p < n1; p += 2) {
    // The table holds powers of W_m, so W_n^p is entry p * step.
    const int32_t i = p * step, j = i + step;
    const C w1{Pair(w[i], w[j]), Pair(w[q + i], w[q + j])};
    const C w2{Pair(w[2 * q + i], w[2 * q + j]), Pair(w[3 * q + i], w[3 * q + j])};
    const C w3{Pair(w[4 * q + i], w[4 * q + j]), Pair(w[5 * q + i], w[5 * q + j])};
    const int32_t in = 4 * p;
    Four f = Butterfly(LoadAt(x, in), LoadAt(x, in + xs), LoadAt(x, in + 2 * xs), LoadAt(x, in + 3 * xs));
    f.y1 = Mul(f.y1, w1);
    f.y2 = Mul(f.y2, w2);
    f.y3 = Mul(f.y3, w3);
    // Rows p and p + 1 fill 32 consecutive floats, so one offset serves both. With m = 1024, p =
    // 16 gives element 256, the start of quarter 1, at offset 272.
    const int32_t at = Offset(t, y, 16 * p);
    float* out[2] = {y.re + at, y.im + at};
    const __m256 re[4] = {f.y0.re, f.y1.re, f.y2.re, f.y3.re}, im[4] = {f.y0.im, f.y1.im, f.y2.im, f.y3.im};
    const __m256* parts[2] = {re, im};
    for (int c = 0; c < 2; ++c) {
      const __m256* v = parts[c];
      // The low halves are row p's y0 to y3, four floats each; the high halves, 16 floats on, are
      // row p + 1's.
      _mm256_storeu_ps(out[c], _mm256_permute2f128_ps(v[0], v[1], 0x20));
      _mm256_storeu_ps(out[c] + 8, _mm256_permute2f128_ps(v[2], v[3], 0x20));
      _mm256_storeu_ps(out[c] + 16, _mm256_permute2f128_ps(v[0], v[1], 0x31));
      _mm256_storeu_ps(out[c] + 24, _mm256_permute2f128_ps(v[2], v[3], 0x31));
    }
  }
}

namespace {

// Must follow the StrideFour specialisation, which has to be declared before anything instantiates
// the generic form.
void Forward(const ZRealFFTTables& t, float* data, float* work) { Avx::Forward(t, data, work); }
void Inverse(const ZRealFFTTables& t, float* data, float* work, float scale) { Avx::Inverse(t, data, work, scale); }

} // namespace

ZRealFFTForwardFn ZRealFFTForwardAvx2() { return Forward; }
ZRealFFTInverseFn ZRealFFTInverseAvx2() { return Inverse; }
