// ZHistoryGraph.h
//
// The history graph of a value display: up to two histories, each a ring of floats owned
// by the display (data, count and the index of its oldest entry), and for each a
// contiguous, aligned copy in time order that the graph draws. Unroll brings the copies up
// to date. Painted as a curve over the plot, one value per pixel column, with a fill down
// to the base line (or, as a band, up to the second history), a line and dots.
//
//   ZHistoryGraph graph;
//   graph.SetTwoCurves(true);
//   graph.SetSource(0, ring, 5, 2);    // oldest entry at 2
//   graph.Unroll();
//   graph.GetValues(0);                // ring[2], ring[3], ring[4], ring[0], ring[1]
//
// GUI thread only; a ring must stay valid until the next SetSource. Unroll may allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/ZGraphItem.h"
#include "library/gui/editors/ZGraphItemMapping.h"
#include "library/gui/graphics/ZPointList.h"

#include <cstdint>

class ZHistoryGraph : public ZGraphItem {
public:
  static constexpr int32_t kCurves = 2;

  // Curve `which` (0 or 1) reads `count` floats at `data`, the oldest at `oldest` (an
  // index outside the ring counts as 0).
  void SetSource(int32_t which, const float* data, int32_t count, int32_t oldest);
  // Whether the second history is drawn (and unrolled).
  void SetTwoCurves(bool two) { twoCurves_ = band = two; }
  bool HasTwoCurves() const { return twoCurves_; }

  // Each copy becomes its ring in time order, oldest first; its capacity is the count up
  // to 2, else the next power of two (kept when growing within it, lowered when
  // shrinking). An empty first ring leaves the single value 0 and the second copy as it
  // was; an empty second ring leaves the single value 0.
  void Unroll();
  const ZAlignedArray<float>& GetValues(int32_t which) const { return copies_[which]; }

  void GetRange(double& x0, double& x1, double& y0, double& y1) override;
  void SetRange(double x0, double x1, double y0, double y1);
  // The ranges onto the listing editor's plot (its frame), following its visible window
  // on the axes asked for.
  void UpdateTransform(ZGraphEditor& graph) override;
  void UpdateTransformFor(const ZGraphEditor& editor);
  // The pixel row of a value (held to the Y range).
  double RowOf(double v) const;
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

  // The transform (UpdateTransform); its flags say which zoom the item follows.
  ZGraphItemMapping mapping;
  uint8_t zoomFlags = 0;
  bool visible = true;
  // The appearance: 0 alphas draw nothing of that part.
  float lineAlpha = 1.0f;
  int32_t lineWidth = 1;
  float fillAlpha = 0.5f;
  float dotAlpha = 0.0f;
  int32_t dotSize = 0;
  bool band = false;
  double baseValue = 0.0;
  // Reused from paint to paint.
  ZPointListF curve;
  ZPointListF bandPoints;
  ZPointList dots;
  ZPointListF work;

private:
  struct Ring {
    const float* data = nullptr;
    int32_t count = 0;
    int32_t oldest = 0;
  };
  // False when the ring was empty.
  static bool UnrollRing(const Ring& ring, ZAlignedArray<float>& copy);

  Ring rings_[kCurves];
  double ranges_[4] = {0, 1, 0, 1};
  ZAlignedArray<float> copies_[kCurves];
  bool twoCurves_ = false;
};
