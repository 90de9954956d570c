/*
 * Turns contour steps into edges that run downwards, with the original direction kept in dir, and
 * sorts them by their upper ends.
 */
#include "library/gui/graphics/ZPolygonEdge.h"

#include "library/core/containers/ZMergeSort.h"

void ZPolygonEdge::AddStep(ZPolygonEdgeList& fill, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  if (ya == yb) return;
  if (yb > ya) fill.Append(ZPolygonEdge{xa * 65536, xa, ya, xb, yb, 1});
  else fill.Append(ZPolygonEdge{xb * 65536, xb, yb, xa, ya, -1});
}

void SortEdgesByTop(ZPolygonEdge* edges, int32_t count) {
  // The comparator answers true when l sorts after r, unlike a less-than predicate.
  ZMergeSort(edges, count, [](const ZPolygonEdge& l, const ZPolygonEdge& r) {
    if (r.y0 != l.y0) return r.y0 < l.y0;
    if (r.x != l.x) return r.x < l.x;
    if (r.x1 != l.x1) return r.x1 < l.x1;
    return r.x0 < l.x0;
  });
}
