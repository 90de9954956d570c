// ZGraphPixels.h
//
// Small pixel helpers the graph editor and its items paint with: a colour with another
// alpha, and a value in pixels held to the range int32 drawing takes.
//
//   drawer.FillRectangle(l, t, r, b, ZGraphPixels::WithAlpha(c, 100), 1);
//   const int32_t x = ZGraphPixels::Whole(mapping.ToPixelX(v));
//
// Plain functions.
#pragma once

#include "library/core/string/ZColor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ZGraphPixels {

// The colour with the alpha (limited to 255).
inline ZColor WithAlpha(ZColor c, uint32_t alpha) {
  c.alpha = uint8_t(std::min<uint32_t>(alpha, 255));
  return c;
}

// Truncated toward zero and held to +-1e9 (NaN as 0), so extreme zooms never overflow.
inline int32_t Whole(double pixel) {
  if (std::isnan(pixel)) return 0;
  return int32_t(std::clamp(pixel, -1e9, 1e9));
}

// Rounded to the nearest integer, halves up, then as Whole.
inline int32_t Nearest(double pixel) { return Whole(std::floor(pixel + 0.5)); }

} // namespace ZGraphPixels
