/*
 * Paints simple control parts from translucent rectangles and triangles in the drawer's standard
 * colours 0 and 1, and supplies the sizes that go with them. Nothing is stored between calls: each
 * result comes from the arguments, the drawer and the style found through the control, so the
 * methods can be called in any order. Right and bottom edges are inclusive throughout, so a line
 * one pixel thick has equal start and end coordinates. Opacity is set by scaling the alpha of a
 * standard colour, which keeps a style's own transparency in effect.
 */
#include "library/gui/controls/ZPlainLook.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/layout/ZLayoutStyle.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZTexturedStyle.h"

#include <algorithm>

namespace {

constexpr int32_t kAlphaBlend = 1;

// Multiplies the alpha the colour already has instead of replacing it: 255 with 90 gives 90, but
// 128 with 90 gives 45. The factor must lie in 0 to 255 for the result to fit the byte.
ZColor WithAlpha(ZColor c, int32_t alpha) {
  c.alpha = uint8_t((c.alpha * alpha) / 255);
  return c;
}

// The top and bottom lines take the corners and the sides run between them. With a translucent
// colour a corner drawn by two lines would be blended twice and show as a darker dot.
void Frame(ZDrawer& d, const ZRect& r, ZColor c) {
  d.FillRectangle(r.left, r.top, r.right, r.top, c, kAlphaBlend);
  d.FillRectangle(r.left, r.bottom, r.right, r.bottom, c, kAlphaBlend);
  // With bottom at most one below top there are no pixels between the two lines, and the side
  // rectangles would come out inverted.
  if (r.bottom - r.top < 2) return;
  d.FillRectangle(r.left, r.top + 1, r.left, r.bottom - 1, c, kAlphaBlend);
  d.FillRectangle(r.right, r.top + 1, r.right, r.bottom - 1, c, kAlphaBlend);
}

// A triangle pointing in a direction (0 left, 1 right, 2 up, 3 down) inside the box.
void Arrow(ZDrawer& d, const ZRect& box, int32_t direction, ZColor c) {
  int32_t w = int32_t(box.Width()), h = int32_t(box.Height());
  // The size follows the shorter side, with a floor of 2 so that a tiny box still gets a visible
  // arrow. A 14 by 14 box gives s = 4: a base reaching 4 pixels to each side of the centre and a
  // depth of 4.
  int32_t s = std::max(2, std::min(w, h) / 3);
  int32_t cx = box.left + w / 2, cy = box.top + h / 2;
  switch (direction) {
  case 0: d.FillTriangle(cx + s / 2, cy - s, cx + s / 2, cy + s, cx - s / 2, cy, c, kAlphaBlend); break;
  case 1: d.FillTriangle(cx - s / 2, cy - s, cx - s / 2, cy + s, cx + s / 2, cy, c, kAlphaBlend); break;
  case 2: d.FillTriangle(cx - s, cy + s / 2, cx + s, cy + s / 2, cx, cy - s / 2, c, kAlphaBlend); break;
  default: d.FillTriangle(cx - s, cy - s / 2, cx + s, cy - s / 2, cx, cy + s / 2, c, kAlphaBlend); break;
  }
}

} // namespace

int32_t ZPlainLook::Metric(const ZControl* control, int32_t index) {
  ZStyle* style = ZLayoutStyle::Of(control);
  int32_t value = style ? style->GetMetric(index) : 0;
  // A positive style value wins. Zero and negative values fall through to the sizes below, and an
  // index without a size here returns the style's value as it is. The result is unscaled, so
  // callers apply ScaleX or ScaleY themselves.
  if (value > 0) return value;
  switch (index) {
  case kListRowHeight:
  case kTreeRowHeight: return 18;
  case kListCheckBoxSize:
  case kTreeCheckBoxSize: return 13;
  case kMaxIconWidth: return 16;
  default: return value;
  }
}

bool ZPlainLook::StyleDrawsControls(const ZControl* control) {
  // Without a style the cast yields null as well, so the answer is false and the plain look does
  // the painting.
  return dynamic_cast<ZTexturedStyle*>(ZLayoutStyle::Of(control)) != nullptr;
}

int32_t ZPlainLook::ScaleX(const ZControl* control, int32_t length) { return ZLayoutStyle::ScaleX(control, length); }

int32_t ZPlainLook::ScaleY(const ZControl* control, int32_t length) { return ZLayoutStyle::ScaleY(control, length); }

void ZPlainLook::PaintListRow(ZControl*, ZDrawer& drawer, const ZRect& rect, uint8_t rowFlags, bool current) {
  // Selection takes precedence: a row that is both selected and current gets the fill and no
  // frame.
  if (rowFlags & 0x08)
    drawer.FillRectangle(rect.left, rect.top, rect.right, rect.bottom, WithAlpha(drawer.GetStdColor(1), 90), kAlphaBlend);
  else if (current)
    Frame(drawer, rect, WithAlpha(drawer.GetStdColor(1), 90));
}

void ZPlainLook::PaintCheckBox(ZControl*, ZDrawer& drawer, uint8_t rowFlags, const ZRect& rect) {
  ZColor c = drawer.GetStdColor(0);
  // A disabled box is dimmed before anything is drawn, so the frame and the filling both inherit
  // the weaker colour.
  if (!(rowFlags & 0x04)) c = WithAlpha(c, 110);
  Frame(drawer, rect, c);
  int32_t state = rowFlags & 3;
  if (state == 0) return;
  // The filling keeps two clear pixels inside the frame line: a box from 0 to 12 is filled from 3
  // to 9. A box too small for that shows its frame alone.
  ZRect inner(rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3);
  if (inner.IsEmpty()) return;
  // The grayed state is dimmed on top of any disabled dimming: an opaque colour gives 110 when
  // enabled and 110 * 110 / 255 = 47 when disabled.
  drawer.FillRectangle(inner.left, inner.top, inner.right, inner.bottom, state == 1 ? c : WithAlpha(c, 110), kAlphaBlend);
}

void ZPlainLook::PaintCheckMark(ZDrawer& drawer, int32_t markState, const ZRect& rect) {
  const uint8_t enabled = (drawer.GetState() & 1) ? 0x04 : 0;
  // The mask keeps a larger mark state from spilling into the enabled and selected bits. The null
  // control is fine because PaintCheckBox does not use that parameter.
  PaintCheckBox(nullptr, drawer, uint8_t((markState & 3) | enabled), rect);
}

void ZPlainLook::PaintTreeLine(ZControl*, ZDrawer& drawer, ZPoint from, ZPoint to) {
  // Ordering the corners lets the caller give the two ends in either direction.
  ZRect r = ZRect(from.x, from.y, to.x, to.y).Ordered();
  drawer.FillRectangle(r.left, r.top, r.right, r.bottom, WithAlpha(drawer.GetStdColor(0), 100), kAlphaBlend);
}

void ZPlainLook::PaintTreeBox(ZControl*, ZDrawer& drawer, const ZRect& rect, ZPoint centre, bool open) {
  ZColor c = drawer.GetStdColor(0);
  Frame(drawer, rect, c);
  // The arms stop short of the frame: a box 9 wide gives 9 / 2 - 2 = 2, a stroke of 5 pixels
  // through the centre. The floor of 1 keeps the sign readable in very small boxes.
  int32_t arm = std::max(1, int32_t(rect.Width()) / 2 - 2);
  drawer.FillRectangle(centre.x - arm, centre.y, centre.x + arm, centre.y, c, kAlphaBlend);
  // The vertical stroke turns the minus of an open node into the plus of a closed one.
  if (!open) drawer.FillRectangle(centre.x, centre.y - arm, centre.x, centre.y + arm, c, kAlphaBlend);
}

void ZPlainLook::PaintMenuBarItem(ZControl*, ZDrawer& drawer, const ZRect& rect, bool selected, bool) {
  if (!selected) return;
  ZColor c = drawer.GetStdColor(1);
  // Adding 1 before the shift makes an opaque colour come out at exactly 96, since 256 * 96 / 256
  // = 96. An alpha of 127 gives 48.
  c.alpha = uint8_t((c.alpha + 1) * 96 >> 8);
  drawer.FillRectangle(rect.left, rect.top, rect.right, rect.bottom, c, kAlphaBlend);
}

void ZPlainLook::PaintSubmenuArrow(ZControl*, ZDrawer& drawer, const ZRect& strip) {
  Arrow(drawer, strip, 1, drawer.GetStdColor(0));
}

int32_t ZPlainLook::SubmenuArrowWidth(const ZControl* control) { return ScaleX(control, 8); }

void ZPlainLook::PaintPopupFrame(ZControl* control, ZDrawer& drawer) {
  // The frame lies on the window's outermost pixels, hence the 1 taken off each inclusive edge.
  Frame(drawer, ZRect(0, 0, control->GetWidth() - 1, control->GetHeight() - 1), WithAlpha(drawer.GetStdColor(0), 120));
}

int32_t ZPlainLook::ScrollBarThickness(const ZScrollBar* bar) { return ScaleX(bar, 14); }

int32_t ZPlainLook::ScrollBarArrowLength(const ZScrollBar* bar) {
  // The arrow is as long as the bar is thick, which makes its box square. The actual client area
  // is used, so a bar sized differently from ScrollBarThickness still gets matching arrows.
  return int32_t(bar->IsHorizontal() ? bar->clientRect.Height() : bar->clientRect.Width());
}

int32_t ZPlainLook::ScrollBarMinimalThumb(const ZScrollBar* bar) { return ScaleX(bar, 10); }

void ZPlainLook::PaintScrollBar(ZScrollBar* bar, ZDrawer& drawer) {
  ZRect r = bar->clientRect;
  if (r.IsEmpty()) return;
  drawer.FillRectangle(r.left, r.top, r.right, r.bottom, WithAlpha(drawer.GetStdColor(1), 60), kAlphaBlend);
  ZColor ink = drawer.GetStdColor(0);
  int32_t a = ScrollBarArrowLength(bar);
  if (bar->IsHorizontal()) {
    // Both arrow boxes are a pixels long with inclusive edges: for a = 14 and left = 0 the first
    // one covers 0 to 13.
    Arrow(drawer, ZRect(r.left, r.top, r.left + a - 1, r.bottom), 0, ink);
    Arrow(drawer, ZRect(r.right - a + 1, r.top, r.right, r.bottom), 1, ink);
    // The thumb positions are offsets from the start of the client area, not from the end of the
    // arrow. The thumb is inset by 2 pixels across the bar so that the track shows on both sides.
    drawer.FillRectangle(r.left + bar->thumbStart, r.top + 2, r.left + bar->thumbEnd, r.bottom - 2, WithAlpha(ink, 140),
                         kAlphaBlend);
  } else {
    Arrow(drawer, ZRect(r.left, r.top, r.right, r.top + a - 1), 2, ink);
    Arrow(drawer, ZRect(r.left, r.bottom - a + 1, r.right, r.bottom), 3, ink);
    drawer.FillRectangle(r.left + 2, r.top + bar->thumbStart, r.right - 2, r.top + bar->thumbEnd, WithAlpha(ink, 140),
                         kAlphaBlend);
  }
}
