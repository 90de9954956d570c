// The graph editor's painting: axis lines, labels and grid (from the axis scales or an even
// fallback), diagonals, the items in two passes, crosshair, hover text or readout, and the
// rubber band.
#include "library/gui/ZGraphEditor.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZLockable.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/ZGraphItem.h"
#include "library/gui/ZGraphPixels.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/io/ui/ZContent.h"

#include <algorithm>
#include <cmath>

namespace {

// Passed to the drawer's fills, lines, pens and direct text. Tick labels painted through ZContent
// do not take it.
constexpr int32_t kAlphaBlend = 1;

using ZGraphPixels::WithAlpha;

// A pixel position of a tick as the grid draws it.
int32_t Column(double pixel) { return ZGraphPixels::Whole(pixel); }

// Paints a tick label recoloured (a private copy; the scale keeps its own).
void PaintLabel(ZDrawer& drawer, const ZGraphScaleLabel& label, ZColor color, int32_t alignment, int32_t fontIndex) {
  // A tick may come without a label; its grid line is drawn elsewhere and does not depend on this.
  if (label.Label.IsNull()) return;
  ZContentRef ref = label.Label;
  ZContent* content = ref.MakePrivate();
  content->TextColorIndex = -1;
  content->Color = color;
  // A negative alignment or font index keeps the label's own. The X axis passes -1 for both, the Y
  // axis sets the alignment, and the right axis sets both.
  if (alignment >= 0) content->Alignment = uint8_t(alignment);
  if (fontIndex >= 0) content->FontIndex = fontIndex;
  content->Paint(ref, &drawer, ZRect(label.Left, label.Top, label.Right, label.Bottom), nullptr, 255);
}

// Clips to the intersection; false (clip unchanged) when it is empty.
bool PushClip(ZDrawer& drawer, const ZRect& area, ZRect& saved) {
  // The old clip is stored before the test for emptiness. After true the caller has to set `saved`
  // again when done; after false there is nothing to draw and nothing to undo.
  saved = drawer.GetClipRect();
  const ZRect c = saved.Intersected(area);
  if (c.IsEmpty()) return false;
  drawer.SetClipRect(c);
  return true;
}

} // namespace

// Works from the brightest channel. From 128 upwards the result is black; below that the colour is
// scaled until its brightest channel is 255, which keeps the hue: (100, 50, 0) becomes (255, 127,
// 0). Alpha stays as it was.
ZColor ZGraphEditor::ContrastColor(ZColor c) {
  const int32_t m = std::max({int32_t(c.red), int32_t(c.green), int32_t(c.blue)});
  const int32_t k = m < 128 ? 255 : 0;
  // Black has no channel to scale by and would divide by zero, so it goes straight to white.
  if (m > 0) {
    c.red = uint8_t(c.red * k / m);
    c.green = uint8_t(c.green * k / m);
    c.blue = uint8_t(c.blue * k / m);
  } else {
    c.red = c.green = c.blue = uint8_t(k);
  }
  return c;
}

void ZGraphEditor::DrawSelectionRect(ZDrawer& drawer, ZRect r, int32_t colorIndex) {
  // The corners may come in any order, depending on which way the user dragged, so they are sorted
  // before filling.
  r = r.Ordered();
  const ZColor fill = drawer.GetStdColor(colorIndex);
  // Scales the alpha by 50 out of 255 with a shift instead of a division: for 255 it is 12800 >> 8
  // = 50. The overlays and text boxes use the same form.
  drawer.FillRectangle(r.left, r.top, r.right, r.bottom, WithAlpha(fill, (50u * fill.alpha + 50u) >> 8), kAlphaBlend);
  const uint32_t v = uint32_t(colorIndex);
  drawer.Rectangle(r.left, r.top, r.right, r.bottom, ZColor(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), 255),
                   kAlphaBlend);
}

void ZGraphEditor::Paint(ZControlDrawer& drawer) { PaintGraph(drawer); }

void ZGraphEditor::PaintGraph(ZDrawer& drawer) {
  // 1.-2.
  if (PlotRect.IsEmpty()) return;
  // Raised before colours, flags and zoom are read, so what a handler changes there already counts
  // in this paint. An empty plot returns before it.
  paintEvent.ExecuteImmediately({nullptr, this, 0});
  ZFont* font = drawer.GetStdFont(3);
  ZColor c1;
  GetColor(c1, 1);
  const ZStyle* style = GetStyle();
  // The three metrics are opacities, cut to a byte. Without a style they are 0, and then lines
  // show only where AxisColor or GridColor is set.
  const uint32_t o38 = style ? uint32_t(style->GetMetric(38)) & 0xFF : 0;
  const uint32_t o39 = style ? uint32_t(style->GetMetric(39)) & 0xFF : 0;
  const uint32_t o40 = style ? uint32_t(style->GetMetric(40)) & 0xFF : 0;
  // A colour with alpha 0 counts as not set. The fallback multiplies the style's opacity with the
  // shape colour's: 128 and 255 give 128 * 256 >> 8 = 128.
  const ZColor axis = AxisColor.alpha ? AxisColor : WithAlpha(c1, (o40 * (c1.alpha + 1u)) >> 8);
  ZColor major, minor;
  if (GridColor.alpha) {
    major = GridColor;
    // Minor lines get half the opacity of major ones, rounded: 255 becomes 32768 >> 8 = 128.
    minor = WithAlpha(GridColor, ((uint32_t(GridColor.alpha) << 7) + 128u) >> 8);
  } else {
    // The contrast colour of the shape colour is the background's own shade wherever the
    // shapes are readable (light shapes on a dark plot give black lines on it): the style's
    // readable form of it is what can be seen.
    const ZColor contrast = drawer.AdjustColor(ContrastColor(c1));
    major = WithAlpha(contrast, (o38 * (c1.alpha + 1u)) >> 8);
    minor = WithAlpha(contrast, (o39 * (c1.alpha + 1u)) >> 8);
  }
  // 3.-8. Axis labels keep their case; whatever the axes throw, the items still paint.
  const bool upper = ZStyleControlBits::Has(this, ZStyleControlBits::kUpperCaseAllowed);
  ZStyleControlBits::Set(this, ZStyleControlBits::kUpperCaseAllowed, false);
  ZGuardVoid("ZGraphEditor::Paint axes", [&] { PaintAxes(drawer, axis, major, minor, font); });
  // 9.
  const double zx0 = GetZoomXStart(), zx1 = GetZoomXEnd(), zy0 = GetZoomYStart(), zy1 = GetZoomYEnd();
  // Maps the zoom window onto the plot, with v growing upwards. For a window of 0.2 to 0.6 and a
  // plot from 41 to 541, u = 0.4 gives 41 + 0.2 * 500 / 0.4 = 291.
  auto mapped = [&](double u, double v) {
    const double px = PlotRect.left + (u - zx0) * (PlotRect.right - PlotRect.left) / (zx1 - zx0);
    const double py = PlotRect.bottom - (v - zy0) * (PlotRect.bottom - PlotRect.top) / (zy1 - zy0);
    return ZPoint(Column(px), Column(py));
  };
  const ZPen diagonalPen(major, 1, kAlphaBlend);
  // Each diagonal sets and restores its own clip, because its ends may lie outside the plot when
  // the view is zoomed in.
  for (uint32_t bit : {uint32_t(kRisingDiagonal), uint32_t(kFallingDiagonal)}) {
    if (!(Flags & bit)) continue;
    ZRect saved;
    if (!PushClip(drawer, PlotRect, saved)) continue;
    if (bit == kRisingDiagonal)
      drawer.Line(mapped(RangeMinX, RangeMinY), mapped(RangeMaxX, RangeMaxY), diagonalPen);
    else
      drawer.Line(mapped(RangeMinX, RangeMaxY), mapped(RangeMaxX, RangeMinY), diagonalPen);
    drawer.SetClipRect(saved);
  }
  // 10.
  ZStyleControlBits::Set(this, ZStyleControlBits::kUpperCaseAllowed, upper);
  // Must come before the items: text they set through SetHoverText while painting is shown by
  // PaintOverlays afterwards, and text left from the last paint must not come back.
  hoverText_ = ZString();
  PointerPos = LocalPointer();
  // 11.
  PaintItems(drawer);
  // 12.-14.
  PaintOverlays(drawer);
}

ZPoint ZGraphEditor::LocalPointer() const { return GetMousePositionInControl(); }

void ZGraphEditor::PaintAxes(ZDrawer& drawer, ZColor axis, ZColor major, ZColor minor, ZFont* font) {
  // 4.
  if (Flags & kFramed) {
    // The frame is two lines, along the bottom and the left edge; the top and right stay open.
    const ZPen pen(axis, 1, kAlphaBlend);
    drawer.Line(ZPoint(PlotRect.left, PlotRect.bottom), ZPoint(PlotRect.right, PlotRect.bottom), pen);
    drawer.Line(ZPoint(PlotRect.left, PlotRect.top), ZPoint(PlotRect.left, PlotRect.bottom), pen);
  }
  // 5.
  GridValues[0].clear();
  // Both lists are rebuilt with each paint. ScaledGrid fills them for X and Y; the even fallback
  // grid adds nothing, so without a scale they stay empty.
  GridValues[1].clear();
  gridPrepared_[0] = gridPrepared_[1] = false;
  // Held while all three axes use their scales, and released on leaving the function, also by an
  // exception.
  ZScopedLock hold(AxesLock);
  PaintXAxis(drawer, axis, major, minor, font);
  PaintYAxis(drawer, axis, major, minor, font);
  PaintRightAxis(drawer, axis, font);
}

// The grid from a scale's layout along one axis: major lines at the labelled ticks (not
// the outer two with the frame), minor lines at the scale's other ticks or, without them,
// `subdivisions` steps between the majors.
namespace {

template <class Line>
void ScaledGrid(const ZGraphScaleLayout& layout, bool framed, int32_t subdivisions, ZColor major, ZColor minor,
                std::vector<double>& values, Line&& line) {
  const size_t n = layout.Labels.size();
  for (size_t i = 0; i < n; ++i) {
    // The outer ticks are left out of `values` too, not just out of the drawing. With five labels
    // the majors are those at index 1 to 3.
    if (framed && (i == 0 || i + 1 == n)) continue;
    line(Column(layout.Labels[i].Pixel), major);
    values.push_back(layout.Labels[i].Position);
  }
  // Below 1 there are no minor lines at all, even when the scale supplies its own.
  if (subdivisions < 1) return;
  // The scale's own ticks replace the even steps, whatever the number of subdivisions.
  if (!layout.GridLines.empty()) {
    for (const ZGraphScaleGridLine& g : layout.GridLines) {
      line(Column(g.Pixel), minor);
      values.push_back(g.Position);
    }
    return;
  }
  // Written as i + 1 < n because n is unsigned: n - 1 would wrap around for a layout without
  // labels. The outer intervals get minor lines even with the frame.
  for (size_t i = 0; i + 1 < n; ++i) {
    const int32_t p0 = Column(layout.Labels[i].Pixel), p1 = Column(layout.Labels[i + 1].Pixel);
    const double u0 = layout.Labels[i].Position, u1 = layout.Labels[i + 1].Position;
    for (int32_t j = 1; j < subdivisions; ++j) {
      // Pixels are cut to whole numbers while the stored position stays exact. Between 100 and 150
      // with 4 subdivisions the lines fall on 112, 125 and 137. The product is 64 bits wide so
      // that it cannot overflow.
      line(p0 + int32_t(int64_t(j) * (p1 - p0) / subdivisions), minor);
      values.push_back(u0 + j * (u1 - u0) / subdivisions);
    }
  }
}

} // namespace

// The scale is tried first. If there is none, or it cannot lay out its labels, labels and grid are
// spread evenly over the axis instead.
void ZGraphEditor::PaintXAxis(ZDrawer& drawer, ZColor axis, ZColor major, ZColor minor, ZFont* font) {
  const ZRect& p = PlotRect;
  ZGraphScaleLayout layout;
  const bool scaled = XScale && XScale->LayoutLabels(&drawer, p.left, p.bottom + 1, p.right, client_.bottom, 1, layout,
                                                     {4, (Flags & kXLabelsBelow) != 0}, GetZoomXStart(),
                                                     GetZoomXEnd(), 3);
  if (scaled) {
    ZRect saved;
    // The clip reaches from the plot's top down to the client's bottom, so it holds the grid as
    // well as the labels below. When nothing of it is visible, the fallback is skipped too.
    if (!PushClip(drawer, ZRect(p.left, p.top, p.right, client_.bottom), saved)) return;
    if (Flags & kXLabelsBelow)
      for (const ZGraphScaleLabel& label : layout.Labels) PaintLabel(drawer, label, axis, -1, -1);
    if (Flags & kXGrid)
      ScaledGrid(layout, (Flags & kFramed) != 0, SubdivisionsX, major, minor, GridValues[0],
                 [&](int32_t x, ZColor c) { drawer.VerticalLine(x, p.top, p.bottom, c, kAlphaBlend); });
    drawer.SetClipRect(saved);
    return;
  }
  // Both are divisors further down, so they are kept at 1 or more.
  const int32_t W = std::max(1, Scaled(LabelSpacing)), H = std::max(1, Scaled(LabelHeight));
  const int32_t width = p.right - p.left + 1;
  if (Flags & kXLabelsBelow) {
    // The values at the plot's edges, from the zoom window: a range of 0 to 10 zoomed to 0.2 to
    // 0.6 runs from 2 to 6.
    const double xs = RangeMinX + (RangeMaxX - RangeMinX) * GetZoomXStart();
    const double xe = RangeMinX + (RangeMaxX - RangeMinX) * GetZoomXEnd();
    const int32_t top = p.bottom + 1, bottom = client_.bottom;
    ZString text;
    drawer.AlignedTextOut(font, p.left, top, p.right, bottom, &GetXValueText(text, xs), 0x18, axis, kAlphaBlend);
    drawer.AlignedTextOut(font, p.left, top, p.right, bottom, &GetXValueText(text, xe), 0x1A, axis, kAlphaBlend);
    // The two end labels are drawn above, so the loop fills in those between. A width of 501 with
    // W = 100 gives n = 5 and four labels, the first at left + 100. For n below 2 the loop does
    // not run, so nothing is divided by 0.
    const int32_t n = width / W;
    for (int32_t i = 1; i < n; ++i) {
      const int32_t x = p.left + int32_t(int64_t(i) * width / n);
      const double v = xs + i * (xe - xs) * (1.0 / n);
      drawer.AlignedTextOut(font, x - LabelSpacing, top, x + LabelSpacing, bottom, &GetXValueText(text, v), 0x19, axis,
                            kAlphaBlend);
    }
  }
  if ((Flags & kXGrid) && SubdivisionsX >= 1) {
    // Cells times subdivisions, and more again when labels are wider than high. With width 501, W
    // = 100, H = 25 and 2 subdivisions, N = 5 * 2 * 4 = 40: 39 lines, every second one major.
    const int64_t N = int64_t(width / W) * SubdivisionsX * std::max(1, W / H);
    for (int64_t i = 1; i < N; ++i)
      drawer.VerticalLine(p.left + int32_t(i * width / N), p.top, p.bottom, i % SubdivisionsX == 0 ? major : minor,
                          kAlphaBlend);
  }
}

void ZGraphEditor::PaintYAxis(ZDrawer& drawer, ZColor axis, ZColor major, ZColor minor, ZFont* font) {
  const ZRect& p = PlotRect;
  const bool zoomed = (Flags & kLeftAxisZoomed) != 0;
  // Without the flag the left axis keeps showing the full range while the plot is zoomed.
  const double zs = zoomed ? GetZoomYStart() : 0.0, ze = zoomed ? GetZoomYEnd() : 1.0;
  ZGraphScaleLayout layout;
  const bool scaled = YScale && YScale->LayoutLabels(&drawer, client_.left, p.top, p.left - 4, p.bottom, 2, layout,
                                                     {4, (Flags & kYLabelsLeft) != 0}, zs, ze, 3);
  if (scaled) {
    ZRect saved;
    // Starts at the client's left edge, so that the labels beside the plot and the grid lines
    // inside it share one clip.
    if (!PushClip(drawer, ZRect(client_.left, p.top, p.right, p.bottom), saved)) return;
    if (Flags & kYLabelsLeft)
      for (const ZGraphScaleLabel& label : layout.Labels) PaintLabel(drawer, label, axis, ZContent::kAlignRight, -1);
    if (Flags & kYGrid)
      ScaledGrid(layout, (Flags & kFramed) != 0, SubdivisionsY, major, minor, GridValues[1],
                 [&](int32_t y, ZColor c) { drawer.HorizontalLine(p.left, y, p.right, c, kAlphaBlend); });
    drawer.SetClipRect(saved);
    return;
  }
  const int32_t W = std::max(1, Scaled(LabelSpacing)), H = std::max(1, Scaled(LabelHeight));
  const int32_t height = p.bottom - p.top + 1;
  if (Flags & kYLabelsLeft) {
    const double ys = RangeMinY + (RangeMaxY - RangeMinY) * zs;
    const double ye = RangeMinY + (RangeMaxY - RangeMinY) * ze;
    const int32_t left = client_.left, right = p.left - 4;
    ZString text;
    drawer.AlignedTextOut(font, left, p.top, right, p.bottom, &GetYValueText(text, ys), 0x16, axis, kAlphaBlend);
    drawer.AlignedTextOut(font, left, p.top, right, p.bottom, &GetYValueText(text, ye), 0x12, axis, kAlphaBlend);
    const int32_t n = height / H;
    for (int32_t i = 1; i < n; ++i) {
      // Counted up from the bottom edge, so that the values grow upwards.
      const int32_t y = p.bottom - int32_t(int64_t(i) * height / n);
      const double v = ys + i * (ye - ys) * (1.0 / n);
      drawer.AlignedTextOut(font, left, y - 10, right, y + 10, &GetYValueText(text, v), 0x1A, axis, kAlphaBlend);
    }
  }
  if ((Flags & kYGrid) && SubdivisionsY >= 1) {
    // The same count as on the X axis with the roles swapped. With labels wider than high, H / W
    // is 0 and the factor stays 1: height 401, H = 25 and 2 subdivisions give 16 * 2 = 32.
    const int64_t N = int64_t(height / H) * SubdivisionsY * std::max(1, H / W);
    for (int64_t i = 1; i < N; ++i)
      drawer.HorizontalLine(p.left, p.bottom - int32_t(i * height / N), p.right,
                            i % SubdivisionsY == 0 ? major : minor, kAlphaBlend);
  }
}

// Draws labels but no grid. It has a zoom flag of its own, so it can show the full range while the
// left axis follows the zoom.
void ZGraphEditor::PaintRightAxis(ZDrawer& drawer, ZColor axis, ZFont* font) {
  const ZRect& p = PlotRect;
  const bool zoomed = (Flags & kRightAxisZoomed) != 0;
  const double zs = zoomed ? GetZoomYStart() : 0.0, ze = zoomed ? GetZoomYEnd() : 1.0;
  // With a scale that lays out its labels, these are drawn whether or not kYLabelsRight is set;
  // the flag decides about the fallback alone.
  if (RightScale) {
    ZGraphScaleLayout layout;
    if (RightScale->LayoutLabels(&drawer, p.right + 4, p.top, client_.right, p.bottom, 2, layout, {4, true}, zs, ze,
                                 -1)) {
      ZRect saved;
      if (!PushClip(drawer, ZRect(p.right, p.top, client_.right, p.bottom), saved)) return;
      for (const ZGraphScaleLabel& label : layout.Labels) PaintLabel(drawer, label, axis, ZContent::kAlignLeft, 3);
      drawer.SetClipRect(saved);
      return;
    }
  }
  if (!(Flags & kYLabelsRight)) return;
  const int32_t H = std::max(1, Scaled(LabelHeight));
  const int32_t height = p.bottom - p.top + 1;
  // The right axis has its own range, RightMin to RightMax, independent of the Y range on the
  // left.
  const double ys = RightMin + (RightMax - RightMin) * zs;
  const double ye = RightMin + (RightMax - RightMin) * ze;
  const int32_t left = p.right + 4, right = client_.right;
  ZString text;
  drawer.AlignedTextOut(font, left, p.top, right, p.bottom, &GetThirdValueText(text, ys), 0x14, axis, kAlphaBlend);
  drawer.AlignedTextOut(font, left, p.top, right, p.bottom, &GetThirdValueText(text, ye), 0x10, axis, kAlphaBlend);
  const int32_t n = height / H;
  for (int32_t i = 1; i < n; ++i) {
    const int32_t y = p.bottom - int32_t(int64_t(i) * height / n);
    const double v = ys + i * (ye - ys) * (1.0 / n);
    drawer.AlignedTextOut(font, left, y - 10, right, y + 10, &GetThirdValueText(text, v), 0x18, axis, kAlphaBlend);
  }
}

void ZGraphEditor::PaintItems(ZDrawer& drawer) {
  bool foreground = false;
  // Runs from the last index to the first, so within a pass the item at index 0 is painted last
  // and lies on top. The form of the loop also copes with an empty list.
  for (size_t i = items_.size(); i-- > 0;) {
    ZGraphItem* item = items_[i];
    // An item with a child control is left out of both passes.
    if (!item->IsVisible() || item->childControl_) continue;
    if (item->HasFlag(ZGraphItem::kForeground)) {
      foreground = true;
      continue;
    }
    item->Paint(*this, drawer);
  }
  if (!foreground) return;
  for (size_t i = items_.size(); i-- > 0;) {
    ZGraphItem* item = items_[i];
    // Visibility and flag are asked again, because the Paint calls of the first pass have run in
    // between.
    if (item->IsVisible() && !item->childControl_ && item->HasFlag(ZGraphItem::kForeground)) item->Paint(*this, drawer);
  }
}

void ZGraphEditor::PaintOverlays(ZDrawer& drawer) {
  const ZRect& p = PlotRect;
  const bool inside = p.Contains(PointerPos.x, PointerPos.y);
  // 12.
  if ((Flags & (kVerticalCrosshair | kHorizontalCrosshair)) && inside) {
    ZColor c = drawer.GetStdColor(1);
    // Thins the line to 80 out of 255 of the colour's own opacity.
    c.alpha = uint8_t((80u * c.alpha + 80u) >> 8);
    if (Flags & kHorizontalCrosshair) drawer.HorizontalLine(p.left, PointerPos.y, p.right, c, kAlphaBlend);
    if (Flags & kVerticalCrosshair) drawer.VerticalLine(PointerPos.x, p.top, p.bottom, c, kAlphaBlend);
  }
  // 13.
  if (!hoverText_.IsEmpty()) {
    // An item's text takes the place of the readout and is shown even when the pointer is outside
    // the plot.
    ShowHoverText(drawer, hoverText_, hoverColor_, hoverPos_);
  } else if ((Flags & kReadout) && inside) {
    const double fx = PointerFractionX(PointerPos.x), fy = PointerFractionY(PointerPos.y);
    ZString text;
    FormatPoint(text, RangeMinX + (RangeMaxX - RangeMinX) * fx, RangeMinY + (RangeMaxY - RangeMinY) * fy);
    // Alpha 0 lets ShowHoverText choose the colour, and kAtPointer lets it place the box next to
    // the pointer.
    ShowHoverText(drawer, text, ZColor(0, 0, 0, 0), ZPoint(kAtPointer, kAtPointer));
  }
  // 14.
  if (Flags & kRubberBand) {
    const double zx0 = GetZoomXStart(), zx1 = GetZoomXEnd(), zy0 = GetZoomYStart(), zy1 = GetZoomYEnd();
    // Selection holds axis fractions, not pixels, so the band is mapped through the current zoom
    // window each time it is painted.
    auto px = [&](double f) { return Column(std::round(p.left + (f - zx0) * (p.right - p.left) / (zx1 - zx0))); };
    auto py = [&](double f) { return Column(std::round(p.bottom - (f - zy0) * (p.bottom - p.top) / (zy1 - zy0))); };
    // Unzoomed on a plot of (41, 5, 541, 405), a selection of 0.2, 0.3, 0.6, 0.8 gives x from 141
    // to 341 and y from 285 to 85. DrawSelectionRect puts the edges in order.
    DrawSelectionRect(drawer, ZRect(px(Selection[0]), py(Selection[1]), px(Selection[2]), py(Selection[3])), 4);
  }
}

void ZGraphEditor::SetHoverText(const ZString& text, ZColor color) {
  hoverText_ = text;
  hoverColor_ = color;
  // Undoes any fixed position set earlier, so this text appears at the pointer.
  hoverPos_ = ZPoint(kAtPointer, kAtPointer);
}

void ZGraphEditor::PlaceBox(ZRect& out, ZPoint point, ZPoint size, bool offsetX, bool offsetY) const {
  PlaceBoxIn(out, PlotRect, point, size, Scaled(20), offsetX, offsetY);
}

void ZGraphEditor::PlaceBoxIn(ZRect& out, const ZRect& p, ZPoint point, ZPoint size, int32_t d, bool offsetX,
                              bool offsetY) {
  // Places one direction. The box goes after the point if it fits, otherwise before it, but not
  // ahead of `lo`. In 41..541 with extent 60 and offset 20, a point at 100 gives 120..179; at 500
  // it would end past 541 and flips to 419..478. A box too large for the range starts at `lo` and
  // runs over.
  auto place = [](int32_t lo, int32_t hi, int32_t at, int32_t extent, int32_t offset, int32_t& first, int32_t& last) {
    first = std::max(lo, at) + offset;
    if (first + extent > hi) first = std::max(lo, std::min(at, hi) - extent - 1 - offset);
    last = first + extent - 1;
  };
  place(p.top, p.bottom, point.y, size.y, offsetY ? d : 0, out.top, out.bottom);
  place(p.left, p.right, point.x, size.x, offsetX ? d : 0, out.left, out.right);
}

void ZGraphEditor::ShowHoverText(ZDrawer& drawer, const ZString& text, ZColor color, ZPoint position) {
  ZFont* font = GetFont();
  // Two pixels of margin on every side, matching the inset of the text in DrawTextBox. Without a
  // font nothing but the margin remains.
  int32_t w = 4, h = 4;
  if (font) {
    int32_t tw = 0, th = 0;
    font->GetTextExtent(text, tw, th);
    w += tw;
    h += th;
  }
  // x alone decides. A fixed position is used as given, without the offset that keeps the box
  // clear of the pointer.
  const bool atPointer = position.x == kAtPointer;
  ZRect box;
  PlaceBox(box, atPointer ? LocalPointer() : position, ZPoint(w, h), atPointer, atPointer);
  if (color.alpha == 0) color = ContrastColor(drawer.GetStdColor(1));
  // The box takes the grey of the text's contrast colour, so the two stay apart: white text gets a
  // black box, black text one of grey 254, since the weights add up to 65535 and not 65536.
  const ZColor c = ContrastColor(color);
  const uint8_t grey = uint8_t((19595u * c.red + 38469u * c.green + 7471u * c.blue) >> 16);
  DrawTextBox(drawer, text, color, ZColor(grey, grey, grey, color.alpha), font, box);
}

void ZGraphEditor::DrawTextBox(ZDrawer& drawer, const ZString& text, ZColor textColor, ZColor boxColor, ZFont* font,
                               const ZRect& rect) {
  // Repeated here for callers that come directly and not through ShowHoverText.
  if (textColor.alpha == 0) textColor = ContrastColor(drawer.GetStdColor(1));
  drawer.Rectangle(rect.left, rect.top, rect.right, rect.bottom, boxColor, kAlphaBlend);
  // One pixel inside the border, so that the two translucent colours do not add up there. The
  // inside gets 100 out of 255 of the border's opacity.
  drawer.FillRectangle(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1,
                       WithAlpha(boxColor, (100u * boxColor.alpha + 100u) >> 8), kAlphaBlend);
  drawer.AlignedTextOut(font, rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2, &text, 0, textColor,
                        kAlphaBlend);
}
