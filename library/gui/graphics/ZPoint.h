// ZPoint.h
//
// A pixel position of the GUI: two int32, x then y.
#pragma once

#include <cstdint>

struct ZPoint {
  int32_t x = 0;
  int32_t y = 0;

  constexpr ZPoint() = default;
  constexpr ZPoint(int32_t px, int32_t py) : x(px), y(py) {}
  constexpr bool operator==(const ZPoint&) const = default;
};
