/*
 * Overwrites target pixels with one colour whose alpha comes from a mask, without blending. The
 * rectangle is first cut to what both the clip and the mask cover; then one row writer serves
 * whole rows or, when the mask has spans, the part of each span inside that rectangle.
 */
#include "library/gui/drawer/ZAlphaMaskCopy.h"

#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"

#include <algorithm>

void AlphaMaskCopy(ZBitmap& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZAlphaMask& mask,
                   int32_t mx, int32_t my, ZColor color, bool invert) {
  if (!target.Pixels || !mask.Mask) return;
  // Cut to the clip rectangle and to the mask's extent (in target coordinates).
  const int64_t dx = int64_t(mx) - x1, dy = int64_t(my) - y1;
  // Target x plus dx is the mask column, so -dx is where column 0 lands. All edges are inclusive,
  // and 64 bits keep the differences from overflowing.
  int64_t left = std::max<int64_t>({x1, target.ClipRect.left, -dx});
  int64_t top = std::max<int64_t>({y1, target.ClipRect.top, -dy});
  int64_t right = std::min<int64_t>({x2, target.ClipRect.right, int64_t(mask.Width) - 1 - dx});
  int64_t bottom = std::min<int64_t>({y2, target.ClipRect.bottom, int64_t(mask.Height) - 1 - dy});
  if (left > right || top > bottom) return;
  const uint32_t rgb = color.GetValue() & 0x00FFFFFFu;
  // Adding 1 makes full alpha exact: 256 x m >> 8 is m.
  const uint32_t a = uint32_t(color.alpha) + 1;
  auto write = [&](int64_t y, int64_t from, int64_t to) {
    const uint8_t* m = mask.MaskAt(int32_t(from + dx), int32_t(y + dy));
    uint32_t* p = target.PixelAt(int32_t(from), int32_t(y));
    for (int64_t x = from; x <= to; ++x) {
      const uint32_t coverage = invert ? 255u - *m++ : *m++;
      *p++ = rgb | ((a * coverage) >> 8) << 24;
    }
  };
  if (!mask.Spans) {
    for (int64_t y = top; y <= bottom; ++y) write(y, left, right);
  } else {
    // Pixels outside the runs keep their old value, with invert too.
    for (const ZMaskSpan& s : *mask.Spans) {
      const int64_t y = s.Row - dy;
      if (y < top || y > bottom) continue;
      const int64_t from = std::max<int64_t>(left, s.FirstX - dx), to = std::min<int64_t>(right, s.LastX - dx);
      if (from <= to) write(y, from, to);
    }
  }
  target.SetChanged();
}
