/*
 * Derives contrasting and slightly shifted colours by scaling red, green and blue with one common
 * factor, which keeps their proportions apart from rounding down.
 */
#include "library/gui/text/ZRichTextColors.h"

#include <algorithm>

namespace {

int32_t Largest(ZColor c) { return std::max({int32_t(c.red), int32_t(c.green), int32_t(c.blue)}); }

ZColor Scaled(ZColor c, int32_t numerator, int32_t denominator) {
  return ZColor(uint8_t(c.red * numerator / denominator), uint8_t(c.green * numerator / denominator),
                uint8_t(c.blue * numerator / denominator), c.alpha);
}

} // namespace

ZColor ZRichTextColors::Contrast(ZColor c) {
  const int32_t m = Largest(c);
  const int32_t t = m < 128 ? 255 : 0;
  // Black has no largest component to divide by, so it is answered before Scaled.
  if (m == 0) return ZColor(uint8_t(t), uint8_t(t), uint8_t(t), c.alpha);
  return Scaled(c, t, m);
}

// The largest component moves by 16: (200, 100, 0) becomes (184, 92, 0).
ZColor ZRichTextColors::Brightness(ZColor c) {
  const int32_t m = Largest(c);
  if (m == 0) return ZColor(16, 16, 16, c.alpha);
  return Scaled(c, m >= 128 ? m - 16 : m + 16, m);
}
