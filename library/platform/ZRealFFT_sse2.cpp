// The SSE2 copy of the real FFT (four lanes).
#include "library/platform/ZRealFFTStages.h"

#include <emmintrin.h>

namespace {

// The lane operations the shared stages are instantiated with. Loads and stores use the unaligned
// forms, so buffers need no 16-byte alignment here.
struct SseTraits {
  using V = __m128;
  static constexpr int L = 4;
  static V Load(const float* p) { return _mm_loadu_ps(p); }
  static void Store(float* p, V v) { _mm_storeu_ps(p, v); }
  static V Set1(float x) { return _mm_set1_ps(x); }
  static V Add(V a, V b) { return _mm_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
  static V MulSubMul(V a, V b, V c, V d) { return _mm_sub_ps(_mm_mul_ps(a, b), _mm_mul_ps(c, d)); }
  static V MulAddMul(V a, V b, V c, V d) { return _mm_add_ps(_mm_mul_ps(a, b), _mm_mul_ps(c, d)); }
  // Splits eight floats into four complex numbers: from r0 i0 r1 i1 and r2 i2 r3 i3 the first
  // shuffle picks lanes 0 and 2 of each half, giving r0 r1 r2 r3, and the second picks lanes 1 and
  // 3.
  static void LoadInterleaved(const float* p, V& re, V& im) {
    const V a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
    re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }
  // Undoes LoadInterleaved: the low unpack yields r0 i0 r1 i1, the high one r2 i2 r3 i3.
  static void StoreInterleaved(float* p, V re, V im) {
    _mm_storeu_ps(p, _mm_unpacklo_ps(re, im));
    _mm_storeu_ps(p + 4, _mm_unpackhi_ps(re, im));
  }
  static V Reverse(V v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }
  // Writes 16 floats, lane 0 of all four vectors first: v0[0] v1[0] v2[0] v3[0] v0[1] and so on.
  static void Store4Interleaved(float* p, V v0, V v1, V v2, V v3) {
    _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
    _mm_storeu_ps(p, v0);
    _mm_storeu_ps(p + 4, v1);
    _mm_storeu_ps(p + 8, v2);
    _mm_storeu_ps(p + 12, v3);
  }
};

using Sse = zfft_detail::Stages<SseTraits>;

void Forward(const ZRealFFTTables& t, float* data, float* work) { Sse::Forward(t, data, work); }
void Inverse(const ZRealFFTTables& t, float* data, float* work, float scale) { Sse::Inverse(t, data, work, scale); }

} // namespace

ZRealFFTForwardFn ZRealFFTForwardSse2() { return Forward; }
ZRealFFTInverseFn ZRealFFTInverseSse2() { return Inverse; }
