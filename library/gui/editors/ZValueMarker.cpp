/*
 * Draws a bound value as a line across the plot and turns pointer input into new values. Paint
 * places the line through LinePixel, then has PaintLabel draw the tag and store its rectangle in
 * tagRect, which ProcessEvent and GetCursor test later, so a tag can be grabbed once it has been
 * painted. A press records the pointer id, the press position and the grab offset; moves by that
 * pointer write through the bound pointer and fire the change event until its release. The mapping
 * between value and axis comes from the virtual methods of the derived kinds.
 */
#include "library/gui/editors/ZValueMarker.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZPen.h"
#include "library/gui/graphics/ZPointList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kCursorVerticalResize = 11;
constexpr int32_t kCursorHorizontalResize = 12;
constexpr int32_t kCursorNone = 13;
constexpr uint8_t kSingleLineCentred = 0x19;

// Halves round away from zero: 200.5 gives 201 and -0.5 gives -1.
int32_t Round(double v) { return int32_t(std::lround(v)); }

} // namespace

ZValueMarker::ZValueMarker(bool vertical) : vertical_(vertical) { opacity = 0.9f; }

ZValueMarker::~ZValueMarker() = default;

double ZValueMarker::LinePixel() const {
  if (!value) return 0.0;
  const double p = ValueToPosition(*value);
  return vertical_ ? ToPixelX(p) : ToPixelY(p);
}

void ZValueMarker::PaintLabel(ZGraphEditor& graph, ZDrawer& drawer, int32_t pixel) {
  // Cleared before the early return, so a marker whose label was hidden or emptied stops answering
  // presses on its old tag.
  tagRect = ZRect(0, 0, -1, -1);
  if (!HasFlag(kShowLabel) || label.IsEmpty()) return;
  const ZColor c = GetColor(drawer);
  ZFont* font = drawer.GetStdFont(0);
  int32_t w = 0, h = 0;
  if (font) font->GetTextExtent(label, w, h);
  const ZRect& plot = graph.PlotRect;
  if (vertical_) {
    const int32_t x = pixel, y1 = plot.top, y2 = plot.bottom;
    const int32_t W = w + 2, H = h + 8;
    int32_t L = 0, R = 0, T = 0, B = 0;
    if (tagSide == 0) L = x - W / 2, R = L + W - 1;
    else if (tagSide < 0) L = x - W, R = x;
    else L = x, R = x + W;
    // Positions 0 and 1 put the tag flush with an end of the plot; positions between centre it on
    // that fraction of the line. With a plot from 0 to 200, H = 20 and position 0.5, T is 0 - 10 +
    // 101 = 91 and B is 110.
    if (tagPosition == 0.0) T = y1, B = y1 + H - 1;
    else if (tagPosition == 1.0) B = y2, T = y2 - H + 1;
    else T = y1 - H / 2 + Round(tagPosition * (y2 - y1 + 1)), B = T + H - 1;
    drawer.FillRectangle(L - 2, T - 1, R + 2, B + 1, c, kAlphaBlend);
    tagRect = ZRect(L, T, R, B);
  } else {
    const int32_t y = pixel, x1 = plot.left, x2 = plot.right;
    const int32_t A = h + 2, K = w + 8;
    int32_t T = 0, B = 0;
    if (tagSide == 0) T = y - A / 2, B = T + A - 1;
    else if (tagSide < 0) T = y, B = y + A;
    else T = y - A, B = y;
    // Half the tag's height is the length of its slanted ends. A centred tag has its points at mid
    // height m; otherwise the longer edge lies on the line.
    const int32_t d = (B - T + 1) / 2, m = (T + B) / 2;
    ZPointList poly;
    auto add = [&](int32_t px, int32_t py) { poly.Append(ZPoint(px, py)); };
    int32_t boxStart = 0, boxEnd = 0;
    if (tagPosition == 0.0) {
      const int32_t X = x1 + K - 1;
      boxStart = x1, boxEnd = X;
      add(x1, T), add(x1, B);
      if (tagSide < 0) add(X, B), add(X + d, T);
      else if (tagSide > 0) add(X + d, B), add(X, T);
      else add(X, B), add(X + d, m), add(X, T);
    } else if (tagPosition == 1.0) {
      const int32_t X = x2 - K + 1;
      boxStart = X, boxEnd = x2;
      add(x2, T), add(x2, B);
      if (tagSide < 0) add(X, B), add(X - d, T);
      else if (tagSide > 0) add(X - d, B), add(X, T);
      else add(X, B), add(X - d, m), add(X, T);
    } else {
      const int32_t o = Round(tagPosition * (x2 - x1 + 1));
      const int32_t Lx = x1 - K / 2 + o, Rx = Lx + K;
      boxStart = Lx, boxEnd = Rx;
      if (tagSide < 0) add(Lx, B), add(Rx, B), add(Rx + d, T), add(Lx - d, T);
      else if (tagSide > 0) add(Lx, T), add(Rx, T), add(Rx + d, B), add(Lx - d, B);
      else add(Lx, B), add(Rx, B), add(Rx + d, m), add(Rx, T), add(Lx, T), add(Lx - d, m);
    }
    drawer.FillPolygon(poly, c, kAlphaBlend, ZPoint());
    // The slanted ends are left out, so the text centres in the box and a press on a slant does
    // not count as a tag hit.
    tagRect = ZRect(boxStart, T, boxEnd, B);
  }
  // The weights add up to 65535, so the sum fits 32 bits and the result stays within 0..254.
  // Colour (20, 20, 90) gives 1833670 / 65536 = 27, which selects white text.
  const uint32_t luminance = (19595u * c.red + 38469u * c.green + 7471u * c.blue) / 65536u;
  const ZColor text = luminance < 128 ? ZColor(255, 255, 255, c.alpha) : ZColor(0, 0, 0, c.alpha);
  drawer.AlignedTextOut(font, tagRect.left, tagRect.top, tagRect.right, tagRect.bottom, &label, kSingleLineCentred, text,
                        kAlphaBlend);
}

void ZValueMarker::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  if (!value) return;
  const ZRect clip = drawer.GetClipRect().Intersected(graph.PlotRect);
  if (clip.IsEmpty()) return;
  // Put back at the end, so the clip narrowed to the plot does not carry over to what is drawn
  // next with this drawer.
  const ZRect saved = drawer.GetClipRect();
  drawer.SetClipRect(clip);
  const double pixel = LinePixel();
  const ZColor c = GetColor(drawer);
  const ZPen pen(c, thickLine ? drawer.ScaleX(3) : 1, kAlphaBlend);
  const ZRect& plot = graph.PlotRect;
  if (vertical_) drawer.Line(ZPointF{pixel, double(plot.top)}, ZPointF{pixel, double(plot.bottom)}, pen);
  else drawer.Line(ZPointF{double(plot.left), pixel}, ZPointF{double(plot.right), pixel}, pen);
  if (IsDragging() && showValueWhileDragging) graph.SetHoverText(FormatValue(graph, *value), c);
  PaintLabel(graph, drawer, Round(pixel));
  drawer.SetClipRect(saved);
}

bool ZValueMarker::ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) {
  namespace K = ZInputEventKind;
  if (!value) return false;
  // Made relative to the graph window, the coordinates that tagRect and LinePixel use.
  const ZPoint p(event.x - graph.windowPos.x, event.y - graph.windowPos.y);
  const int32_t coordinate = vertical_ ? p.x : p.y;
  switch (event.kind) {
  case K::MouseLeftDown: {
    const double pixel = LinePixel();
    const int32_t reach = graph.Scaled(8);
    if (!tagRect.Contains(p.x, p.y) && std::abs(int64_t(int32_t(pixel)) - coordinate) >= reach) return false;
    pressPosition = p;
    // Added back on coarse moves so the line does not jump to the pointer: a press at 207 on a
    // line at 200 stores -7, and a move to 247 then puts the line at 240.
    grabOffset = Round(pixel) - coordinate;
    activePointer = event.touchPointer;
    return true;
  }
  case K::MouseLeftUp:
    if (activePointer < 0 || event.touchPointer != activePointer) return false;
    activePointer = -1;
    return true;
  case K::MouseMove: {
    if (activePointer < 0 || event.touchPointer != activePointer) return false;
    if (event.keyState & KeyStateCtrl) {
      // Upward movement is positive for a horizontal marker, because y grows downwards.
      const int32_t d = vertical_ ? p.x - pressPosition.x : pressPosition.y - p.y;
      const double position = std::clamp(ValueToPosition(*value) + 0.0002 * d, 0.0, 1.0);
      *value = PositionToValue(position);
      // The pointer returns to the press position, so the next move is measured from there and not
      // added to this one.
      if (p.x != pressPosition.x || p.y != pressPosition.y)
        pressPosition = graph.SetMousePosition(pressPosition.x, pressPosition.y, pressPosition, activePointer > 0);
    } else {
      double position = 0.0;
      // The limits may run backwards, while std::clamp needs the smaller bound first.
      if (vertical_) position = std::clamp(FromPixelX(coordinate + grabOffset), std::min(limits.x0, limits.x1),
                                           std::max(limits.x0, limits.x1));
      else position = std::clamp(FromPixelY(coordinate + grabOffset), std::min(limits.y0, limits.y1),
                                 std::max(limits.y0, limits.y1));
      *value = PositionToValue(position);
      // Keeps the reference current, so pressing Ctrl in mid-drag starts the fine steps from here
      // and not from the original press.
      pressPosition = p;
    }
    graph.Invalidate();
    changeEvent.ExecuteImmediately({nullptr, this, 0});
    return true;
  }
  default: return false;
  }
}

int32_t ZValueMarker::GetCursor(ZGraphEditor& graph, int32_t x, int32_t y, ZStyleCursor*&) {
  if (!value) return -1;
  const int32_t resize = vertical_ ? kCursorHorizontalResize : kCursorVerticalResize;
  if (IsDragging()) return (graph.GetMouseKeyState() & KeyStateCtrl) ? kCursorNone : resize;
  if (tagRect.Contains(x, y)) return resize;
  const int32_t coordinate = vertical_ ? x : y;
  // The same reach as the press test in ProcessEvent; change both together, or the cursor would
  // announce a grab that a press refuses.
  if (std::abs(int64_t(int32_t(LinePixel())) - coordinate) < graph.Scaled(8)) return resize;
  return -1;
}
