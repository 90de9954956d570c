// ZBlendSpan.h
//
// Blends of one colour over a run of pixels. AlphaBlend at one weight, the inner loop of the solid
// fills: each pixel's blue, green and red become the colour's at w = 255, stay at w = 0,
// else ((255 - w) d + w s) >> 8; alpha is kept. Exactly ZBlendOpAlphaBlend::Blend per
// pixel, in SSE2 and AVX2 copies chosen by processor (library/kernels/ZKernelResolver.h).
//
//   BlendSpanAlphaBlend(row + left, width, 0x80336699u, 128);
//
// No allocation; any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

#include <cstdint>

using ZBlendSpanFn = void (*)(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);

extern ZKernelPointer<ZBlendSpanFn> g_BlendSpanAlphaBlend;

inline void BlendSpanAlphaBlend(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w) {
  g_BlendSpanAlphaBlend(pixels, count, color, w);
}

void BlendSpanAlphaBlendScalar(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);

// Add and Subtract at one weight: each channel plus (or minus) (w x (s + 1)) >> 8, held to
// 0..255, alpha kept: exactly ZBlendOpAdd::Blend and ZBlendOpSubtract::Blend.
extern ZKernelPointer<ZBlendSpanFn> g_BlendSpanAdd;
extern ZKernelPointer<ZBlendSpanFn> g_BlendSpanSubtract;
void BlendSpanAddScalar(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);
void BlendSpanAddSse2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);
void BlendSpanAddAvx2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);
void BlendSpanSubtractScalar(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);
void BlendSpanSubtractSse2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);
void BlendSpanSubtractAvx2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);

// AlphaBlend of a run of samples (0xAARRGGBB each) at a blit alpha ga: each pixel takes its
// sample with the weight (ga x (sample alpha + 1)) >> 8, exactly ZBlendOpAlphaBlend's
// ApplySource per pixel. The runs may not overlap.
using ZBlendSamplesFn = void (*)(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga);
extern ZKernelPointer<ZBlendSamplesFn> g_BlendSamplesAlphaBlend;
void BlendSamplesAlphaBlendScalar(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga);
void BlendSamplesAlphaBlendSse2(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga);
void BlendSamplesAlphaBlendAvx2(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga);

// Add of a run of samples at a blit alpha: each channel plus (w x (s + 1)) >> 8 with the
// sample's own weight, held to 255, alpha kept; exactly ZBlendOpAdd's ApplySource.
extern ZKernelPointer<ZBlendSamplesFn> g_BlendSamplesAdd;
void BlendSamplesAddScalar(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga);
void BlendSamplesAddSse2(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga);
void BlendSamplesAddAvx2(uint32_t* pixels, const uint32_t* samples, int64_t count, uint32_t ga);

// The per-channel amount Add and Subtract move a pixel by: bytes blue, green, red, 0.
inline uint32_t BlendSpanAddend(uint32_t color, uint32_t w) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= ((w * (((color >> shift) & 255) + 1)) >> 8) << shift;
  return out;
}
void BlendSpanAlphaBlendSse2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);
void BlendSpanAlphaBlendAvx2(uint32_t* pixels, int64_t count, uint32_t color, uint32_t w);
