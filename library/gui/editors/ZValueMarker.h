// ZValueMarker.h
//
// A graph item that shows one double value as a line across the plot, with an optional
// label tag, and lets the user drag it: coarse (the line follows the pointer) or, with
// Ctrl, in fine steps of 0.0002 of the axis per pixel with the pointer held in place.
// While dragging, the value's text is the graph's hover text; every step fires the change
// event. The concrete kinds map their value onto the axis: ZVerticalValueMarker (X axis)
// and ZHorizontalValueMarker (Y axis).
//
//   double frequency = 3.0;   // log10 of 1 kHz
//   ZVerticalValueMarker marker(ZVerticalValueMarker::kLogFrequency);
//   marker.value = &frequency;
//   graph.AddGraph(marker);
//
// GUI thread only. The bound value belongs to the owner.
#pragma once

#include "library/gui/ZGraphItem.h"
#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"

class ZGraphItem;

// The change event's payload of markers and range selections: {queue, the item, 0}.
struct ZGraphItemEvent {
  ZEventQueue* queue;
  ZGraphItem* item;
  intptr_t unused;
};

class ZValueMarker : public ZRangedGraphItem {
public:
  ~ZValueMarker() override;

  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;
  bool ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) override;
  // 12 for a vertical and 11 for a horizontal marker over the line or the tag and while
  // dragging (13 while Ctrl is held then); -1 otherwise and without a value.
  int32_t GetCursor(ZGraphEditor& graph, int32_t x, int32_t y, ZStyleCursor*& cursor) override;

  // The axis position of a value (normally 0..1) and back; the value's text.
  virtual double ValueToPosition(double v) const = 0;
  virtual double PositionToValue(double p) const = 0;
  virtual ZString FormatValue(const ZGraphEditor& graph, double v) const = 0;

  bool IsVertical() const { return vertical_; }
  bool IsDragging() const { return activePointer >= 0; }
  // The line's pixel on its axis (control coordinates); 0 without a value.
  double LinePixel() const;

  // Where the tag was last painted, inclusive; empty when none.
  ZRect tagRect{0, 0, -1, -1};
  int32_t activePointer = -1;
  double* value = nullptr;
  ZEventT<ZGraphItemEvent> changeEvent;
  bool showValueWhileDragging = true;
  // 0 at the line's start (top, left), 1 at its end.
  double tagPosition = 0.0;
  // 0 centred; -1 left of a vertical or below a horizontal line; 1 right of or above it.
  int8_t tagSide = 0;
  bool thickLine = false;
  ZPoint pressPosition;
  int32_t grabOffset = 0;

protected:
  explicit ZValueMarker(bool vertical);
  void PaintLabel(ZGraphEditor& graph, ZDrawer& drawer, int32_t pixel);

private:
  bool vertical_;
};
