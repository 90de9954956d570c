#include "library/gui/graphics/ZPolygonEdge.h"

#include "library/core/containers/ZMergeSort.h"

void ZPolygonEdge::AddStep(ZPolygonEdgeList& fill, ZPolygonEdgeList& all, int32_t xa, int32_t ya, int32_t xb,
                           int32_t yb) {
  ZPolygonEdge e;
  if (yb >= ya) {
    e = ZPolygonEdge{xa * 65536, xa, ya, xb, yb, 1};
  } else {
    e = ZPolygonEdge{xb * 65536, xb, yb, xa, ya, -1};
  }
  if (ya != yb) fill.Append(e);
  all.Append(e);
}

void SortEdgesByTop(ZPolygonEdge* edges, int32_t count) {
  ZMergeSort(edges, count, [](const ZPolygonEdge& l, const ZPolygonEdge& r) {
    if (r.y0 != l.y0) return r.y0 < l.y0;
    if (r.x != l.x) return r.x < l.x;
    if (r.x1 != l.x1) return r.x1 < l.x1;
    return r.x0 < l.x0;
  });
}

void SortEdgesByX(ZPolygonEdge* edges, int32_t count) {
  ZMergeSort(edges, count, [](const ZPolygonEdge& l, const ZPolygonEdge& r) { return r.x < l.x; });
}
