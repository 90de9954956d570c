// ZAlphaMaskCopy.h
//
// The Copy kernel of the mask blit: every target pixel under the mask becomes the colour
// with alpha ((colour alpha + 1) x m) >> 8, m being the mask byte or, inverted, 255 minus
// it. With the mask's span list only the listed runs are written.
//
//   AlphaMaskCopy(bitmap, 0, 0, 15, 15, glyph, 0, 0, ZColor(255, 255, 255), false);
//
// No allocation; any thread that owns the bitmap.
#pragma once

#include "library/core/string/ZColor.h"

#include <cstdint>

class ZAlphaMask;
class ZBitmap;

// The mask pixel (mx, my) lands on (x1, y1); the rectangle is cut to the target's clip
// rectangle and to the mask.
void AlphaMaskCopy(ZBitmap& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZAlphaMask& mask,
                   int32_t mx, int32_t my, ZColor color, bool invert);
