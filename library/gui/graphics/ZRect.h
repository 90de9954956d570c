// ZRect.h
//
// A pixel rectangle of the GUI: left, top, right, bottom, all four inclusive, so it covers
// right - left + 1 columns and bottom - top + 1 rows. right < left or bottom < top is
// empty; the empty clip rectangle of an image is (0, 0, -1, -1).
//
//   ZRect r(2, 3, 5, 3);      // 4 x 1 pixels
//   r.IsEmpty();              // false
//   r.Width();                // 4
#pragma once

#include <cstdint>

struct ZRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;

  constexpr ZRect() = default;
  constexpr ZRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

  constexpr bool IsEmpty() const { return right < left || bottom < top; }
  // Pixel counts, widened so INT32_MIN..INT32_MAX corners cannot overflow; 0 when empty.
  constexpr int64_t Width() const { return right < left ? 0 : int64_t(right) - left + 1; }
  constexpr int64_t Height() const { return bottom < top ? 0 : int64_t(bottom) - top + 1; }
  constexpr bool Contains(int32_t x, int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  // The corners swapped into order (left <= right, top <= bottom).
  constexpr ZRect Ordered() const {
    return ZRect(left < right ? left : right, top < bottom ? top : bottom, left < right ? right : left,
                 top < bottom ? bottom : top);
  }
  // The intersection (may be empty).
  constexpr ZRect Intersected(const ZRect& o) const {
    return ZRect(left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
                 bottom < o.bottom ? bottom : o.bottom);
  }

  constexpr bool operator==(const ZRect&) const = default;
};
