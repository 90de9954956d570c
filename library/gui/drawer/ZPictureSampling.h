// ZPictureSampling.h
//
// Shared steps of the picture blit kernels: single-precision positions held inside the
// source, nearest pixels with ties to even, and whole-pixel moves of a destination edge
// kept in 64 bits (a corner may be anywhere in the int32 range).
#pragma once

#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZBitmapSampler.h"

#include <cmath>
#include <cstdint>

namespace zpicture {

// A position held to 0..last (not a number counts as 0).
inline float Hold(float v, int32_t last) {
  if (!(v >= 0.0f)) return 0.0f;
  const float top = float(last);
  return v > top ? top : v;
}

// The nearest index of a held position, halves to the even neighbour.
inline int32_t Nearest(float v, int32_t last) {
  const int32_t i = zsampler::RoundEven(Hold(v, last));
  return i > last ? last : i;
}

// trunc toward zero as a 64-bit count (not a number gives 0; beyond +-2^62 is held there).
inline int64_t Trunc(float v) {
  if (!(v == v)) return 0;
  if (v > 4.6e18f) return int64_t(1) << 62;
  if (v < -4.6e18f) return -(int64_t(1) << 62);
  return int64_t(v);
}

inline float Step(float from, float to, int64_t extent) { return extent == 0 ? 0.0f : (to - from) / float(extent); }
inline float Inverse(float step) { return step == 0.0f || !(step == step) ? 0.0f : 1.0f / step; }

inline uint32_t Pixel(const ZBitmap& src, int32_t x, int32_t y) { return *src.PixelAt(x, y); }

} // namespace zpicture
