// The AVX2 copy of the packed spectrum products: four complex numbers per vector, the
// same products and sums as the reference (no fused multiply-add).
#include "library/platform/ZPackedSpectrum.h"
#include "library/platform/ZPackedSpectrumPairs.h"

#include <immintrin.h>

namespace {

// Four complex numbers per vector: (ar br - ai bi, ar bi + ai br).
struct Avx2 {
  static constexpr int32_t kFloats = 8;
  static __m256 Load(const float* p) { return _mm256_loadu_ps(p); }
  static void Store(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
  static __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
  static __m256 Product(__m256 a, __m256 b) {
    const __m256 re = _mm256_moveldup_ps(a);
    const __m256 im = _mm256_movehdup_ps(a);
    const __m256 swapped = _mm256_permute_ps(b, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm256_addsub_ps(_mm256_mul_ps(re, b), _mm256_mul_ps(im, swapped));
  }
};

} // namespace

void PackedSpectrumMultiplyAvx2(float* out, const float* a, const float* b, int32_t count) {
  zpacked_detail::Multiply<Avx2>(out, a, b, count);
}

void PackedSpectrumMultiplyAddAvx2(float* acc, const float* a, const float* b, int32_t count) {
  zpacked_detail::MultiplyAdd<Avx2>(acc, a, b, count);
}
