// ZPen.h
//
// What every line operation of the drawer takes: colour, width in pixels and blend
// operation. The bitmap drawer draws every line one pixel wide and never reads Width.
#pragma once

#include "library/core/string/ZColor.h"

#include <cstdint>

struct ZPen {
  ZColor Color;
  int32_t Width = 1;
  int32_t BlendOp = 1;

  constexpr ZPen() = default;
  constexpr ZPen(ZColor color, int32_t width = 1, int32_t blendOp = 1) : Color(color), Width(width), BlendOp(blendOp) {}
};
