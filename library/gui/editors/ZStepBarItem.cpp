/*
 * Turns pointer input into edits of an array of step values and paints one bar per step.
 * ProcessEvent keeps the button state per pointer and passes presses and moves to Move or
 * RightPress, which find the step with StepAt. Their edits end in SetStep, which applies the
 * shape, stores the value, fires changeEvent and repaints, in that order. Painting goes the other
 * way, from values to pixels, through StepSpan, ValuePixel and BarRect. One reference_ point is
 * shared by all pointers.
 */
#include "library/gui/editors/ZStepBarItem.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/modulation/ZSignalGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorPen = 6;
constexpr int32_t kCursorNone = 13;

} // namespace

bool ZStepBarItem::resetPreference = false;

ZStepBarItem::ZStepBarItem() = default;

ZStepBarItem::~ZStepBarItem() = default;

double ZStepBarItem::Quantize(double v) const {
  const double span = maximum - minimum;
  v = std::clamp(v, std::min(minimum, maximum), std::max(minimum, maximum));
  // Counts level intervals from minimum, rounds to a whole one and scales back. With 5 levels over
  // -1..1, 0.3 is 2.6 intervals, rounds to 3 and returns 0.5. A quantization of 0 or 1 only
  // clamps.
  if (quantization > 1 && span != 0.0) {
    const double n = double(quantization - 1);
    v = minimum + std::rint((v - minimum) * n / span) * span / n;
  }
  return v;
}

int32_t ZStepBarItem::StepAt(int32_t x, int32_t y) const {
  const int32_t n = GetCount();
  if (n < 1) return -1;
  const double p = (barFlags & kStepsAlongX) ? FromPixelX(x) : 1.0 - FromPixelY(y);
  const double index = std::trunc(double(n) * p);
  // Written as a negation so that a NaN index also counts as no step; it must not reach the
  // integer cast.
  if (!(index >= 0.0) || index >= double(n)) return -1;
  return int32_t(index);
}

double ZStepBarItem::ValueAt(int32_t x, int32_t y) const {
  const double q = (barFlags & kStepsAlongX) ? FromPixelY(y) : FromPixelX(x);
  return Quantize(minimum + q * (maximum - minimum));
}

// Runs before SetStep stores the value, so a listener to either event still reads the step's
// previous value. With selectedShape at -1 the steps keep their shapes.
void ZStepBarItem::ApplyShape(int32_t i) {
  if (!generator || selectedShape < 0) return;
  generator->StepTypes[i] = selectedShape;
  generator->PanelEvents[kStepShapeEvent].ExecuteImmediately({nullptr, generator});
  generator->StepShapeEvent.ExecuteImmediately({nullptr, generator, i});
}

void ZStepBarItem::SetStep(ZGraphEditor& graph, int32_t i, double v) {
  ApplyShape(i);
  StoreValue(i, v);
  changeEvent.ExecuteImmediately({nullptr, this, 0, i});
  graph.Invalidate();
}

void ZStepBarItem::ResetStep(ZGraphEditor& graph, int32_t index) {
  if (index < 0 || index >= GetCount()) return;
  SetStep(graph, index, defaultValue);
}

int32_t ZStepBarItem::RunMenu(ZMenu& menu) { return menu.ShowModal(); }

bool ZStepBarItem::RightPress(ZGraphEditor& graph, int32_t x, int32_t y, uint8_t keys) {
  const int32_t step = StepAt(x, y);
  if (step < 0) return true;
  const bool ctrlOnly = (keys & (KeyStateCtrl | KeyStateAlt | KeyStateShift)) == KeyStateCtrl;
  // Comparing with != swaps the two actions: with the preference off only Ctrl by itself resets,
  // with it on everything except Ctrl by itself resets, and the other case opens the menu.
  if (ctrlOnly != resetPreference) {
    ResetStep(graph, step);
    return true;
  }
  ZMenu menu(&graph, ZString());
  menu.AddResetRows(!graph.helpText.IsEmpty());
  if (RunMenu(menu) != 1) return true;
  if (menu.chosenValue == 1) ResetStep(graph, step);
  else if (menu.chosenValue == 2) graph.ShowHelp(&graph);
  return true;
}

bool ZStepBarItem::Move(ZGraphEditor& graph, PointerState& s, int32_t x, int32_t y, uint8_t keys, bool touch) {
  if (!s.left) return s.right ? RightPress(graph, x, y, keys) : false;
  if (!(keys & KeyStateCtrl)) {
    const int32_t step = StepAt(x, y);
    if (step < 0) return s.right ? RightPress(graph, x, y, keys) : false;
    SetStep(graph, step, ValueAt(x, y));
    return true;
  }
  // Holds the step chosen first until the left button is pressed again, so a Ctrl drag across
  // neighbours keeps changing the same step.
  if (s.fineStep < 0) s.fineStep = StepAt(x, y);
  if (s.fineStep < 0) return s.right ? RightPress(graph, x, y, keys) : false;
  // Upwards when values run along Y, rightwards when they run along X.
  const int32_t d = (barFlags & kStepsAlongX) ? reference_.y - y : x - reference_.x;
  // On the press itself reference_ is the pressed point, so d is 0 and the press only picks the
  // step. Moves across the value axis also stop here, without an event.
  if (d == 0) return true;
  const double lo = std::min(minimum, maximum), hi = std::max(minimum, maximum);
  // Each pixel is a thousandth of the range: 50 pixels over -1..1 add 0.1. The result skips
  // Quantize and is only limited to the range.
  const double v = std::clamp(GetValue(s.fineStep) + d * 0.001 * (maximum - minimum), lo, hi);
  if (x != reference_.x || y != reference_.y) reference_ = graph.SetMousePosition(reference_.x, reference_.y, reference_, touch);
  SetStep(graph, s.fineStep, v);
  return true;
}

bool ZStepBarItem::ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) {
  namespace K = ZInputEventKind;
  if (GetCount() < 1) return false;
  // Bounds the pointer number before it indexes pointers_; 0 is treated as the mouse, higher
  // numbers as touch.
  if (event.touchPointer < 0 || event.touchPointer >= kPointers) return false;
  PointerState& s = pointers_[event.touchPointer];
  const bool touch = event.touchPointer > 0;
  const int32_t x = event.x - graph.windowPos.x, y = event.y - graph.windowPos.y;
  switch (event.kind) {
  case K::MouseLeftDown:
    s.left = true;
    s.fineStep = -1;
    reference_ = ZPoint(x, y);
    return Move(graph, s, x, y, event.keyState, touch);
  case K::MouseMove: return Move(graph, s, x, y, event.keyState, touch);
  case K::MouseRightDoubleClick: return s.right ? RightPress(graph, x, y, event.keyState) : false;
  case K::MouseRightDown:
    s.right = true;
    return RightPress(graph, x, y, event.keyState);
  case K::MouseLeftUp: {
    const bool was = s.left;
    s.left = false;
    return was;
  }
  case K::MouseRightUp: {
    const bool was = s.right;
    s.right = false;
    return was;
  }
  case K::FocusLost:
    for (PointerState& p : pointers_) p = PointerState();
    reference_ = ZPoint();
    return false;
  default: return false;
  }
}

int32_t ZStepBarItem::GetCursor(ZGraphEditor& graph, int32_t, int32_t, ZStyleCursor*&) {
  const PointerState& mouse = pointers_[0];
  if (!mouse.left && !mouse.right) return kCursorArrow;
  return (graph.GetMouseKeyState() & KeyStateCtrl) ? kCursorNone : kCursorPen;
}

double ZStepBarItem::StepPixels() const {
  const int32_t n = GetCount();
  if (n < 1) return 0.0;
  const double extent = (barFlags & kStepsAlongX) ? ToPixelX(1.0) - ToPixelX(0.0) : ToPixelY(0.0) - ToPixelY(1.0);
  return extent / double(n);
}

// Both edges are computed from the axis origin, so the end of step i equals the start of step i +
// 1 and rounding does not add up. With 400 pixels and 8 steps, step 1 runs from 50 to 100, the end
// excluded.
void ZStepBarItem::StepSpan(int32_t i, int32_t& a, int32_t& b) const {
  const double w = StepPixels();
  if (barFlags & kStepsAlongX) {
    const double x0 = ToPixelX(0.0);
    a = int32_t(x0 + i * w);
    b = int32_t(x0 + (i + 1) * w);
  } else {
    // Steps counted from the top.
    const double y0 = ToPixelY(1.0);
    a = int32_t(y0 + i * w);
    b = int32_t(y0 + (i + 1) * w);
  }
}

// Clamps before the cast to int32_t, since converting a double outside that type's range is
// undefined. An empty range maps every value to position 0.
int32_t ZStepBarItem::ValuePixel(const ZGraphEditor& graph, double v) const {
  const double span = maximum - minimum;
  const double f = span != 0.0 ? (v - minimum) / span : 0.0;
  const ZRect& plot = graph.PlotRect;
  if (barFlags & kStepsAlongX) {
    const double py = ToPixelY(f);
    return int32_t(std::clamp(py, double(plot.top), double(plot.bottom)));
  }
  const double px = ToPixelX(f);
  return int32_t(std::clamp(px, double(plot.left), double(plot.right)));
}

ZRect ZStepBarItem::BarRect(const ZGraphEditor& graph, int32_t i, double v) const {
  int32_t a = 0, b = 0;
  StepSpan(i, a, b);
  // Bars of 3 pixels or more leave a gap of two pixels between neighbours.
  int32_t lo = a, hi = b - 1;
  if (b - a >= 3) ++lo, --hi;
  // A span of no pixels gives hi below lo; the bar then keeps one row or column.
  if (hi < lo) hi = lo;
  const int32_t base = ValuePixel(graph, defaultValue), top = ValuePixel(graph, v);
  const int32_t v0 = std::min(base, top), v1 = std::max(base, top);
  return (barFlags & kStepsAlongX) ? ZRect(lo, v0, hi, v1) : ZRect(v0, lo, v1, hi);
}

ZRect ZStepBarItem::PlotClip(const ZGraphEditor& graph, ZDrawer& drawer) {
  const ZRect& p = graph.PlotRect;
  return ZRect(p.left + 1, p.top + 1, p.right - 1, p.bottom - 1).Intersected(drawer.GetClipRect());
}

void ZStepBarItem::PaintBars(ZGraphEditor& graph, ZDrawer& drawer) {
  const int32_t n = GetCount();
  if (n < 1 || StepPixels() < 1.0) return;
  const ZRect clip = PlotClip(graph, drawer);
  if (clip.IsEmpty()) return;
  const ZRect saved = drawer.GetClipRect();
  drawer.SetClipRect(clip);
  ZColor color = drawer.GetStdColor(barColorIndex);
  // Adding 1 lets a full alpha of 255 pass barOpacity on unchanged: 256 * 220 / 256 = 220.
  const int32_t A = (int32_t(color.alpha) + 1) * barOpacity / 256;
  for (int32_t i = 0; i < n; ++i) {
    ZColor c = color;
    if (barFlags & kSolidBars) c.alpha = uint8_t(A);
    else c.alpha = uint8_t(((i & 1) ? 80 : 100) * (A + 1) / 256);
    const ZRect r = BarRect(graph, i, GetValue(i));
    drawer.FillRectangle(r.left, r.top, r.right, r.bottom, c, kAlphaBlend);
  }
  drawer.SetClipRect(saved);
}

void ZStepBarItem::Paint(ZGraphEditor& graph, ZDrawer& drawer) { PaintBars(graph, drawer); }
