// ZPolygonFillKernel.h
//
// The scanline polygon fill's template body (ZBitmap::FillPolygonT), shared by its
// instantiation file and by tests that run it with a recording operator.
//
// An edge crosses row y at top x x 65536 + trunc((y - top y) x (bottom x - top x) x 65536 /
// (bottom y - top y)). The fill steps that quotient from row to row with its remainder
// instead of dividing again, which gives exactly the same crossings.
#pragma once

#include "library/core/containers/ZMergeSort.h"
#include "library/gui/drawer/ZShapeVisits.h"
#include "library/gui/graphics/ZBitmap.h"

#include <algorithm>

namespace zpolygon {

// An edge crossing the current row with its stepping state: |crossing - top x x 65536| is
// q + r / h, stepped by (dq, dr) a row.
struct ActiveEdge {
  ZPolygonEdge e;
  int64_t q, r, dq, dr, h;
  int32_t sign;

  // The state for row y (top y <= y <= bottom y).
  void Start(int32_t y) {
    const int64_t dx = int64_t(e.x1) - e.x0;
    const int64_t a = (dx < 0 ? -dx : dx) * 65536;
    h = int64_t(e.y1) - e.y0;
    sign = dx < 0 ? -1 : 1;
    dq = a / h;
    dr = a % h;
    q = r = 0;
    if (y != e.y0) {
      // Rows far below the top need more than 64 bits here.
      const __int128 n = __int128(int64_t(y) - e.y0) * a;
      q = int64_t(n / h);
      r = int64_t(n % h);
    }
    Place();
  }
  void Step() {
    q += dq;
    r += dr;
    if (r >= h) {
      r -= h;
      ++q;
    }
    Place();
  }
  void Place() { e.x = int32_t(uint32_t(int64_t(e.x0) * 65536) + uint32_t(sign * q)); }
};

// The edges crossing the current row; 64 fit without the heap.
using ActiveEdges = ZInlineArray<ActiveEdge, 64, ZArrayHeap::kAligned>;

// Half weight on an edge's end rows, full weight between them.
inline int32_t Weight(const ZPolygonEdge& e, int32_t y) { return y > e.y0 && y < e.y1 ? 2 * e.dir : e.dir; }

// Stable by crossing. The edges of a row come nearly in order from the row before, so a
// handful is insertion-sorted; both sorts keep equal crossings in their order.
inline void SortByX(ActiveEdges& active) {
  ActiveEdge* a = active.Items();
  const int32_t n = active.Count();
  if (n > 48) {
    ZMergeSort(a, n, [](const ActiveEdge& l, const ActiveEdge& r) { return r.e.x < l.e.x; });
    return;
  }
  for (int32_t i = 1; i < n; ++i) {
    if (a[i - 1].e.x <= a[i].e.x) continue;
    const ActiveEdge moving = a[i];
    int32_t j = i;
    for (; j > 0 && a[j - 1].e.x > moving.e.x; --j) a[j] = a[j - 1];
    a[j] = moving;
  }
}

// Drops the edges behind the first `kept` (keeping the storage for the next row).
inline void Keep(ActiveEdges& active, int32_t kept) {
  while (active.Count() > kept) active.RemoveAt(active.Count() - 1);
}

inline void Add(ActiveEdges& active, const ZPolygonEdge& e, int32_t y) {
  ActiveEdge& added = active.Emplace();
  added.e = e;
  added.Start(y);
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
  while (next < count && edges[next].y0 == y) zpolygon::Add(active, edges[next++], y);
  while (!active.IsEmpty() && y <= ClipRect.bottom) {
    if (y < ClipRect.top - 1) {
      // Rows above the clip paint nothing: go straight to its top row with the edges that
      // cross it (carried ones first, then new ones in sorted order, as stepping row by row
      // would leave them).
      const int32_t target = ClipRect.top;
      int32_t kept = 0;
      for (int32_t i = 0; i < active.Count(); ++i) {
        if (active[i].e.y1 >= target) active[kept++] = active[i];
      }
      zpolygon::Keep(active, kept);
      for (int32_t i = 0; i < kept; ++i) active[i].Start(target);
      for (; next < count && edges[next].y0 <= target; ++next) {
        if (edges[next].y1 >= target) zpolygon::Add(active, edges[next], target);
      }
      zpolygon::SortByX(active);
      y = target;
      if (active.IsEmpty()) {
        if (next >= count) break;
        y = edges[next].y0;
        while (next < count && edges[next].y0 == y) zpolygon::Add(active, edges[next++], y);
        continue;
      }
    }
    if (y >= ClipRect.top) {
      // The spans of row y.
      int32_t from = ClipRect.left;
      const int32_t n = active.Count();
      for (int32_t i = 0; i < n;) {
        const int32_t start = std::max((active[i].e.x + 65535) >> 16, from);
        if (start > ClipRect.right) break;
        int32_t winding = zpolygon::Weight(active[i].e, y);
        int32_t k = i + 1;
        while (k < n) {
          winding += zpolygon::Weight(active[k].e, y);
          if (winding == 0) break;
          ++k;
        }
        // Edges that are no closed contour may leave the winding open: the row ends.
        if (k >= n) break;
        const int32_t end = active[k].e.x >> 16;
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
      if (y >= active[i].e.y1) continue;
      // Copied only when an edge before it went (a copy read back at once stalls).
      if (kept != i) active[kept] = active[i];
      active[kept++].Step();
    }
    zpolygon::Keep(active, kept);
    while (next < count && edges[next].y0 == y + 1) zpolygon::Add(active, edges[next++], y + 1);
    zpolygon::SortByX(active);
    ++y;
    // Rows with no edge yet (a contour starting further down) are skipped.
    if (active.IsEmpty() && next < count) {
      y = edges[next].y0;
      while (next < count && edges[next].y0 == y) zpolygon::Add(active, edges[next++], y);
    }
  }
}
