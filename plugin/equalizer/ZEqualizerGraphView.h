// ZEqualizerGraphView.h
//
// The graph the equaliser's items are shown in: a graph editor (plot rectangles, view
// window, value texts) and what the items need of the control around it (client
// rectangle and origin, repainting, the pointer, style values and scaling, the hint and
// the crosshair point). Parts paint in the order added and get input events in that
// order until one takes the event. A headless view owns an editor of its own; the
// control that shows the graph in a window is itself the editor (ZEqualizerGraphControl)
// and overrides the control services.
//
//   ZEqualizerGraphView view;
//   view.Add(eq.ShapeCurves[0]);  view.Add(eq.BandGraph);
//   view.Layout(ZRect(0, 0, 799, 299));
//   view.Paint(drawer);
//   view.ProcessEvent(press);
//
// GUI thread only. Adding allocates.
#pragma once

#include "library/core/string/ZString.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class ZDrawer;
class ZEqualizerGraphView;
class ZGraphItem;
struct ZInputEvent;

// A graph item of the equaliser as the view sees it.
class ZEqualizerGraphPart {
public:
  virtual ~ZEqualizerGraphPart();
  virtual ZGraphItem& Item() = 0;
  virtual void PaintPart(ZEqualizerGraphView& view, ZDrawer& drawer) = 0;
  virtual void UpdatePartTransform(ZEqualizerGraphView& /*view*/) {}
  // True when the part took the event.
  virtual bool ProcessPartEvent(ZEqualizerGraphView& /*view*/, const ZInputEvent& /*event*/) { return false; }
  // A cursor id (9 move, 11 up-down, 12 left-right, 13 hidden) or -1.
  virtual int32_t GetPartCursor(ZEqualizerGraphView& /*view*/, int32_t /*x*/, int32_t /*y*/) { return -1; }

  // The view listing the part, or null.
  ZEqualizerGraphView* View() const { return view_; }

private:
  friend class ZEqualizerGraphView;
  ZEqualizerGraphView* view_ = nullptr;
  ZGraphItem* item_ = nullptr;  // kept: a part leaving in its destructor cannot ask Item()
};

class ZEqualizerGraphView {
public:
  static constexpr int32_t kUnset = std::numeric_limits<int32_t>::max();

  // A headless view with an editor of its own.
  ZEqualizerGraphView();
  // A view shown in `editor` (the control deriving from both).
  explicit ZEqualizerGraphView(ZGraphEditor& editor);
  virtual ~ZEqualizerGraphView();
  ZEqualizerGraphView(const ZEqualizerGraphView&) = delete;
  ZEqualizerGraphView& operator=(const ZEqualizerGraphView&) = delete;

  // Lists the part's item in the editor and the part here (once).
  void Add(ZEqualizerGraphPart& part);
  void Remove(ZEqualizerGraphPart& part);
  // Whether `item` is a listed part's item (the others are the editor's own items).
  bool IsPartItem(const ZGraphItem* item) const;
  // The client rectangle (control coordinates) laid out by the editor; every part
  // recomputes its transform.
  void Layout(const ZRect& client);
  // Every part in order; a part that throws is reported as "SYSTEM EXCEPTION!
  // ZGraphEditor::Paint" and the others still paint.
  void Paint(ZDrawer& drawer);
  bool ProcessEvent(const ZInputEvent& event);
  int32_t GetCursor(int32_t x, int32_t y);

  // ---- Control services ----------------------------------------------------------------
  virtual void InvalidateView() { ++InvalidateCount; }
  // Moves the pointer to (x, y) in control coordinates when it can (the mouse, pointer 0)
  // and returns where it is; the fallback when it does not move it.
  virtual ZPoint SetMousePosition(int32_t /*x*/, int32_t /*y*/, ZPoint fallback, int32_t /*pointer*/) {
    return fallback;
  }
  // The style's value table (41 point alpha, 42 guide alpha; factors out of 255).
  virtual int32_t GetStyleValue(int32_t /*number*/) { return 255; }
  // The style's horizontal and vertical size scaling.
  virtual int32_t ScaleSize(int32_t pixels) { return pixels; }
  virtual int32_t ScaleHeight(int32_t pixels) { return pixels; }

  // The hint text with its data; its anchor becomes unset.
  void SetHint(const ZString& text, const void* data);
  // The view window of an axis (0 X, 1 Y) as fractions of the whole range.
  double ViewStart(int32_t axis) const;
  double ViewEnd(int32_t axis) const;
  const ZRect& Plot() const { return Editor.PlotRect; }
  const ZRect& OuterPlot() const { return Editor.ItemClipRect; }
  const ZRect& ItemArea() const { return Editor.LayerRect; }

private:
  std::unique_ptr<ZGraphEditor> ownEditor_;  // headless views only; made before Editor

public:
  ZGraphEditor& Editor;
  ZRect Client{0, 0, -1, -1};
  ZPoint Origin;  // the control's origin in its window
  ZPoint Crosshair{kUnset, kUnset};
  ZString Hint;
  const void* HintData = nullptr;
  ZPoint HintAnchor{kUnset, kUnset};
  int32_t InvalidateCount = 0;

private:
  std::vector<ZEqualizerGraphPart*> parts_;
};
