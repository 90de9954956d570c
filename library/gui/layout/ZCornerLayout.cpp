/*
 * Arranges four corner controls and four linear layouts around a rectangle and returns the area
 * left in the middle. SetTarget decides where a child goes. Measured combines the minimal sizes of
 * the edge lists with those of the visible corners into the thickness of four bands, and both
 * Place and Measure start from it, so Place needs no earlier Measure call for its bands.
 */
#include "library/gui/layout/ZCornerLayout.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/layout/ZLayoutStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

const char* const kTargets[8] = {"corner0", "corner1", "corner2", "corner3", "left", "top", "right", "bottom"};

} // namespace

ZCornerLayout::ZCornerLayout(ZControl* owner) : ZLayout(owner) {
  edges_[kLeftEdge] = new ZLinearLayout(nullptr, ZLinearLayout::kColumn);
  edges_[kRightEdge] = new ZLinearLayout(nullptr, ZLinearLayout::kColumn);
  edges_[kTopEdge] = new ZLinearLayout(nullptr, ZLinearLayout::kRow);
  edges_[kBottomEdge] = new ZLinearLayout(nullptr, ZLinearLayout::kRow);
}

ZCornerLayout::~ZCornerLayout() {
  for (ZLinearLayout*& e : edges_) {
    delete e;
    e = nullptr;
  }
}

// A corner must not keep pointing at a control that has left, because Measured and Place would
// still use it.
void ZCornerLayout::RemoveControl(ZControl* control) {
  ZLayout::RemoveControl(control);
  for (ZControl*& c : corners_)
    if (c == control) c = nullptr;
}

void ZCornerLayout::SetTarget(ZControl* control, const ZString& target) {
  int32_t index = -1;
  for (int32_t i = 0; i < 8 && index < 0; ++i)
    if (CompareTextNoCase(target, ZString(kTargets[i])) == 0) index = i;
  if (index < 0) throw ZException("Invalid target for corner layout.");
  if (index < 4) {
    // A corner holds one control, so the previous one leaves the layout before the new one is
    // added.
    if (corners_[index]) RemoveControl(corners_[index]);
    AddControl(control);
    control->layoutPlacement = 0;
    corners_[index] = control;
    return;
  }
  // The target names run left, top, right, bottom but the edge indices left, right, top, bottom.
  // For "top", index 5 picks entry 1, which is kTopEdge.
  static constexpr int32_t kEdgeOf[4] = {kLeftEdge, kTopEdge, kRightEdge, kBottomEdge};
  edges_[kEdgeOf[index - 4]]->Add(control);
}

void ZCornerLayout::LoadControlAttributes(ZControl* control, ZXMLNode& node) {
  if (!control) return;
  ZString target;
  target.AssignFromVariant(node.GetRequiredAttribute("target"));
  SetTarget(control, target);
  if (control->placingLayout != this) ZLinearLayout::LoadSpace(control, node);
}

ZCornerLayout::Extents ZCornerLayout::Measured() {
  Extents e;
  ZLayoutMeasure parts[4];
  for (int32_t i = 0; i < 4; ++i) edges_[i]->MeasureMinimal(nullptr, parts[i]);
  e.left = parts[kLeftEdge].consumedX;
  e.right = parts[kRightEdge].consumedX;
  e.top = parts[kTopEdge].consumedY;
  e.bottom = parts[kBottomEdge].consumedY;
  // The top and bottom rows span the same middle width, so the larger of their minimums counts,
  // not the sum. The side columns do the same for the height.
  e.minClientX = std::max(parts[kTopEdge].minClientX, parts[kBottomEdge].minClientX);
  e.minClientY = std::max(parts[kLeftEdge].minClientY, parts[kRightEdge].minClientY);
  // A visible corner widens both bands it touches. With a left column of 40 and a top row of 10, a
  // corner0 of minimal size 64 x 20 makes the left band 64 and the top band 20.
  auto widen = [&](int32_t i, int64_t& horizontal, int64_t& vertical) {
    if (!CornerVisible(i)) return;
    horizontal = std::max<int64_t>(horizontal, corners_[i]->minSize.x);
    vertical = std::max<int64_t>(vertical, corners_[i]->minSize.y);
  };
  widen(0, e.left, e.top);
  widen(1, e.right, e.top);
  widen(2, e.left, e.bottom);
  widen(3, e.right, e.bottom);
  return e;
}

bool ZCornerLayout::CornerVisible(int32_t i) const { return corners_[i] && corners_[i]->IsVisible(); }

int32_t ZCornerLayout::Gap() const {
  int32_t metric = Count() > 0 ? ZLayoutStyle::Metric(At(0), 4) : 0;
  // A negative space can close the gap but not make it negative: metric 6 and space -10 give 0.
  return std::max(0, metric + space);
}

ZRect ZCornerLayout::Place(ZControl*, const ZRect& r) {
  Extents e = Measured();
  int64_t s = Gap();
  int64_t x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom;
  // 1.
  auto place = [](ZControl* c, int64_t l, int64_t t, int64_t rr, int64_t b) {
    // Positions are summed in 64 bits and limited only here, since corners near the int32 limits
    // would overflow.
    c->PlaceInRect(ZRect(Clamp32(l), Clamp32(t), Clamp32(rr), Clamp32(b)));
  };
  // For the rectangle (0, 0, 199, 99) with a left band of 40, a top band of 20, no other bands, a
  // gap of 4 and only corner0 visible, the corner gets (0, 0, 39, 19), the left column (0, 24, 39,
  // 99), the top row (44, 0, 199, 19), and (44, 24, 199, 99) is returned.
  if (CornerVisible(0)) place(corners_[0], x1, y1, x1 + e.left - 1, y1 + e.top - 1);
  if (CornerVisible(1)) place(corners_[1], x2 - e.right + 1, y1, x2, y1 + e.top - 1);
  if (CornerVisible(2)) place(corners_[2], x1, y2 - e.bottom + 1, x1 + e.left - 1, y2);
  if (CornerVisible(3)) place(corners_[3], x2 - e.right + 1, y2 - e.bottom + 1, x2, y2);
  // 2.
  auto rect = [](int64_t l, int64_t t, int64_t rr, int64_t b) {
    return ZRect(Clamp32(l), Clamp32(t), Clamp32(rr), Clamp32(b));
  };
  edges_[kLeftEdge]->Place(nullptr, rect(x1, y1 + e.top + (CornerVisible(0) ? s : 0), x1 + e.left - 1,
                                         y2 - e.bottom - (CornerVisible(2) ? s : 0)));
  edges_[kTopEdge]->Place(nullptr, rect(x1 + e.left + (CornerVisible(0) ? s : 0), y1,
                                        x2 - e.right - (CornerVisible(1) ? s : 0), y1 + e.top - 1));
  edges_[kRightEdge]->Place(nullptr, rect(x2 - e.right + 1, y1 + e.top + (CornerVisible(1) ? s : 0), x2,
                                          y2 - e.bottom - (CornerVisible(3) ? s : 0)));
  edges_[kBottomEdge]->Place(nullptr, rect(x1 + e.left + (CornerVisible(2) ? s : 0), y2 - e.bottom + 1,
                                           x2 - e.right - (CornerVisible(3) ? s : 0), y2));
  // 3.
  return rect(x1 + e.left + (e.left > 0 ? s : 0), y1 + e.top + (e.top > 0 ? s : 0), x2 - e.right - (e.right > 0 ? s : 0),
              y2 - e.bottom - (e.bottom > 0 ? s : 0));
}

void ZCornerLayout::Measure(ZControl*, ZLayoutMeasure& m, const ZLayoutSizeGetter&) {
  Extents e = Measured();
  int64_t s = Count() == 0 ? 0 : Gap();
  int64_t x = e.left + e.right + s * std::max(CornerVisible(0) + CornerVisible(2), CornerVisible(1) + CornerVisible(3));
  int64_t y = e.top + e.bottom + s * std::max(CornerVisible(2) + CornerVisible(3), CornerVisible(0) + CornerVisible(1));
  m.consumedX = Clamp32(m.consumedX + x);
  m.consumedY = Clamp32(m.consumedY + y);
  // The frame's own size is taken off the client minimum, but the rows and columns may need more:
  // a minimum of 300 less 100 is 200, and a top row that needs 250 raises it to 250.
  m.minClientX = std::max(Clamp32(std::max<int64_t>(0, m.minClientX - x)), e.minClientX);
  m.minClientY = std::max(Clamp32(std::max<int64_t>(0, m.minClientY - y)), e.minClientY);
  m.leftEdge = m.topEdge = m.rightEdge = m.bottomEdge = 0;
}

// The result is the union of what the four edge lists report; corner controls add nothing.
void ZCornerLayout::GetStretch(uint8_t& directions) {
  directions = 0;
  for (ZLinearLayout* edge : edges_) {
    uint8_t own = 0;
    edge->GetStretch(own);
    directions = uint8_t(directions | own);
  }
}
