// ZEqualizerGraphControl.h
//
// The graph editor control that shows an equaliser graph view in a window: the view's
// editor is the control itself (its plot rectangles, view window, help and state), laid
// out over the control's rectangle without axes or zoomers; it paints the parts in the
// order added, then the editor's own items (the pass-filter markers), hands the parts its
// mouse input first (what they leave goes to the editor and its items), and gives them
// the control services (repaint, pointer warping, the style's values and scaling).
//
//   auto* graph = new ZEqualizerGraphControl(panel, "EQ");
//   graph->Add(eq.Areas);  graph->Add(eq.ShapeCurves[0]);  graph->Add(eq.BandGraph);
//   graph->AddGraph(eq.HighPassMarker);
//
// GUI thread only.
#pragma once

#include "library/gui/ZGraphEditor.h"
#include "plugin/equalizer/ZEqualizerGraphView.h"

class ZEqualizerGraphControl : public ZGraphEditor, public ZEqualizerGraphView {
public:
  ZEqualizerGraphControl(ZControl* parent, const ZString& id);

  void Paint(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;

  void ComputeGeometry() override;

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
