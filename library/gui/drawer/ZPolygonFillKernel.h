// ZPolygonFillKernel.h
//
// The scanline polygon fill's template body (ZBitmap::FillPolygonT), shared by its
// instantiation file and by tests that run it with a recording operator.
#pragma once

#include "library/gui/drawer/ZShapeVisits.h"
#include "library/gui/graphics/ZBitmap.h"

#include <algorithm>

namespace zpolygon {

// The edges crossing the current row; 64 fit without the heap.
using ActiveEdges = ZInlineArray<ZPolygonEdge, 64, ZArrayHeap::kAligned>;

// Half weight on an edge's end rows, full weight between them.
inline int32_t Weight(const ZPolygonEdge& e, int32_t y) { return y > e.y0 && y < e.y1 ? 2 * e.dir : e.dir; }

// The crossing of row y, recomputed from the end points (64-bit product, truncated).
inline int32_t Crossing(const ZPolygonEdge& e, int32_t y) {
  const int64_t step = (int64_t(y) - e.y0) * (int64_t(e.x1) - e.x0) * 65536 / (int64_t(e.y1) - e.y0);
  return int32_t(uint32_t(int64_t(e.x0) * 65536) + uint32_t(step));
}

} // namespace zpolygon

template <class Op>
void ZBitmap::FillPolygonT(ZPolygonEdgeList& fill, const ZPolygonEdgeList&, const Op& op) {
  if (!Pixels || Indexed || fill.IsEmpty() || ClipRect.IsEmpty()) return;
  SortEdgesByTop(fill.Items(), fill.Count());
  const ZPolygonEdge* edges = fill.Items();
  const int32_t count = fill.Count();
  zpolygon::ActiveEdges active;
  int32_t next = 0;
  int32_t y = edges[0].y0;
  while (next < count && edges[next].y0 == y) active.Append(edges[next++]);
  while (!active.IsEmpty() && y <= ClipRect.bottom) {
    if (y < ClipRect.top - 1) {
      // Rows above the clip paint nothing: go straight to its top row with the edges that
      // cross it (carried ones first, then new ones in sorted order, as stepping row by row
      // would leave them; crossings are recomputed from the end points either way).
      const int32_t target = ClipRect.top;
      int32_t kept = 0;
      for (int32_t i = 0; i < active.Count(); ++i) {
        if (active[i].y1 >= target) active[kept++] = active[i];
      }
      active.SetCount(kept);
      for (; next < count && edges[next].y0 <= target; ++next) {
        if (edges[next].y1 >= target) active.Append(edges[next]);
      }
      for (int32_t i = 0; i < active.Count(); ++i) {
        ZPolygonEdge& e = active[i];
        e.x = e.y0 == target ? e.x0 * 65536 : zpolygon::Crossing(e, target);
      }
      SortEdgesByX(active.Items(), active.Count());
      y = target;
      if (active.IsEmpty()) {
        if (next >= count) break;
        y = edges[next].y0;
        while (next < count && edges[next].y0 == y) active.Append(edges[next++]);
        continue;
      }
    }
    if (y >= ClipRect.top) {
      // The spans of row y.
      int32_t from = ClipRect.left;
      const int32_t n = active.Count();
      for (int32_t i = 0; i < n;) {
        const int32_t start = std::max((active[i].x + 65535) >> 16, from);
        if (start > ClipRect.right) break;
        int32_t winding = zpolygon::Weight(active[i], y);
        int32_t k = i + 1;
        while (k < n) {
          winding += zpolygon::Weight(active[k], y);
          if (winding == 0) break;
          ++k;
        }
        // Edges that are no closed contour may leave the winding open: the row ends.
        if (k >= n) break;
        const int32_t end = active[k].x >> 16;
        if (end < ClipRect.left) {
          from = start;
        } else {
          const int32_t last = std::max(std::min(end, ClipRect.right), start);
          ZVisitRun(op, *this, y, start, last);
          from = last + 1;
        }
        i = k + 1;
      }
    }
    // Step to the next row: edges ending here go, the others cross it anew.
    int32_t kept = 0;
    for (int32_t i = 0; i < active.Count(); ++i) {
      ZPolygonEdge e = active[i];
      if (y >= e.y1) continue;
      e.x = zpolygon::Crossing(e, y + 1);
      active[kept++] = e;
    }
    active.SetCount(kept);
    while (next < count && edges[next].y0 == y + 1) active.Append(edges[next++]);
    SortEdgesByX(active.Items(), active.Count());
    ++y;
    // Rows with no edge yet (a contour starting further down) are skipped.
    if (active.IsEmpty() && next < count) {
      y = edges[next].y0;
      while (next < count && edges[next].y0 == y) active.Append(edges[next++]);
    }
  }
}

