/*
 * Loads, lays out and paints sliders and progress bars in both directions. Layout is the shared
 * geometry: it cuts the value button off the rectangle, insets the track and works out which
 * pixels stand for the values 0 and 1. Paint starts from that result, turns its two positions into
 * pixels and draws track, selection and pointers in that order. Code that answers mouse or content
 * queries should go through Layout as well, so that it agrees with the painted picture.
 */
#include "library/gui/styles/ZStyleTracker.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleControlFacets.h"
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

// Raises both widths to at least 60 and then scales them in place: 40 at scale 1.5 becomes 90.
// Because the scaled result is written back, a second call on the same element would scale again,
// to 135, so call it once after each load.
void WidenValueButton(ZStyleElement& button, ZStyle& style) {
  ZStyleElementState& normal = button.Normal();
  if (!normal.layers.empty()) {
    int32_t& minw = normal.layers.front()->layout.minw;
    minw = style.ScaleX(std::max(minw, 60));
  }
  normal.rect.width = style.ScaleX(std::max(normal.rect.width, 60));
}

void ZStyleTracker::Clear() {
  for (ZStyleElement* e : {&image, &selector, &valueButton, &pointer}) e->Clear();
}

void ZStyleTracker::Load(ZXMLNode& node, ZStyle& style) {
  image.Load(*node.GetOrAddSubItem("image"), style, 0);
  selector.Load(*node.GetOrAddSubItem("selector"), style, 0);
  selectorOverlay = ZStyleAttributes::Int(node, "selectoroverlay", 0);
  borderSize = ZStyleAttributes::Int(node, "bordersize", 0);
  valueBorderSize = ZStyleAttributes::Int(node, "valuebordersize", 0);
  enableValueButton = uint8_t(ZStyleAttributes::Int(node, "enablevaluebutton", 0));
  if (enableValueButton) {
    valueButton.Load(*node.GetOrAddSubItem("valuebutton"), style, 0);
    WidenValueButton(valueButton, style);
  }
  enablePointer = uint8_t(ZStyleAttributes::Int(node, "enablepointer", 0));
  // Leaving here keeps the former resize flags, which does no harm because Layout and Paint read
  // them only when enablePointer is set.
  if (!enablePointer) return;
  resizePointerX = ZStyleAttributes::Int(node, "resizepointerx", 1);
  resizePointerY = ZStyleAttributes::Int(node, "resizepointery", 1);
  pointer.Load(*node.GetOrAddSubItem("pointer"), style, 0);
}

ZStyleTracker::Geometry ZStyleTracker::Layout(const ZRect& rect, bool withValueButton, const ZStyle& style) const {
  Geometry g;
  ZRect& r = g.track;
  r = rect;
  // 1.
  if (enableValueButton && withValueButton) {
    const ZStyleElementState& n = valueButton.Normal();
    // A horizontal button needs a track at least 1.3 times its width, so one of 100 pixels takes
    // about 130. On a narrower track the button's rectangle stays empty, which callers test for.
    // The vertical case has no such limit.
    const int32_t b = n.rect.width;
    if (vertical) {
      const int32_t h = std::max(style.ScaleY(16), n.value ? n.rect.width : n.rect.height);
      g.valueButton = r;
      g.valueButton.top = r.bottom - h;
      // The track ends one pixel before the button, so the two never share a row: with bottom 199
      // and h 20 the button starts at 179 and the track ends at 178.
      r.bottom = g.valueButton.top - 1;
    } else if (b * 1.3 <= double(r.Width())) {
      g.valueButton = r;
      g.valueButton.left = r.right - b;
      r.right = r.right - b - 1;
    }
  }
  // 2.
  if (vertical) {
    r.top += borderSize;
    r.bottom -= borderSize;
    // Vertical values grow upwards, so start is the larger coordinate and the later insets have
    // their signs swapped.
    g.start = r.bottom;
    g.end = r.top;
  } else {
    r.left += borderSize;
    r.right -= borderSize;
    g.start = r.left;
    g.end = r.right;
  }
  // 3.
  if (enablePointer) {
    const ZStyleElementState& n = pointer.Normal();
    int32_t& pw = g.pointerWidth;
    int32_t& ph = g.pointerHeight;
    pw = n.rect.width;
    ph = n.value ? n.rect.width : n.rect.height;
    if (!vertical) {
      const int32_t f = int32_t(r.Height());
      if (resizePointerY && ph < f) {
        // The width follows the height's growth and needs the old ph, so ph is replaced
        // afterwards. A pointer of 10 by 20 on a track 30 high becomes (11 * 30 - 1) / 20 = 16 by
        // 30. One already taller than the track keeps its size.
        if (resizePointerX && ph > 0) pw = int32_t((int64_t(pw + 1) * f - 1) / ph);
        ph = f;
      }
      // Half a pointer is taken off both ends, after resizing, so that a pointer centred on an end
      // value stays within the track.
      g.start += pw / 2;
      g.end -= pw / 2;
    } else {
      const int32_t f = int32_t(r.Width());
      if (resizePointerX && pw < f) {
        if (resizePointerY && pw > 0) ph = int32_t((int64_t(f) * (ph + 1) - 1) / pw);
        pw = f;
      }
      g.start -= ph / 2;
      g.end += ph / 2;
    }
  }
  // 4.
  if (vertical) {
    g.start -= valueBorderSize;
    g.end += valueBorderSize;
  } else {
    // This inset moves just the value range; g.track keeps its size and is painted in full.
    g.start += valueBorderSize;
    g.end -= valueBorderSize;
  }
  return g;
}

bool ZStyleTracker::Paint(ZControl* control, ZDrawer& drawer, double a, double b, const ZRect& rect, uint8_t flags,
                          bool withValueButton, const ZStyle& style) {
  // 1, 2.
  const ZRect saved = drawer.GetClipRect();
  const Geometry g = Layout(rect, withValueButton, style);
  ZRect r = g.track;
  if (!g.valueButton.IsEmpty())
    valueButton.PaintForState(control, drawer, g.valueButton.left, g.valueButton.top, g.valueButton.right,
                              g.valueButton.bottom, flags, true);
  // 3.
  const int64_t w = int64_t(g.end) - g.start - 1;
  const auto at = [&](double p, int32_t none) {
    // The negated comparison also catches NaN, which like kNone yields the given edge of the whole
    // rectangle. Without a, the selection thus begins at the zero end; without b, it runs to the
    // far end.
    if (!(p < 1e300)) return none;
    return int32_t(std::clamp<int64_t>(g.start + int64_t(std::trunc(double(w) * p)), INT32_MIN, INT32_MAX));
  };
  const int32_t A = at(a, vertical ? rect.bottom : rect.left);
  const int32_t B = at(b, vertical ? rect.top : rect.right);
  // 4.
  if (enablePointer && !resizePointerY) {
    const ZStyleElementState& n = image.Normal();
    if (vertical) {
      const int32_t size = n.rect.width;
      r.left = int32_t((int64_t(r.left) + r.right - size + 1) / 2);
      r.right = r.left + size - 1;
    } else {
      const int32_t size = n.value ? n.rect.width : n.rect.height;
      // Centres a track of the picture's own thickness: top 0, bottom 29 and size 10 give 10 to
      // 19. The middle stays the same, so the pointer is still centred on it.
      r.top = int32_t((int64_t(r.top) + r.bottom - size + 1) / 2);
      r.bottom = r.top + size - 1;
    }
  }
  // 5. Along the axis: the track before A and after B, the selection from A to B.
  const auto clipped = [&](ZStyleElement& e, int32_t from, int32_t to) {
    const ZRect part = vertical ? ZRect(r.left, std::min(from, to), r.right, std::max(from, to))
                                : ZRect(std::min(from, to), r.top, std::max(from, to), r.bottom);
    // The part is cut to the caller's clip so nothing is painted outside it. The element itself is
    // painted at the full track size, which makes the pieces line up as one picture.
    const ZRect clip = saved.Intersected(part);
    if (clip.IsEmpty()) return;
    drawer.SetClipRect(clip);
    e.PaintForState(control, drawer, r.left, r.top, r.right, r.bottom, flags, true);
  };
  const int32_t low = vertical ? r.bottom : r.left, high = vertical ? r.top : r.right;
  // Multiplying by step turns the comparisons below into "further along the axis" for both
  // directions.
  const int32_t step = vertical ? -1 : 1;
  if (!selectorOverlay) {
    // The track stops one pixel short of the selection. For a horizontal track from 0 to 99 with A
    // 20 and B 60, it covers 0 to 19 and 61 to 99, and the selector 20 to 60.
    if ((A - low) * step > 0) clipped(image, low, A - step);
    if ((high - B) * step > 0) clipped(image, B + step, high);
  } else {
    image.PaintForState(control, drawer, r.left, r.top, r.right, r.bottom, flags, true);
  }
  // Equal positions still paint one pixel of selection; B before A paints none.
  if ((B - A) * step >= 0) clipped(selector, A, B);
  // The pointer and the control's content reach beyond the last part, so the caller's clip must be
  // back before they are painted.
  drawer.SetClipRect(saved);
  // 6, 7.
  if (!enablePointer || (control && control->controlType == 21)) return true;
  auto* facet = dynamic_cast<ZStyleTrackerFacet*>(control);
  // The content goes below the pointers, so it is painted here, and the false result keeps the
  // control from painting it a second time.
  if (facet) facet->PaintContent(drawer);
  const auto pointerAt = [&](int32_t p) {
    const int32_t pw = g.pointerWidth, ph = g.pointerHeight;
    const int32_t x = vertical ? int32_t((int64_t(r.left) + r.right - pw + 1) / 2) : p - pw / 2;
    const int32_t y = vertical ? p - ph / 2 : int32_t((int64_t(r.top) + r.bottom - ph + 1) / 2);
    pointer.PaintForState(control, drawer, x, y, x + pw - 1, y + ph - 1, flags, true);
  };
  const int32_t values = facet ? facet->valueCount : 0;
  // A single value sits at B. With two, the pointer at A is painted last and covers the other
  // where they overlap.
  if (values >= 1) pointerAt(B);
  if (values >= 2) pointerAt(A);
  return false;
}
