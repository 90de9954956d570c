/*
 * Draws the selected interval as a band over the plot's full height and changes it with the
 * pointer. A press sets both ends to one value and claims the pointer; moves of that pointer shift
 * the end until its release. Paint reads the ends through their value pointers, so bound outside
 * doubles show as they are.
 */
#include "library/gui/editors/ZRangeSelection.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/graphics/ZDrawer.h"

#include <algorithm>
#include <cmath>

ZRangeSelection::~ZRangeSelection() = default;

void ZRangeSelection::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  const ZRect clip = drawer.GetClipRect().Intersected(graph.PlotRect);
  if (clip.IsEmpty()) return;
  const ZRect saved = drawer.GetClipRect();
  drawer.SetClipRect(clip);
  // Dragging left puts the end before the start, so the two are ordered for drawing only and keep
  // their roles.
  const double a = ValueToPosition(*start.value), b = ValueToPosition(*end.value);
  const int32_t x1 = int32_t(std::lround(ToPixelX(std::min(a, b))));
  const int32_t x2 = int32_t(std::lround(ToPixelX(std::max(a, b))));
  drawer.FillRectangle(x1, graph.PlotRect.top, x2, graph.PlotRect.bottom, GetColor(drawer), 1);
  drawer.SetClipRect(saved);
}

bool ZRangeSelection::ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) {
  namespace K = ZInputEventKind;
  if (!selecting) return false;
  const ZPoint p(event.x - graph.windowPos.x, event.y - graph.windowPos.y);
  const bool press = event.kind == K::MouseLeftDown;
  if (event.kind == K::MouseLeftUp) {
    // A release is consumed only for the pointer that holds the selection; others are left to the
    // graph's remaining handling.
    if (activePointer < 0 || event.touchPointer != activePointer) return false;
    activePointer = -1;
    return true;
  }
  if (!press && !(event.kind == K::MouseMove && activePointer >= 0 && event.touchPointer == activePointer))
    return false;
  // The limits may run backwards, while std::clamp needs its lower bound first. A drag past the
  // plot stops at the nearer limit.
  const double position =
      std::clamp(FromPixelX(p.x), std::min(limits.x0, limits.x1), std::max(limits.x0, limits.x1));
  *end.value = PositionToValue(position);
  end.changed = true;
  if (press) {
    // The start takes the end's value into its own storage: sharing the end's binding
    // would tie both ends to one double.
    *start.value = *end.value;
    start.changed = true;
    activePointer = event.touchPointer;
  }
  pressPosition = p;
  graph.Invalidate();
  changeEvent.ExecuteImmediately({nullptr, this, 0});
  return true;
}
