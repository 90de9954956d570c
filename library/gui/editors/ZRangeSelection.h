// ZRangeSelection.h
//
// A graph item that selects an X interval by dragging and fills it as a band: while
// selecting is on, a press starts a new selection at the pointer and each move of the
// same pointer moves its end. The two ends are kept as positions (through the item's
// mapping of values to positions) and may be bound to outside doubles.
//
//   ZRangeSelection band;
//   band.opacity = 0.3f;
//   band.selecting = true;
//   graph.AddGraph(band);
//
// GUI thread only.
#pragma once

#include "library/gui/editors/ZValueMarker.h"

class ZRangeSelection : public ZRangedGraphItem {
public:
  // One end: an own double or a bound outside one, and a changed flag.
  struct End {
    double own = 0.0;
    double* value = &own;
    bool changed = true;
    End() = default;
    End(const End&) = delete;
    End& operator=(const End&) = delete;
    void Bind(double* outside) { value = outside ? outside : &own; }
  };

  ~ZRangeSelection() override;

  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;
  bool ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) override;

  virtual double ValueToPosition(double v) const { return v; }
  virtual double PositionToValue(double p) const { return p; }

  End start;
  End end;
  ZPoint pressPosition;
  int32_t activePointer = -1;
  bool selecting = false;
  ZEventT<ZGraphItemEvent> changeEvent;
};
