// The AVX2 copies of the span blends: eight pixels a step.
#include "library/gui/drawer/ZBlendSpan.h"

#include <immintrin.h>

void BlendSpanAlphaBlendAvx2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  // Weight 0 has to leave here: the mixing below would compute (255 x d) >> 8 and darken a channel
  // of 255 to 254.
  if (w == 0 || count <= 0) return;
  int64_t i = 0;
  const __m256i alphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
  // The alpha byte is cleared so that the OR below leaves the pixel's own alpha intact.
  const __m256i rgb = _mm256_set1_epi32(int32_t(color & 0x00FFFFFFu));
  // Full weight replaces the channels outright, since mixing would turn a colour channel of 255
  // into 254.
  if (w == 255) {
    for (; i + 8 <= count; i += 8) {
      __m256i* p = reinterpret_cast<__m256i*>(pixels + i);
      const __m256i d = _mm256_loadu_si256(p);
      _mm256_storeu_si256(p, _mm256_or_si256(_mm256_and_si256(d, alphaMask), rgb));
    }
  } else {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weight = _mm256_set1_epi16(int16_t(w));
    const __m256i inverse = _mm256_set1_epi16(int16_t(255 - w));
    // Every pixel takes the same colour, so one product serves both the low and the high halves in
    // the loop. Each 16-bit sum with it is at most 255 x 255 = 65025, which fits unsigned only;
    // the shift must therefore be the logical one.
    const __m256i source = _mm256_mullo_epi16(_mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(color)), zero), weight);
    for (; i + 8 <= count; i += 8) {
      __m256i* p = reinterpret_cast<__m256i*>(pixels + i);
      const __m256i d = _mm256_loadu_si256(p);
      const __m256i lo =
          _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inverse), source), 8);
      const __m256i hi =
          _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inverse), source), 8);
      // Unpack and pack both work within 128-bit lanes, so the pixel order survives.
      const __m256i mixed = _mm256_packus_epi16(lo, hi);
      _mm256_storeu_si256(p, _mm256_or_si256(_mm256_and_si256(d, alphaMask), _mm256_andnot_si256(alphaMask, mixed)));
    }
  }
  // Finishes the last 0 to 7 pixels; i is already past the ones written, so none is blended twice.
  BlendSpanAlphaBlendScalar(pixels + i, count - i, color, w);
}

// Add and Subtract: saturating byte arithmetic with the same amount in every pixel (0 in
// the alpha byte, so alpha stays).
template <bool kAdd>
static void ShiftAvx2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  if (count <= 0) return;
  // Each amount is at most (255 x 256) >> 8 = 255 for w up to 255 and so stays within its byte.
  // Colour 0x00102030 at w = 128 gives 0x00081018. Weight 0 gives 0 everywhere and needs no
  // special case.
  const uint32_t addend = BlendSpanAddend(color, w);
  const __m256i k = _mm256_set1_epi32(int32_t(addend));
  int64_t i = 0;
  auto step = [&](int64_t at) {
    __m256i* p = reinterpret_cast<__m256i*>(pixels + at);
    const __m256i d = _mm256_loadu_si256(p);
    // Saturation does the clamping of the scalar form: sums stop at 255 and differences at 0, with
    // no carry into the next channel.
    _mm256_storeu_si256(p, kAdd ? _mm256_adds_epu8(d, k) : _mm256_subs_epu8(d, k));
  };
  // Four steps a round for long runs; the next loop takes up to three more steps, and the scalar
  // form the last 0 to 7 pixels.
  for (; i + 32 <= count; i += 32) {
    step(i);
    step(i + 8);
    step(i + 16);
    step(i + 24);
  }
  for (; i + 8 <= count; i += 8) step(i);
  if (kAdd)
    BlendSpanAddScalar(pixels + i, count - i, color, w);
  else
    BlendSpanSubtractScalar(pixels + i, count - i, color, w);
}

void BlendSpanAddAvx2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  ShiftAvx2<true>(pixels, count, color, w);
}

void BlendSpanSubtractAvx2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  ShiftAvx2<false>(pixels, count, color, w);
}

// Samples: per-pixel weights in 16-bit lanes; the exact ends (w 0 keeps, 255 takes the
// sample) by compare masks.
void BlendSamplesAlphaBlendAvx2(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga) {
  int64_t i = 0;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i alphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
  const __m256i g = _mm256_set1_epi32(int32_t(ga));
  const __m256i one = _mm256_set1_epi32(1);
  for (; i + 8 <= count; i += 8) {
    __m256i* p = reinterpret_cast<__m256i*>(pixels + i);
    const __m256i d = _mm256_loadu_si256(p);
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + i));
    // With ga in 0..255 the product is at most 256 x 255 = 65280, so a 16-bit multiply is enough
    // and the upper half of each pixel stays 0. Alpha 127 with ga = 255 gives 32640 >> 8 = 127.
    const __m256i w32 = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_add_epi32(_mm256_srli_epi32(s, 24), one), g), 8);
    const __m256i w16 = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
    // After the copy into both halves, doubling each 32-bit element puts the weight in all four
    // channel lanes. It uses the same in-lane order as the byte unpacking of d and s, so every
    // weight meets its own pixel.
    const __m256i wlo = _mm256_unpacklo_epi32(w16, w16);
    const __m256i whi = _mm256_unpackhi_epi32(w16, w16);
    auto mix = [&](__m256i dv, __m256i sv, __m256i w) {
      const __m256i m = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(dv, _mm256_sub_epi16(full, w)), _mm256_mullo_epi16(sv, w)), 8);
      // The masks fill whole 16-bit lanes, so the byte-wise blends never split a channel. They
      // stand in for the scalar branches at 255 and 0, because one step can hold both weights.
      const __m256i isFull = _mm256_cmpeq_epi16(w, full);
      const __m256i isZero = _mm256_cmpeq_epi16(w, zero);
      const __m256i picked = _mm256_blendv_epi8(m, sv, isFull);
      return _mm256_blendv_epi8(picked, dv, isZero);
    };
    const __m256i lo = mix(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero), wlo);
    const __m256i hi = mix(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero), whi);
    const __m256i mixed = _mm256_packus_epi16(lo, hi);
    // The top bit of each alpha byte in the mask selects d there, which keeps the pixel's alpha.
    _mm256_storeu_si256(p, _mm256_blendv_epi8(mixed, d, alphaMask));
  }
  BlendSamplesAlphaBlendScalar(pixels + i, samples + i, count - i, ga);
}

// Add of samples: the amount (w x (s + 1)) >> 8 per channel in 16-bit lanes (0 in the alpha
// lane), then a saturating byte add.
void BlendSamplesAddAvx2(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga) {
  int64_t i = 0;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one16 = _mm256_set1_epi16(1);
  // The arguments run from the highest lane down, so each leading 0 falls on a pixel's alpha lane.
  // Without it the sample's alpha would be added to the pixel's.
  const __m256i colorLanes = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
  const __m256i g = _mm256_set1_epi32(int32_t(ga));
  const __m256i one = _mm256_set1_epi32(1);
  for (; i + 8 <= count; i += 8) {
    __m256i* p = reinterpret_cast<__m256i*>(pixels + i);
    const __m256i d = _mm256_loadu_si256(p);
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + i));
    const __m256i w32 = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_add_epi32(_mm256_srli_epi32(s, 24), one), g), 8);
    const __m256i w16 = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
    auto amount = [&](__m256i sv, __m256i w) {
      // (s + 1) x w is at most 65280 and fits the lane, and the shifted amount is at most 255, so
      // packing loses nothing. Weight 0 gives amount 0 by itself, so no compare masks are needed
      // here.
      return _mm256_and_si256(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_add_epi16(sv, one16), w), 8), colorLanes);
    };
    const __m256i lo = amount(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi32(w16, w16));
    const __m256i hi = amount(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi32(w16, w16));
    _mm256_storeu_si256(p, _mm256_adds_epu8(d, _mm256_packus_epi16(lo, hi)));
  }
  // Both runs advance by the same i, so the remaining samples still pair with their pixels.
  BlendSamplesAddScalar(pixels + i, samples + i, count - i, ga);
}
