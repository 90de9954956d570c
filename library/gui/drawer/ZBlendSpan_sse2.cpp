// The SSE2 copies of the span blends: four pixels a step.
#include "library/gui/drawer/ZBlendSpan.h"

#include <emmintrin.h>

// Mixes one colour into a run of pixels, byte by byte, as (d x (255 - w) + s x w) >> 8 with w from
// 0 to 255; each pixel keeps its own alpha. Blocks of four go through SSE2 and the scalar copy
// does the rest, so both must give the same bytes.
void BlendSpanAlphaBlendSse2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  // Weight 0 has to leave here: the formula would still darken the pixels, as (200 x 255) >> 8 is
  // 199.
  if (w == 0 || count <= 0) return;
  int64_t i = 0;
  const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
  const __m128i rgb = _mm_set1_epi32(int32_t(color & 0x00FFFFFFu));
  // Full weight stores the colour outright, because the formula falls one short of it: (255 x 255)
  // >> 8 is 254.
  if (w == 255) {
    for (; i + 4 <= count; i += 4) {
      __m128i* p = reinterpret_cast<__m128i*>(pixels + i);
      const __m128i d = _mm_loadu_si128(p);
      _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(d, alphaMask), rgb));
    }
  } else {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi16(int16_t(w));
    const __m128i inverse = _mm_set1_epi16(int16_t(255 - w));
    // The colour's part w x s, the same in every lane.
    const __m128i source = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(int32_t(color)), zero), weight);
    for (; i + 4 <= count; i += 4) {
      __m128i* p = reinterpret_cast<__m128i*>(pixels + i);
      const __m128i d = _mm_loadu_si128(p);
      // The two products add up to at most 255 x 255 = 65025, which fits an unsigned 16-bit lane.
      // The shift must be the logical one, since sums above 32767 have the top bit set.
      const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse), source), 8);
      const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse), source), 8);
      const __m128i mixed = _mm_packus_epi16(lo, hi);
      // The alpha lanes were mixed along with the colours, so the mask puts the old alpha back.
      _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(d, alphaMask), _mm_andnot_si128(alphaMask, mixed)));
    }
  }
  // Zero to three pixels are left, starting at i.
  BlendSpanAlphaBlendScalar(pixels + i, count - i, color, w);
}

// Add and Subtract: saturating byte arithmetic with the same amount in every pixel (0 in
// the alpha byte, so alpha stays).
template <bool kAdd>
static void ShiftSse2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  if (count <= 0) return;
  const uint32_t addend = BlendSpanAddend(color, w);
  const __m128i k = _mm_set1_epi32(int32_t(addend));
  int64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(pixels + i);
    const __m128i d = _mm_loadu_si128(p);
    // Saturation works per byte, with no carry into the next channel: 250 + 10 gives 255 and 5 -
    // 10 gives 0.
    _mm_storeu_si128(p, kAdd ? _mm_adds_epu8(d, k) : _mm_subs_epu8(d, k));
  }
  // The scalar tails take the colour and weight, not the prepared addend.
  if (kAdd)
    BlendSpanAddScalar(pixels + i, count - i, color, w);
  else
    BlendSpanSubtractScalar(pixels + i, count - i, color, w);
}

void BlendSpanAddSse2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  ShiftSse2<true>(pixels, count, color, w);
}

void BlendSpanSubtractSse2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  ShiftSse2<false>(pixels, count, color, w);
}

// Samples: per-pixel weights in 16-bit lanes; the exact ends (w 0 keeps, 255 takes the
// sample) by compare masks.
void BlendSamplesAlphaBlendSse2(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga) {
  int64_t i = 0;
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
  for (; i + 4 <= count; i += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(pixels + i);
    const __m128i d = _mm_loadu_si128(p);
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
    // w = (ga x (a + 1)) >> 8 of each sample, spread over its four 16-bit lanes.
    const __m128i a = _mm_srli_epi32(s, 24);
    // The 16-bit multiply is enough: a + 1 is at most 256 and ga at most 255, so the product, at
    // most 65280, stays in the low half. Alpha 128 with ga 128 gives 129 x 128 = 16512, so w is
    // 64; alpha 255 with ga 255 gives exactly 255.
    const __m128i w32 = _mm_srli_epi32(_mm_mullo_epi16(_mm_add_epi32(a, _mm_set1_epi32(1)), _mm_set1_epi32(int32_t(ga))), 8);
    const __m128i w16 = _mm_or_si128(w32, _mm_slli_epi32(w32, 16));
    // Doubling each 32-bit weight fills four lanes per pixel: pixels 0 and 1 here, 2 and 3 in whi,
    // in step with the unpacked bytes below.
    const __m128i wlo = _mm_unpacklo_epi32(w16, w16);
    const __m128i whi = _mm_unpackhi_epi32(w16, w16);
    auto mix = [&](__m128i dv, __m128i sv, __m128i w) {
      const __m128i m = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dv, _mm_sub_epi16(full, w)), _mm_mullo_epi16(sv, w)), 8);
      // Without the masks, both ends would lose one: a byte of 200 would come out as 199 at weight
      // 0 or 255.
      const __m128i isFull = _mm_cmpeq_epi16(w, full);
      const __m128i isZero = _mm_cmpeq_epi16(w, zero);
      const __m128i picked = _mm_or_si128(_mm_and_si128(isFull, sv), _mm_andnot_si128(isFull, m));
      return _mm_or_si128(_mm_and_si128(isZero, dv), _mm_andnot_si128(isZero, picked));
    };
    const __m128i lo = mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), wlo);
    const __m128i hi = mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), whi);
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(d, alphaMask), _mm_andnot_si128(alphaMask, mixed)));
  }
  BlendSamplesAlphaBlendScalar(pixels + i, samples + i, count - i, ga);
}

// Add of samples: the amount (w x (s + 1)) >> 8 per channel in 16-bit lanes (0 in the alpha
// lane), then a saturating byte add.
void BlendSamplesAddSse2(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga) {
  int64_t i = 0;
  const __m128i zero = _mm_setzero_si128();
  const __m128i one16 = _mm_set1_epi16(1);
  // The highest lane is listed first, so the zeros fall on lanes 7 and 3, the alpha lanes of the
  // two pixels.
  const __m128i colorLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  for (; i + 4 <= count; i += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(pixels + i);
    const __m128i d = _mm_loadu_si128(p);
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
    const __m128i w32 =
        _mm_srli_epi32(_mm_mullo_epi16(_mm_add_epi32(_mm_srli_epi32(s, 24), _mm_set1_epi32(1)), _mm_set1_epi32(int32_t(ga))), 8);
    const __m128i w16 = _mm_or_si128(w32, _mm_slli_epi32(w32, 16));
    auto amount = [&](__m128i sv, __m128i w) {
      // With s 99 and w 128 this is (100 x 128) >> 8 = 50. Weight 0 adds nothing and s 255 at
      // weight 255 adds 255, so no compare masks are needed here.
      return _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(sv, one16), w), 8), colorLanes);
    };
    const __m128i lo = amount(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi32(w16, w16));
    const __m128i hi = amount(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi32(w16, w16));
    _mm_storeu_si128(p, _mm_adds_epu8(d, _mm_packus_epi16(lo, hi)));
  }
  BlendSamplesAddScalar(pixels + i, samples + i, count - i, ga);
}
