// The AVX2 copy of the packed spectrum products: four complex numbers per vector, the
// same products and sums as the reference (no fused multiply-add).
#include "library/platform/ZPackedSpectrum.h"
#include "library/platform/ZPackedSpectrumPairs.h"

#include <immintrin.h>

namespace {

// (ar br - ai bi, ar bi + ai br) for four pairs.
inline __m256 Product(__m256 a, __m256 b) {
  const __m256 re = _mm256_moveldup_ps(a);
  const __m256 im = _mm256_movehdup_ps(a);
  const __m256 swapped = _mm256_permute_ps(b, _MM_SHUFFLE(2, 3, 0, 1));
  return _mm256_addsub_ps(_mm256_mul_ps(re, b), _mm256_mul_ps(im, swapped));
}

} // namespace

void PackedSpectrumMultiplyAvx2(float* out, const float* a, const float* b, int32_t count) {
  if (count < 2 || count % 2 != 0) return;
  const float dc = a[0] * b[0], nyquist = a[1] * b[1];
  int32_t k = 2;
  for (; k + 8 <= count; k += 8) _mm256_storeu_ps(out + k, Product(_mm256_loadu_ps(a + k), _mm256_loadu_ps(b + k)));
  zpacked_detail::MultiplyPairs(out, a, b, k, count);
  out[0] = dc;
  out[1] = nyquist;
}

void PackedSpectrumMultiplyAddAvx2(float* acc, const float* a, const float* b, int32_t count) {
  if (count < 2 || count % 2 != 0) return;
  const float dc = acc[0] + a[0] * b[0], nyquist = acc[1] + a[1] * b[1];
  int32_t k = 2;
  for (; k + 8 <= count; k += 8) {
    const __m256 p = Product(_mm256_loadu_ps(a + k), _mm256_loadu_ps(b + k));
    _mm256_storeu_ps(acc + k, _mm256_add_ps(_mm256_loadu_ps(acc + k), p));
  }
  zpacked_detail::MultiplyAddPairs(acc, a, b, k, count);
  acc[0] = dc;
  acc[1] = nyquist;
}
