// ZRichTextColors.h
//
// The colour transforms of rich-text painting, all keeping the alpha byte:
//   InvertRGB:  red, green and blue bits inverted.
//   Contrast:   with m the largest of red, green and blue, a dark colour (m < 128) becomes the
//               brightest colour of its hue (each component x 255 / m), a light one black
//               (m = 0 gives white).
//   Brightness: the soft variant of gradients: each component x (m - 16) / m when m >= 128,
//               x (m + 16) / m when 0 < m < 128; black gives grey 16.
//
//   ZRichTextColors::Contrast(ZColor(40, 20, 0));   // (255, 127, 0)
#pragma once

#include "library/core/string/ZColor.h"

class ZRichTextColors {
public:
  static ZColor InvertRGB(ZColor c) { return ZColor::FromValue(c.GetValue() ^ 0x00FFFFFFu); }
  static ZColor Contrast(ZColor c);
  static ZColor Brightness(ZColor c);
};
