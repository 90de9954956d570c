// The SSE2 copy of the bilinear row: two samples a step, bytes widened to 16-bit lanes,
// the exact ends of each weight (0 keeps the first pixel, 255 takes the second) by masks.
#include "library/gui/drawer/ZBilinearRow.h"

#include <emmintrin.h>

namespace {

// (b x w + a x (255 - w)) >> 8 per lane, a where w = 0, b where w = 255.
inline __m128i Mix(__m128i a, __m128i b, __m128i w) {
  const __m128i full = _mm_set1_epi16(255);
  const __m128i m =
      _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(b, w), _mm_mullo_epi16(a, _mm_sub_epi16(full, w))), 8);
  const __m128i isFull = _mm_cmpeq_epi16(w, full);
  const __m128i isZero = _mm_cmpeq_epi16(w, _mm_setzero_si128());
  const __m128i picked = _mm_or_si128(_mm_and_si128(isFull, b), _mm_andnot_si128(isFull, m));
  return _mm_or_si128(_mm_and_si128(isZero, a), _mm_andnot_si128(isZero, picked));
}

// The two pixels columns[i] and columns[i] + 1 of samples i and j: the left ones as
// 16-bit lanes (sample i low, j high) and the right ones.
inline void Pairs(const uint32_t* row, int32_t ci, int32_t cj, __m128i& left, __m128i& right) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i pi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + ci));
  const __m128i pj = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + cj));
  const __m128i both = _mm_unpacklo_epi32(pi, pj);  // i.L, j.L, i.R, j.R
  left = _mm_unpacklo_epi8(both, zero);
  right = _mm_unpackhi_epi8(both, zero);
}

} // namespace

void SampleBilinearRowSse2(const uint32_t* row0, const uint32_t* row1, const int32_t* columns,
                           const uint8_t* weights, uint32_t wy, uint32_t* samples, int32_t count) {
  const __m128i vy = _mm_set1_epi16(int16_t(wy));
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128i w = _mm_unpacklo_epi64(_mm_set1_epi16(int16_t(weights[i])), _mm_set1_epi16(int16_t(weights[i + 1])));
    __m128i l0, r0, l1, r1;
    Pairs(row0, columns[i], columns[i + 1], l0, r0);
    const __m128i top = Mix(l0, r0, w);
    __m128i mixed = top;
    if (wy != 0) {
      Pairs(row1, columns[i], columns[i + 1], l1, r1);
      mixed = Mix(top, Mix(l1, r1, w), vy);
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(samples + i), _mm_packus_epi16(mixed, mixed));
  }
  SampleBilinearRowScalar(row0, row1, columns + i, weights + i, wy, samples + i, count - i);
}
