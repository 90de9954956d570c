// ZPolygonEdge.h
//
// One edge of a closed contour for the scanline polygon fill: where it crosses the row
// being filled (x, 16.16 fixed point), its upper end (x0, y0), its lower end (x1, y1) with
// y0 <= y1, and dir: +1 when the contour runs downwards along it, -1 upwards.
//
//   ZPolygonEdgeList fill;
//   ZPolygonEdge::AddStep(fill, 0, 0, 10, 0);   // horizontal: dropped
//   ZPolygonEdge::AddStep(fill, 10, 0, 0, 10);
//
// Plain records; the lists allocate as they grow (std::bad_alloc).
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

struct ZPolygonEdge;
using ZPolygonEdgeList = ZInlineArray<ZPolygonEdge, 0, ZArrayHeap::kAligned>;

struct ZPolygonEdge {
  int32_t x = 0;
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t dir = 1;

  // The edge of the contour step (xa, ya) -> (xb, yb), appended unless horizontal. x must
  // lie within -32768..32767 (16.16 crossings); y may take the whole int32 range.
  static void AddStep(ZPolygonEdgeList& fill, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
};

// Stable sort of an edge array by y0, then x, x1, x0.
void SortEdgesByTop(ZPolygonEdge* edges, int32_t count);
