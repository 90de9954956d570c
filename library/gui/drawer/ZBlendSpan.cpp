/*
 * Provides the one-pixel-at-a-time span blends, the pointers that select a copy by processor, and
 * ordinary functions that forward to the selected copy. The scalar loops call the operators' own
 * Blend, so they set the result which the vector copies have to match bit for bit. The AVX2 copies
 * also hand them the pixels left after the last full step.
 */
#include "library/gui/drawer/ZBlendSpan.h"

#include "library/gui/drawer/ZBlendOp.h"

// A count of 0 or less writes nothing, so a vector copy may pass its remainder without testing it.
void BlendSpanAlphaBlendScalar(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  for (int64_t i = 0; i < count; ++i) ZBlendOpAlphaBlend::Blend(pixels + i, color, w);
}

void BlendSpanAddScalar(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  for (int64_t i = 0; i < count; ++i) ZBlendOpAdd::Blend(pixels + i, color, w);
}

void BlendSpanSubtractScalar(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  for (int64_t i = 0; i < count; ++i) ZBlendOpSubtract::Blend(pixels + i, color, w);
}

void BlendSamplesAlphaBlendScalar(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga) {
  // Each sample gets its own weight. The + 1 lets an opaque sample keep ga unchanged, (ga x 256)
  // >> 8; ga = 255 with sample alpha 127 gives 127.
  for (int64_t i = 0; i < count; ++i) ZBlendOpAlphaBlend::Blend(pixels + i, samples[i], (ga * ((samples[i] >> 24) + 1)) >> 8);
}

void BlendSamplesAddScalar(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga) {
  for (int64_t i = 0; i < count; ++i) ZBlendOpAdd::Blend(pixels + i, samples[i], (ga * ((samples[i] >> 24) + 1)) >> 8);
}

// AVX-512 machines take the AVX2 copies.
SORVELIN_KERNEL_POINTER(ZBlendSamplesFn, BlendSamplesAdd, BlendSamplesAddSse2, BlendSamplesAddAvx2, BlendSamplesAddAvx2);
SORVELIN_KERNEL_POINTER(ZBlendSamplesFn, BlendSamplesAlphaBlend, BlendSamplesAlphaBlendSse2, BlendSamplesAlphaBlendAvx2,
                        BlendSamplesAlphaBlendAvx2);
SORVELIN_KERNEL_POINTER(ZBlendSpanFn, BlendSpanAdd, BlendSpanAddSse2, BlendSpanAddAvx2, BlendSpanAddAvx2);
SORVELIN_KERNEL_POINTER(ZBlendSpanFn, BlendSpanSubtract, BlendSpanSubtractSse2, BlendSpanSubtractAvx2,
                        BlendSpanSubtractAvx2);
SORVELIN_KERNEL_POINTER(ZBlendSpanFn, BlendSpanAlphaBlend, BlendSpanAlphaBlendSse2, BlendSpanAlphaBlendAvx2,
                        BlendSpanAlphaBlendAvx2);

void BlendSpanAlphaBlendDispatched(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  // Reaches the pointer through the header's inline wrapper; the functions below call theirs
  // directly.
  BlendSpanAlphaBlend(pixels, count, color, w);
}

void BlendSpanAddDispatched(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  g_BlendSpanAdd(pixels, count, color, w);
}

void BlendSpanSubtractDispatched(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  g_BlendSpanSubtract(pixels, count, color, w);
}

void BlendSamplesAlphaBlendDispatched(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga) {
  g_BlendSamplesAlphaBlend(pixels, samples, count, ga);
}

void BlendSamplesAddDispatched(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga) {
  g_BlendSamplesAdd(pixels, samples, count, ga);
}
