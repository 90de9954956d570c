// ZEqualizerGraphControl.h
//
// A control that shows an equaliser graph view in a window: it lays the view out over
// its own rectangle, paints the parts and hands them its mouse input, and gives them the
// control services (repaint, pointer warping, the style's values and scaling).
//
//   auto* graph = new ZEqualizerGraphControl(panel, "EQ");
//   graph->Add(eq.Areas);  graph->Add(eq.ShapeCurves[0]);  graph->Add(eq.BandGraph);
//
// GUI thread only.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "plugin/equalizer/ZEqualizerGraphView.h"

class ZEqualizerGraphControl : public ZControl, public ZEqualizerGraphView {
public:
  ZEqualizerGraphControl(ZControl* parent, const ZString& id);

  void Paint(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;

  void InvalidateView() override;
  ZPoint SetMousePosition(int32_t x, int32_t y, ZPoint fallback, int32_t pointer) override;
  // The style's value; a style without one (0) leaves the alphas unscaled (255).
  int32_t GetStyleValue(int32_t number) override;
  int32_t ScaleSize(int32_t pixels) override;
  int32_t ScaleHeight(int32_t pixels) override;

  // Background of the plot, painted before the parts.
  ZColor Background = ZColor(24, 26, 30);

private:
  // The client rectangle and origin as the control stands now; lays out when changed.
  void Follow();
};
