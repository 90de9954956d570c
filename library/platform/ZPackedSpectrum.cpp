#include "library/platform/ZPackedSpectrum.h"

#include "library/platform/ZPackedSpectrumPairs.h"
#include "library/platform/ZProcessorFeatures.h"

#include <emmintrin.h>

namespace {

using zpacked_detail::MultiplyAddPairs;
using zpacked_detail::MultiplyPairs;
using Fn = void (*)(float*, const float*, const float*, int32_t);

struct Copies {
  Fn multiply;
  Fn multiplyAdd;
};

Copies Choose() {
  if (DispatchLevel() >= kInstructionSetAvx2) return {PackedSpectrumMultiplyAvx2, PackedSpectrumMultiplyAddAvx2};
  return {PackedSpectrumMultiplySse2, PackedSpectrumMultiplyAddSse2};
}

const Copies& Chosen() {
  static const Copies copies = Choose();
  return copies;
}

// Two complex numbers per vector: (ar br, ar bi) + (-ai bi, ai br).
struct Sse2 {
  static constexpr int32_t kFloats = 4;
  static __m128 Load(const float* p) { return _mm_loadu_ps(p); }
  static void Store(float* p, __m128 v) { _mm_storeu_ps(p, v); }
  static __m128 Add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
  static __m128 Product(__m128 a, __m128 b) {
    const __m128 re = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 im = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 1, 1));
    const __m128 swapped = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128 negateEven = _mm_castsi128_ps(_mm_set_epi32(0, int32_t(0x80000000u), 0, int32_t(0x80000000u)));
    return _mm_add_ps(_mm_mul_ps(re, b), _mm_xor_ps(_mm_mul_ps(im, swapped), negateEven));
  }
};

} // namespace

void zpacked_detail::MultiplyPairs(float* out, const float* a, const float* b, int32_t k, int32_t count) {
  for (; k < count; k += 2) {
    const float ar = a[k], ai = a[k + 1], br = b[k], bi = b[k + 1];
    const float rr = ar * br, ii = ai * bi, ri = ar * bi, ir = ai * br;
    out[k] = rr + -ii;
    out[k + 1] = ri + ir;
  }
}

void zpacked_detail::MultiplyAddPairs(float* acc, const float* a, const float* b, int32_t k, int32_t count) {
  for (; k < count; k += 2) {
    const float ar = a[k], ai = a[k + 1], br = b[k], bi = b[k + 1];
    const float rr = ar * br, ii = ai * bi, ri = ar * bi, ir = ai * br;
    acc[k] = acc[k] + (rr + -ii);
    acc[k + 1] = acc[k + 1] + (ri + ir);
  }
}

void PackedSpectrumMultiply(float* out, const float* a, const float* b, int32_t count) {
  Chosen().multiply(out, a, b, count);
}

void PackedSpectrumMultiplyAdd(float* acc, const float* a, const float* b, int32_t count) {
  Chosen().multiplyAdd(acc, a, b, count);
}

void PackedSpectrumMultiplyScalar(float* out, const float* a, const float* b, int32_t count) {
  if (count < 2 || count % 2 != 0) return;
  out[0] = a[0] * b[0];
  out[1] = a[1] * b[1];
  MultiplyPairs(out, a, b, 2, count);
}

void PackedSpectrumMultiplyAddScalar(float* acc, const float* a, const float* b, int32_t count) {
  if (count < 2 || count % 2 != 0) return;
  acc[0] = acc[0] + a[0] * b[0];
  acc[1] = acc[1] + a[1] * b[1];
  MultiplyAddPairs(acc, a, b, 2, count);
}

void PackedSpectrumMultiplySse2(float* out, const float* a, const float* b, int32_t count) {
  zpacked_detail::Multiply<Sse2>(out, a, b, count);
}

void PackedSpectrumMultiplyAddSse2(float* acc, const float* a, const float* b, int32_t count) {
  zpacked_detail::MultiplyAdd<Sse2>(acc, a, b, count);
}
