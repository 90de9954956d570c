// ZIntensityMap.h
//
// An 8-bit intensity map (one byte a pixel, rows of Width bytes, a clip rectangle) into
// which the graph editors add anti-aliased lines: each step of a line adds its weight to
// the four pixels around it, saturating at 255, so crossing lines brighten and never wrap.
//
//   std::vector<uint8_t> bytes(w * h);
//   ZIntensityMap map{w, ZRect(0, 0, w - 1, h - 1), bytes.data()};
//   map.AddLine(0.5, 0.5, 40.2, 12.7, 200);
//
// The map does not own its bytes. No allocation; any thread that owns the bytes.
#pragma once

#include "library/gui/graphics/ZRect.h"

#include <cstdint>

struct ZIntensityMap {
  int32_t Width = 0;
  ZRect Clip;
  uint8_t* Bytes = nullptr;

  // Adds the segment with intensity v; a segment outside the clip rectangle changes
  // nothing.
  void AddLine(double x1, double y1, double x2, double y2, uint8_t v);
};
