// ZTimeGraphItem.h
//
// A scrolling time graph of a modulator's meter set: a ZMeters item (it is processed per
// block through the set) and a graph item (it is drawn in the panel's graph editor). It
// answers the state its curve is painted with, and paints the set's position band: a
// narrow gradient just left of the write position over the graph's height.
//
//   auto* graph = new ZTimeGraphItem;
//   meters.AddTimeGraph(graph);                 // owned by the set
//   ZTimeGraphPaintState state;
//   graph->GetPaintState(state, &styleColour);
//   editor->AddGraph(*graph);                   // its band shows in the panel's graph
//
// GUI thread; the per-block Update runs on the modulator's thread.
#pragma once

#include "library/gui/ZGraphItem.h"
#include "library/modulation/ZMeters.h"

#include <cstdint>

struct ZTimeGraphPaintState {
  bool visible = false;
  ZColor color;
  float lineWidth = 1.0f;
  float alpha = 1.0f;
  double fillValue = 0.0;
  double gradientValue = 0.0;
  double gradientWeight = 0.0;
  double scale = 1.0;
};

class ZTimeGraphItem : public ZGraphItem, public ZMeterItem {
public:
  // Visible while the set processes and both switches are on; the colour rescaled so
  // that its brightest channel equals the style colour's (limited to 128 for ordinary
  // colours; colours with the top bit of red set are taken as they are).
  void GetPaintState(ZTimeGraphPaintState& state, const ZColor* styleColour) const;
  // The band left of the write position: `styleWidth` (the style's metric 5) wide, over
  // the plot's height, from a clear to the item's colour (the style colour of its index,
  // or its own with the own-colour switch) at its intensity.
  void PaintBand(ZGraphEditor& editor, ZDrawer& drawer, int32_t styleWidth);
  // Its paint in a graph editor: the band, the style's metric 5 wide (4 without a
  // style), while the paint state is visible.
  using ZGraphItem::Paint;
  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;
  static constexpr int32_t kBandWidth = 4;

  bool IsActive() const override { return switches[0]; }
  bool IsSecondActive() const override { return switches[1]; }

  bool switches[2] = {true, true};
  ZColor itemColor{0x60, 0xA0, 0xFF};
  bool useOwnColor = false;
  float lineWidth = 1.0f;
  float alpha = 1.0f;
  double fillValue = 0.0;
  double gradientValue = 0.0;
  double scale = 1.0;
  // The write position in plot pixels and the band's strength.
  int32_t position = 0;
  int32_t horizontalOffset = 0;
  double intensity = 1.0;
};
