/*
 * Cuts a bar off one edge of the area and fills it using ZLinearLayout's static routines. Extent
 * finds the bar's depth, the sums and placement run along its length, and Place returns the area
 * that is left. A lone plastic control has no fixed depth, so Place and MeasureMinimal first
 * compute it from the bar's length and store it in minSize. This has to happen before Extent asks
 * the size getter.
 */
#include "library/gui/layout/ZSideLayout.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/layout/ZLayoutStyle.h"
#include "library/gui/layout/ZLinearLayout.h"

#include <algorithm>

namespace {

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

[[noreturn]] void InvalidDirection() { throw ZException("Invalid side-layout direction."); }

} // namespace

ZSideLayout::ZSideLayout(ZControl* owner, uint32_t dir) : ZLayout(owner), direction(dir) {}

void ZSideLayout::LoadControlAttributes(ZControl* control, ZXMLNode& node) { ZLinearLayout::LoadSpace(control, node); }

// The bar's depth (the widest or tallest visible control) and how many visible controls
// are not excluded from it.
void ZSideLayout::Extent(const ZLayoutSizeGetter& g, bool vertical, int32_t& extent, int32_t& present) const {
  // The results are accumulated, so the caller passes both in as 0. An excluded control still
  // deepens the bar, but a bar holding no others has present 0.
  for (int32_t i = 0; i < Count(); ++i) {
    ZControl* c = At(i);
    if (!c->IsVisible()) continue;
    extent = std::max(extent, vertical ? g.Width(c) : g.Height(c));
    if (!c->HasFlag(kFlagExcludedFromSides)) ++present;
  }
}

// Hidden controls count towards the total: a plastic control beside a hidden one does not qualify.
ZControl* ZSideLayout::SinglePlastic() const {
  if (Count() != 1) return nullptr;
  ZControl* c = At(0);
  return c->HasFlag(kFlagPlastic) && c->IsVisible() ? c : nullptr;
}

ZRect ZSideLayout::Place(ZControl*, const ZRect& r) {
  if (direction > kBottom) InvalidDirection();
  if (Count() == 0) return r;
  bool vertical = direction == kLeft || direction == kRight;
  // The real length of the bar is known here, so the depth computed from it replaces whatever
  // MeasureMinimal stored before.
  if (ZControl* c = SinglePlastic()) {
    if (vertical) {
      int32_t client = ZLayoutStyle::OuterToClient(c, 1, Clamp32(r.Height()));
      c->minSize.x = ZLayoutStyle::ClientToOuter(c, 0, c->ComputePlasticSize(1, client));
    } else {
      int32_t client = ZLayoutStyle::OuterToClient(c, 0, Clamp32(r.Width()));
      c->minSize.y = ZLayoutStyle::ClientToOuter(c, 1, c->ComputePlasticSize(0, client));
    }
  }
  const ZLayoutSizeGetter& g = ZPlacementSizeGetter::Instance();
  int32_t extent = 0, present = 0;
  Extent(g, vertical, extent, present);
  // An empty bar takes no room, not even its spacing, and none of its controls is placed.
  if (present == 0 || extent <= 0) return r;
  // The spacing separates the bar from the rest: at left 0 with an extent of 30 and spacing 4, the
  // bar covers 0 to 29 and the rest begins at 34.
  int64_t step = int64_t(extent) + Spacing();
  ZRect rest = r;
  if (vertical) {
    // Must precede PlaceColumn, as it also stores the height of plastic controls that PlaceColumn
    // reads.
    ZLinearLayout::Sums s = ZLinearLayout::ColumnSums(*this, extent, g);
    ZRect bar = direction == kLeft ? ZRect(r.left, r.top, Clamp32(int64_t(r.left) + extent - 1), r.bottom)
                                   : ZRect(Clamp32(int64_t(r.right) - extent + 1), r.top, r.right, r.bottom);
    ZLinearLayout::PlaceColumn(*this, bar, s.fixed + s.plasticFixed, s.ratio, reverse);
    if (direction == kLeft)
      rest.left = Clamp32(rest.left + step);
    else
      rest.right = Clamp32(rest.right - step);
  } else {
    ZLinearLayout::Sums s = ZLinearLayout::RowSums(*this, extent, g);
    ZRect bar = direction == kTop ? ZRect(r.left, r.top, r.right, Clamp32(int64_t(r.top) + extent - 1))
                                  : ZRect(r.left, Clamp32(int64_t(r.bottom) - extent + 1), r.right, r.bottom);
    ZLinearLayout::PlaceRow(*this, bar, s.fixed + s.plasticFixed, s.ratio, reverse);
    if (direction == kTop)
      rest.top = Clamp32(rest.top + step);
    else
      rest.bottom = Clamp32(rest.bottom - step);
  }
  return rest;
}

// Books the bar's depth and spacing as consumed across its axis and raises the minimal client size
// along it to the bar's minimal length.
void ZSideLayout::Measure(ZControl*, ZLayoutMeasure& m, const ZLayoutSizeGetter& g) {
  if (direction > kBottom) InvalidDirection();
  if (Count() == 0) return;
  int32_t spacing = Spacing();
  bool vertical = direction == kLeft || direction == kRight;
  int32_t extent = 0, present = 0;
  Extent(g, vertical, extent, present);
  if (vertical) {
    if (present == 0) return;
    ZLinearLayout::Sums s = ZLinearLayout::ColumnSums(*this, extent, g);
    if (extent <= 0) return;
    int32_t h = ZLinearLayout::MinimalColumnLength(*this, s.fixed + s.plasticFixed, s.ratio, g);
    m.consumedX = Clamp32(int64_t(m.consumedX) + extent + spacing);
    // May go below zero on purpose of the next step: EdgeOf gets the signed value, and the floor
    // at 0 follows only afterwards.
    m.minClientX = Clamp32(int64_t(m.minClientX) - extent - spacing);
    int32_t edge = ZLayoutMeasure::EdgeOf(spacing, m.minClientX);
    if (direction == kLeft)
      m.leftEdge = edge;
    else
      m.rightEdge = edge;
    // The edges at the bar's two ends are cleared; the one opposite the bar keeps its value.
    m.topEdge = m.bottomEdge = 0;
    m.minClientX = std::max(0, m.minClientX);
    m.minClientY = std::max(m.minClientY, h);
  } else {
    ZLinearLayout::Sums s = ZLinearLayout::RowSums(*this, extent, g);
    if (extent <= 0) return;
    int32_t w = ZLinearLayout::MinimalRowLength(*this, s.fixed + s.plasticFixed, s.ratio, g);
    m.consumedY = Clamp32(int64_t(m.consumedY) + extent + spacing);
    m.minClientY = Clamp32(int64_t(m.minClientY) - extent - spacing);
    m.leftEdge = m.rightEdge = 0;
    // As for the vertical bars, this needs the value before it is raised to 0.
    int32_t edge = ZLayoutMeasure::EdgeOf(spacing, m.minClientY);
    if (direction == kTop)
      m.topEdge = edge;
    else
      m.bottomEdge = edge;
    m.minClientY = std::max(0, m.minClientY);
    m.minClientX = std::max({0, m.minClientX, w});
  }
}

// There is no rectangle yet, so the depth of a lone plastic control is computed from the owner's
// scaled minimal client size, or from 0 without an owner. Writing minSize has to come before
// Measure, which reads the depth through the minimal getter.
void ZSideLayout::MeasureMinimal(ZControl* owner, ZLayoutMeasure& m) {
  if (ZControl* c = SinglePlastic()) {
    if (direction == kLeft || direction == kRight) {
      int32_t along = ZLayoutStyle::ScaleY(owner, owner ? owner->minClientSize.y : 0);
      c->minSize.x =
          ZLayoutStyle::ClientToOuter(c, 0, c->ComputePlasticSize(1, ZLayoutStyle::OuterToClient(c, 1, along)));
    } else {
      int32_t along = ZLayoutStyle::ScaleX(owner, owner ? owner->minClientSize.x : 0);
      c->minSize.y =
          ZLayoutStyle::ClientToOuter(c, 1, c->ComputePlasticSize(0, ZLayoutStyle::OuterToClient(c, 0, along)));
    }
  }
  Measure(owner, m, ZMinimalSizeGetter::Instance());
}

// A bar can stretch only along its own length, so one visible control with a positive ratio that
// is resizable that way settles the answer: 1 for a row, 2 for a column. Resizability across the
// bar is not reported.
void ZSideLayout::GetStretch(uint8_t& directions) {
  directions = 0;
  bool vertical = direction == kLeft || direction == kRight;
  for (int32_t i = 0; i < Count(); ++i) {
    ZControl* c = At(i);
    if (!c->IsVisible()) continue;
    uint8_t own = 0;
    c->GetResizable(own);
    if (!vertical && c->layoutRatio.x > 0 && (own & 1)) {
      directions = 1;
      return;
    }
    if (vertical && c->layoutRatio.y > 0 && (own & 2)) {
      directions = 2;
      return;
    }
  }
}
