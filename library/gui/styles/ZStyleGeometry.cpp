// Control frame and caption geometry: client rectangles, borders, outer sizes, caption
// sizes and the caption hit test, from the per-type borders and caption heights of the
// concrete style (a top-level window takes the window border metrics).
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"

#include <algorithm>
#include <cstdint>

namespace {

// Style values come from definition files: sums are kept inside int32.
int32_t Sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Guards the index into DefaultLayoutBorders and keeps GetBorderOverhang from looking up borders
// for types outside the range. kControlTypes itself is already out of range.
bool ValidType(int32_t type) { return type >= 0 && type < ZStyle::kControlTypes; }

} // namespace

// A window returns the same metric pair whatever inner says. Other controls ask the concrete style
// through GetControlBorders, which distinguishes outer from inner borders by control type.
ZPoint ZStyle::BorderPair(ZControl* control, bool inner) {
  if (control->IsWindow()) return ZPoint(Metrics[kMetricWindowBorderX], Metrics[kMetricWindowBorderY]);
  ZPoint out;
  return GetControlBorders(out, control->controlType, inner);
}

// The caption height replaces the top edge and is not added to the border already there. With
// captionType 0 the rectangle stays untouched.
void ZStyle::ApplyCaptionTop(ZControl* control, ZRect& rect) {
  if (control->captionType == 0) return;
  rect.top = GetCaptionHeight(control->controlType, control->captionType, control->IsWindow());
}

// The border counts once per side. Widening to 64 bits before doubling keeps extreme borders from
// overflowing ahead of the clamp.
int32_t ZStyle::AddBorders(ZControl* control, bool vertical, int32_t value) {
  const ZPoint b = BorderPair(control, false);
  return Sat(int64_t(value) + 2 * int64_t(vertical ? b.y : b.x));
}

int32_t ZStyle::SubtractBorders(ZControl* control, bool vertical, int32_t value) {
  const ZPoint b = BorderPair(control, false);
  return Sat(int64_t(value) - 2 * int64_t(vertical ? b.y : b.x));
}

// Right and bottom are inclusive, hence the - 1: a width of 100 with a border of 2 spans columns 2
// to 97.
void ZStyle::GetClientRects(ZControl* control, ZRect& outer, ZRect& inner) {
  const int64_t w = control->GetWidth(), h = control->GetHeight();
  ZPoint b = BorderPair(control, false);
  outer = ZRect(b.x, b.y, Sat(w - 1 - b.x), Sat(h - 1 - b.y));
  if (!control->IsWindow()) {
    b = BorderPair(control, true);
    inner = ZRect(b.x, b.y, Sat(w - 1 - b.x), Sat(h - 1 - b.y));
  } else {
    inner = outer;
  }
  ApplyCaptionTop(control, outer);
  ApplyCaptionTop(control, inner);
}

// Only y is compared, so x has no influence and points above the control count too. The window
// argument is false for windows as well, unlike in the other caption methods here.
bool ZStyle::IsInCaption(ZControl* control, ZPoint point) {
  const int32_t limit = control->captionType != 0
                            ? GetCaptionHeight(control->controlType, control->captionType, false)
                            : BorderPair(control, true).y;
  return point.y < limit;
}

// Only negative borders overhang, counted for both sides: a border of -3 reports 6, a border of 4
// reports 0.
ZPoint& ZStyle::GetBorderOverhang(ZPoint& out, ZControl* control) {
  if (!ValidType(control->controlType)) return out = ZPoint();
  const ZPoint b = BorderPair(control, false);
  return out = ZPoint(Sat(std::max<int64_t>(0, -2 * int64_t(b.x))), Sat(std::max<int64_t>(0, -2 * int64_t(b.y))));
}

ZPoint& ZStyle::GetDefaultLayoutBorder(ZPoint& out, ZControl* control) {
  return out = ValidType(control->controlType) ? DefaultLayoutBorders[control->controlType] : ZPoint();
}

// The width is left at 0. Without a caption the height is the inner top and bottom borders
// together, so a border of 5 gives 10.
ZPoint& ZStyle::GetCaptionSize(ZPoint& out, ZControl* control) {
  out.x = 0;
  out.y = control->captionType != 0
              ? GetCaptionHeight(control->controlType, control->captionType, control->IsWindow())
              : Sat(2 * int64_t(BorderPair(control, true).y));
  return out;
}

void ZStyle::ResetWindowHeight(ZControl* window) {
  window->size.y = 0;
  window->collapsedSize.y = 0;
}

// With a caption, its height stands in for the top border and b.y is added once, for the bottom:
// height 30, border 3 and caption 20 give 53. Without one the border counts twice, giving 36.
ZPoint& ZStyle::GetOuterSize(ZPoint& out, ZControl* control, int32_t width, int32_t height, bool inner) {
  const ZPoint b = BorderPair(control, inner);
  out.x = Sat(int64_t(width) + 2 * int64_t(b.x));
  if (control->captionType != 0)
    out.y = Sat(int64_t(height) + b.y +
                GetCaptionHeight(control->controlType, control->captionType, control->IsWindow()));
  else
    out.y = Sat(int64_t(height) + 2 * int64_t(b.y));
  return out;
}
