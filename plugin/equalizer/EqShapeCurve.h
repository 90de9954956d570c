// EqShapeCurve.h
//
// An equaliser's response curve as a graph item: the snapshot of EqShapeGraph evaluated
// once per pixel column from 20 Hz to 20 kHz, limited to the equaliser's display range
// (-R .. +R for its range value, -24 .. +24 dB without one, or its fixed pair), filled
// from the curve down (or up) to the 0 dB row and drawn as a line. The equaliser keeps
// one per channel (fill opacity 0.4); a band's own curve shows that band alone (0.3).
//
//   EqShapeCurve curve;
//   curve.Equalizer = &eq;  curve.FillOpacity = 0.4f;
//   view.Add(curve);  view.Layout(client);  view.Paint(drawer);
//
// GUI thread. A response failure ("Complex division by zero.") leaves the paint with the
// clip restored, for the graph control to report. The point buffer keeps 32 points
// inline and follows the column count.
#pragma once

#include "library/gui/graphics/ZPointList.h"
#include "plugin/equalizer/EqShapeGraph.h"
#include "plugin/equalizer/ZEqualizerGraphMapping.h"
#include "plugin/equalizer/ZEqualizerGraphView.h"

#include <cstdint>

class EqShapeCurve : public EqShapeGraph, public ZEqualizerGraphPart {
public:
  static constexpr double kMinX = 1.3010299956639813;  // log10 20
  static constexpr double kMaxX = 4.301029995663981;   // log10 20000

  EqShapeCurve() = default;
  ~EqShapeCurve() override;

  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  void UpdateTransform(ZGraphEditor& editor) override;
  ZGraphItem& Item() override { return *this; }
  void UpdatePartTransform(ZEqualizerGraphView& view) override;
  void PaintPart(ZEqualizerGraphView& view, ZDrawer& drawer) override;

  // The equaliser's display range (lower, upper) in dB.
  void GetDisplayRange(double& lower, double& upper) const;

  ZEqualizerGraphMapping Mapping;
  ZPointListF Points;
  float LineOpacity = 1.0f;
  int32_t LineWidth = 2;
  float FillOpacity = 0.4f;
  double BaselineGain = 0.0;
};
