// ZBitmapSampler.h
//
// The bilinear sampler of the bitmaps, inline for the blit kernels' loops (ZBitmap::
// GetPixelBilinear is the same function). The four bytes of two pixels are mixed two at a
// time in 16-bit lanes of one word, each exactly (b x w + a x (255 - w)) >> 8.
//
//   uint32_t argb = ZSampleBilinear(picture, 10.25f, 3.0f);
#pragma once

#include "library/gui/graphics/ZBitmap.h"

#include <emmintrin.h>

#include <cstdint>

namespace zsampler {

// round(v) to nearest, halves to even (the processor's default rounding).
inline int32_t RoundEven(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }

// Selects rather than early exits: the weights of a scaled row vary from pixel to pixel.
inline uint32_t MixPixels(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 255 - w;
  const uint32_t even = (((b & 0x00FF00FFu) * w + (a & 0x00FF00FFu) * v) >> 8) & 0x00FF00FFu;
  const uint32_t odd = ((((b >> 8) & 0x00FF00FFu) * w + ((a >> 8) & 0x00FF00FFu) * v) >> 8) & 0x00FF00FFu;
  const uint32_t mixed = even | odd << 8;
  return w == 255 ? b : w == 0 ? a : mixed;
}

} // namespace zsampler

// The bilinear sample at (x, y) of a 32-bit bitmap with pixels; a position outside
// [0, Width - 1] x [0, Height - 1] (or not a number) is held at the edge.
inline uint32_t ZSampleBilinear(const ZBitmap& b, float x, float y) {
  if (!(x >= 0.0f)) x = 0.0f;
  if (x > float(b.Width - 1)) x = float(b.Width - 1);
  if (!(y >= 0.0f)) y = 0.0f;
  if (y > float(b.Height - 1)) y = float(b.Height - 1);
  int32_t x0 = int32_t(x);
  int32_t y0 = int32_t(y);
  if (b.Width >= 2 && x0 >= b.Width - 1) x0 = b.Width - 2;
  if (b.Height >= 2 && y0 >= b.Height - 1) y0 = b.Height - 2;
  const uint32_t wx = uint32_t(zsampler::RoundEven(255.0f * (x - float(x0)))) & 255u;
  const uint32_t wy = uint32_t(zsampler::RoundEven(255.0f * (y - float(y0)))) & 255u;
  const uint32_t* row = b.Pixels + (int64_t(y0) * b.Width + x0);
  const uint32_t top = b.Width < 2 ? row[0] : zsampler::MixPixels(row[0], row[1], wx);
  if (b.Height < 2) return zsampler::MixPixels(top, row[0], wy);
  const uint32_t* next = row + b.Width;
  const uint32_t bottom = b.Width < 2 ? next[0] : zsampler::MixPixels(next[0], next[1], wx);
  return zsampler::MixPixels(top, bottom, wy);
}
