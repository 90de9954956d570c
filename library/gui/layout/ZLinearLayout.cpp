/*
 * Lines controls up along one axis in two passes, which ZSideLayout runs as well. ColumnSums or
 * RowSums first adds up ratios, fixed lengths and spacing, and writes the computed length of
 * plastic controls into their size field. PlaceColumn or PlaceRow then reads both the sums and
 * those sizes, so the summing has to come first, over the same layout. Measure starts with the
 * same sums but hands them to MinimalColumnLength or MinimalRowLength instead of placing anything.
 * Lengths are added in 64 bits and clamped when they go into 32-bit fields; rectangle edges are
 * inclusive.
 */
#include "library/gui/layout/ZLinearLayout.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/layout/ZLayoutStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

// A length outside the 32-bit range stops at the limit instead of wrapping to the other sign:
// 3000000000 becomes 2147483647.
int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool KeepsAspect(const ZControl* c) { return c->HasFlag(kFlagSaveRatioX) || c->HasFlag(kFlagSaveRatioY); }

// The cap of a ratio control on an axis: its maximal size when resizable that way, else its
// minimal size, scaled; none for the unlimited value.
int64_t Cap(const ZControl* c, bool horizontal) {
  bool resizable = c->HasFlag(horizontal ? kFlagResizableX : kFlagResizableY);
  int32_t cap = horizontal ? (resizable ? c->maxSize.x : c->minSize.x) : (resizable ? c->maxSize.y : c->minSize.y);
  // INT64_MAX leaves the share unchanged in the callers' std::min. The test comes before the
  // scaling, so the unlimited value itself is never scaled.
  if (cap == ZControl::kNoLimit) return INT64_MAX;
  return horizontal ? ZLayoutStyle::ScaleX(c, cap) : ZLayoutStyle::ScaleY(c, cap);
}

// No visible control, or one that takes the whole rectangle: nothing more to place.
// Otherwise tells whether any visible control keeps its aspect.
bool PlacedAlone(ZLayout& layout, const ZRect& r, bool& keepAspect) {
  // keepAspect is only ever raised in this loop, so the caller has to pass it in as false.
  int32_t visible = 0;
  ZControl* only = nullptr;
  for (int32_t i = 0; i < layout.Count(); ++i) {
    ZControl* c = layout.At(i);
    if (!c->IsVisible()) continue;
    ++visible;
    only = c;
    keepAspect = keepAspect || KeepsAspect(c);
  }
  // A lone control gets the full rectangle whatever its ratio, cap or own size.
  if (visible == 1) only->PlaceInRect(r);
  return visible <= 1;
}

} // namespace

ZLinearLayout::ZLinearLayout(ZControl* owner, int32_t dir) : ZLayout(owner), direction(dir) {}

// Without the attribute the layout data keeps its value. GetCachedAttribute takes no name, so it
// relies on the HasAttribute call just before it.
void ZLinearLayout::LoadSpace(ZControl* control, ZXMLNode& node) {
  if (control && node.HasAttribute("space")) control->layoutData = node.GetCachedAttribute().GetInt32();
}

void ZLinearLayout::LoadControlAttributes(ZControl* control, ZXMLNode& node) { LoadSpace(control, node); }

// Has a side effect: the height of each visible plastic control is computed from the column's
// width and stored in size.y, where PlaceColumn picks it up if the control has no ratio.
ZLinearLayout::Sums ZLinearLayout::ColumnSums(ZLayout& layout, int32_t width, const ZLayoutSizeGetter& getter) {
  Sums s;
  int32_t spacing = layout.Spacing();
  for (int32_t i = 0; i < layout.Count(); ++i) {
    ZControl* c = layout.At(i);
    if (!c->IsVisible()) continue;
    ++s.visible;
    if (c->HasFlag(kFlagPlastic)) {
      // A plastic control trades one length for the other: the outer width less both borders
      // becomes a client width, that gives a client height, and this goes back to an outer height.
      // Axis 0 is x and 1 is y.
      int32_t client = ZLayoutStyle::OuterToClient(c, 0, Clamp32(int64_t(width) - 2 * int64_t(c->effectiveBorder.x)));
      int32_t h = ZLayoutStyle::ClientToOuter(c, 1, c->ComputePlasticSize(0, client));
      c->size.y = h;
      if (c->layoutRatio.y != 0)
        s.plasticRatio += h;
      else
        s.plasticFixed += h;
      // A plastic control with a ratio counts in both ratio and plasticRatio. Placing uses just
      // the ratio, as its room comes out of the shared rest; Measure adds plasticRatio to the
      // minimal length.
      s.ratio += c->layoutRatio.y;
    } else if (c->layoutRatio.y != 0 && !c->IsCollapsed()) {
      s.ratio += c->layoutRatio.y;
    } else {
      // A collapsed control lands here even with a ratio, and PlaceColumn tests the same
      // condition. If the two disagreed, the shares would no longer add up to the rest.
      s.fixed += getter.Height(c);
    }
    // Spacing is added after the last control too, so users of the sum take one off again: heights
    // 20 and 30 with spacing 4 give 58, of which 54 are really taken.
    s.fixed += int64_t(c->layoutData) + spacing;
  }
  return s;
}

// The same sums with the axes swapped: plastic widths follow from the row's height and are stored
// in size.x.
ZLinearLayout::Sums ZLinearLayout::RowSums(ZLayout& layout, int32_t height, const ZLayoutSizeGetter& getter) {
  Sums s;
  int32_t spacing = layout.Spacing();
  for (int32_t i = 0; i < layout.Count(); ++i) {
    ZControl* c = layout.At(i);
    if (!c->IsVisible()) continue;
    ++s.visible;
    if (c->HasFlag(kFlagPlastic)) {
      int32_t client = ZLayoutStyle::OuterToClient(c, 1, Clamp32(int64_t(height) - 2 * int64_t(c->effectiveBorder.y)));
      int32_t w = ZLayoutStyle::ClientToOuter(c, 0, c->ComputePlasticSize(1, client));
      c->size.x = w;
      if (c->layoutRatio.x != 0)
        s.plasticRatio += w;
      else
        s.plasticFixed += w;
      s.ratio += c->layoutRatio.x;
    } else if (c->layoutRatio.x != 0) {
      // Unlike in a column, a collapsed control with a ratio still shares the rest here, and
      // PlaceRow does likewise.
      s.ratio += c->layoutRatio.x;
    } else {
      s.fixed += getter.Width(c);
    }
    s.fixed += int64_t(c->layoutData) + spacing;
  }
  return s;
}

// Finds the length at which every measured ratio control gets at least its own height. A control
// needs height * ratio sum / own ratio; the largest need wins. With heights 30 and 40 and ratios 1
// and 2 the needs are 90 and 60, so 90 is added, and the shares become 30 and 60.
int32_t ZLinearLayout::MinimalColumnLength(ZLayout& layout, int64_t total, int64_t ratio,
                                           const ZLayoutSizeGetter& getter) {
  int64_t extra = 0;
  if (ratio >= 1) {
    for (int32_t i = 0; i < layout.Count(); ++i) {
      ZControl* c = layout.At(i);
      // Skipping ratios of 0 or less also keeps the division below from dividing by zero.
      if (!c->IsVisible() || c->layoutRatio.y <= 0 || c->HasFlag(kFlagPlastic) || c->IsCollapsed()) continue;
      extra = std::max(extra, int64_t(getter.Height(c)) * ratio / c->layoutRatio.y);
    }
  }
  return Clamp32(std::max<int64_t>(0, total - layout.Spacing() + extra));
}

int32_t ZLinearLayout::MinimalRowLength(ZLayout& layout, int64_t total, int64_t ratio, const ZLayoutSizeGetter& getter) {
  int64_t extra = 0;
  if (ratio >= 1) {
    for (int32_t i = 0; i < layout.Count(); ++i) {
      ZControl* c = layout.At(i);
      if (!c->IsVisible() || c->layoutRatio.x <= 0 || c->HasFlag(kFlagPlastic)) continue;
      extra = std::max(extra, int64_t(getter.Width(c)) * ratio / c->layoutRatio.x);
    }
  }
  return Clamp32(std::max<int64_t>(0, total - layout.Spacing() + extra));
}

// Here fixed is the sum with one spacing per visible control, and ratio the sum of the ratios
// still to be served. A reversed column is walked from the last control upwards from the bottom
// edge, so the order on screen stays the same but the controls gather at the bottom.
void ZLinearLayout::PlaceColumn(ZLayout& layout, const ZRect& r, int64_t fixed, int64_t ratio, bool reverse) {
  // 1.
  bool keepAspect = false;
  if (PlacedAlone(layout, r, keepAspect)) return;
  // 2.
  int64_t spacing = layout.Spacing();
  // In an area that is too small the rest stops at 0: ratio controls shrink to nothing, while
  // fixed ones keep their size and may run past the edge.
  int64_t remaining = std::max<int64_t>(0, r.Height() - (keepAspect ? spacing : fixed - spacing));
  int64_t ratioLeft = ratio;
  // 3.
  int64_t cursor = reverse ? r.bottom : r.top;
  for (int32_t n = 0; n < layout.Count(); ++n) {
    ZControl* c = layout.At(reverse ? layout.Count() - 1 - n : n);
    if (!c->IsVisible()) continue;
    int64_t size;
    if (c->layoutRatio.y == 0 || c->IsCollapsed()) {
      size = int64_t(c->IsCollapsed() ? c->collapsedSize.y : c->size.y) + 2 * int64_t(c->effectiveBorder.y);
    } else {
      // Dividing what is left by the ratios left loses no pixel to rounding: 100 over ratios 1 and
      // 2 gives 33, then 2 * 67 / 2 = 67.
      size = ratioLeft > 0 ? int64_t(c->layoutRatio.y) * remaining / ratioLeft : 0;
      // Room refused by a cap goes to the ratio controls still to come: with 100 left, ratios 1
      // and 1 and a first cap of 20, the second gets 80. Those already placed get nothing more.
      size = std::min(size, Cap(c, false));
      remaining -= size;
      ratioLeft -= c->layoutRatio.y;
    }
    // With inclusive edges a size of 0 gives an end one before the start, an empty rectangle.
    size = std::max<int64_t>(size, 0);
    if (reverse)
      c->PlaceInRect(ZRect(r.left, Clamp32(cursor - size + 1), r.right, Clamp32(cursor)));
    else
      c->PlaceInRect(ZRect(r.left, Clamp32(cursor), r.right, Clamp32(cursor + size - 1)));
    int64_t step = size + spacing + c->layoutData;
    cursor = reverse ? cursor - step : cursor + step;
  }
}

// Works like PlaceColumn along x, with two extra cases, tested before the ratio: controls that
// keep their aspect and a caption bar element at index 0.
void ZLinearLayout::PlaceRow(ZLayout& layout, const ZRect& r, int64_t fixed, int64_t ratio, bool reverse) {
  bool keepAspect = false;
  if (PlacedAlone(layout, r, keepAspect)) return;
  int64_t spacing = layout.Spacing();
  int64_t remaining = std::max<int64_t>(0, r.Width() - (keepAspect ? spacing : fixed - spacing));
  int64_t ratioLeft = ratio;
  int64_t cursor = reverse ? r.right : r.left;
  for (int32_t n = 0; n < layout.Count(); ++n) {
    int32_t index = reverse ? layout.Count() - 1 - n : n;
    ZControl* c = layout.At(index);
    if (!c->IsVisible()) continue;
    int64_t size;
    if (KeepsAspect(c) && c->minSize.x > 0 && c->minSize.y > 0) {
      // Sized by its aspect, leaving the later controls their minimal widths.
      int64_t later = 0;
      for (int32_t j = index + 1; j < layout.Count(); ++j) later += layout.At(j)->minSize.x;
      int64_t a = remaining - later;
      int64_t b = r.Height() - 2 * int64_t(c->effectiveBorder.y);
      // The smaller of the free width and the width that fits the height, multiplied out so that
      // only one division rounds. With a minimal size of 40 x 20, 100 free and a height of 30 this
      // is min(2000, 1200) / 20 = 60.
      size = std::min(a * c->minSize.y, b * c->minSize.x) / c->minSize.y;
      size = std::max<int64_t>(size, 0);
      remaining -= size;
      ratioLeft -= c->layoutRatio.x;
    } else if (index == 0 && c->HasFlag(kFlagCaptionBarElement)) {
      // In a reversed row index 0 comes last, so it fills what remains between the left edge and
      // the cursor: left 0 and cursor 79 give 80.
      size = cursor - r.left + 1;
      if (c->layoutRatio.x != 0) {
        remaining -= size;
        ratioLeft -= c->layoutRatio.x;
      }
    } else if (c->layoutRatio.x != 0) {
      size = ratioLeft > 0 ? int64_t(c->layoutRatio.x) * remaining / ratioLeft : 0;
      size = std::min(size, Cap(c, true));
      remaining -= size;
      ratioLeft -= c->layoutRatio.x;
    } else {
      size = int64_t(c->IsCollapsed() ? std::max(c->size.x, c->collapsedSize.x) : c->size.x) +
             2 * int64_t(c->effectiveBorder.x);
    }
    size = std::max<int64_t>(size, 0);
    if (reverse)
      c->PlaceInRect(ZRect(Clamp32(cursor - size + 1), r.top, Clamp32(cursor), r.bottom));
    else
      c->PlaceInRect(ZRect(Clamp32(cursor), r.top, Clamp32(cursor + size - 1), r.bottom));
    int64_t step = size + spacing + c->layoutData;
    cursor = reverse ? cursor - step : cursor + step;
  }
}

// The default rectangle is returned even when no control is visible, as this layout claims the
// whole area.
ZRect ZLinearLayout::Place(ZControl*, const ZRect& rect) {
  const ZLayoutSizeGetter& getter = ZPlacementSizeGetter::Instance();
  if (direction == kColumn) {
    Sums s = ColumnSums(*this, Clamp32(rect.Width()), getter);
    if (s.visible > 0) PlaceColumn(*this, rect, s.fixed + s.plasticFixed, s.ratio, reverse);
  } else {
    Sums s = RowSums(*this, Clamp32(rect.Height()), getter);
    if (s.visible > 0) PlaceRow(*this, rect, s.fixed + s.plasticFixed, s.ratio, reverse);
  }
  return ZRect();
}

void ZLinearLayout::Measure(ZControl*, ZLayoutMeasure& m, const ZLayoutSizeGetter& g) {
  if (Count() == 0) return;
  int32_t spacing = Spacing();
  if (direction == kColumn) {
    int32_t w = 0;
    bool counted = false;
    for (int32_t i = 0; i < Count(); ++i) {
      ZControl* c = At(i);
      if (!c->IsVisible()) continue;
      w = std::max(w, g.Width(c));
      // Excluded controls still widen the column, but a column with no other visible controls adds
      // nothing to the measure.
      counted = counted || !c->HasFlag(kFlagExcludedFromSides);
    }
    if (counted) {
      // The width has to be final here, since plastic heights are computed from it.
      Sums s = ColumnSums(*this, w, g);
      int32_t h = MinimalColumnLength(*this, s.fixed + s.plasticFixed + s.plasticRatio, s.ratio, g);
      m.consumedX = Clamp32(int64_t(m.consumedX) + w + spacing);
      m.minClientX = Clamp32(std::max<int64_t>(0, int64_t(m.minClientX) - w - spacing));
      m.minClientY = std::max(m.minClientY, h);
    }
  } else {
    int32_t h = 0;
    for (int32_t i = 0; i < Count(); ++i)
      if (At(i)->IsVisible()) h = std::max(h, g.Height(At(i)));
    Sums s = RowSums(*this, h, g);
    int32_t length = MinimalRowLength(*this, s.fixed + s.plasticFixed + s.plasticRatio, s.ratio, g);
    m.consumedY = Clamp32(int64_t(m.consumedY) + h + spacing);
    m.minClientY = Clamp32(std::max<int64_t>(0, int64_t(m.minClientY) - h - spacing));
    m.minClientX = std::max({0, m.minClientX, length});
  }
  m.leftEdge = m.topEdge = m.rightEdge = m.bottomEdge = 0;
}

// Bit 1 stands for x and bit 2 for y. A control contributes a direction only if it is resizable
// that way and has a positive ratio there: own 3 with ratios 1 and 0 adds just bit 1.
void ZLinearLayout::GetStretch(uint8_t& directions) {
  directions = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    ZControl* c = At(i);
    if (!c->IsVisible()) continue;
    uint8_t own = 0;
    c->GetResizable(own);
    if (c->layoutRatio.x > 0) directions |= own & 1;
    if (c->layoutRatio.y > 0) directions |= own & 2;
  }
}
