/*
 * Keeps the ordered child list behind a layout and supplies neutral defaults, so a kind overrides
 * just what it needs. A control enters through Add and AddControl, which set its border, back
 * pointer and data word, and leaves through RemoveControl, also when it is destroyed. Both
 * measuring entry points end in the virtual Measure and differ in the size getter they pass.
 */
#include "library/gui/layout/ZLayout.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/layout/ZLayoutStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

// Sums in 64 bits so that a huge size cannot wrap: 10 with border 3 gives 16, INT32_MAX with
// border 1 stays INT32_MAX.
int32_t Plus(int32_t value, int32_t border) {
  int64_t total = int64_t(value) + 2 * int64_t(border);
  return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

} // namespace

// Collapse is tested first and overrides the ratio. With minimal width 10 and width 30, ratio 0
// gives 30, while a control with a ratio or a plastic one reports 10.
int32_t ZMinimalSizeGetter::Width(const ZControl* c) const {
  int32_t w;
  if (c->IsCollapsed())
    w = c->collapsedSize.x;
  else if (c->layoutRatio.x == 0 && !c->HasFlag(kFlagPlastic))
    w = std::max(c->minSize.x, c->size.x);
  else
    w = c->minSize.x;
  return Plus(w, c->effectiveBorder.x);
}

int32_t ZMinimalSizeGetter::Height(const ZControl* c) const {
  int32_t h;
  if (c->IsCollapsed())
    h = c->collapsedSize.y;
  else if (c->layoutRatio.y == 0 && !c->HasFlag(kFlagPlastic))
    h = std::max(c->minSize.y, c->size.y);
  else
    h = c->minSize.y;
  return Plus(h, c->effectiveBorder.y);
}

const ZMinimalSizeGetter& ZMinimalSizeGetter::Instance() {
  static const ZMinimalSizeGetter getter;
  return getter;
}

// A plastic control reports its minimal width even while collapsed, whereas Height then gives it 0
// before borders.
int32_t ZPlacementSizeGetter::Width(const ZControl* c) const {
  int32_t w;
  if (c->HasFlag(kFlagPlastic))
    w = c->minSize.x;
  else
    w = std::max(c->minSize.x, c->IsCollapsed() ? std::max(c->size.x, c->collapsedSize.x) : c->size.x);
  return Plus(w, c->effectiveBorder.x);
}

int32_t ZPlacementSizeGetter::Height(const ZControl* c) const {
  int32_t h;
  if (c->IsCollapsed())
    h = c->HasFlag(kFlagPlastic) ? 0 : std::max(0, c->collapsedSize.y);
  else
    h = c->HasFlag(kFlagPlastic) ? c->minSize.y : std::max(c->minSize.y, c->size.y);
  return Plus(h, c->effectiveBorder.y);
}

const ZPlacementSizeGetter& ZPlacementSizeGetter::Instance() {
  static const ZPlacementSizeGetter getter;
  return getter;
}

ZLayout::ZLayout(ZControl* owner) : owner_(owner) {
  if (owner) owner->layouts.Append(this);
}

// The call below reaches ZLayout::RemoveControl, not an override, since the derived part is
// already gone. AddControl stores no null, so each pass shortens the list and the loop ends.
ZLayout::~ZLayout() {
  while (!controls_.IsEmpty()) RemoveControl(controls_[0]);
  controls_.Clear();
}

void ZLayout::LoadAttributes(ZXMLNode& node) {
  // GetCachedAttribute takes no name, so each read must directly follow its own HasAttribute test.
  if (node.HasAttribute("layoutspace")) space = node.GetCachedAttribute().GetInt32();
  if (node.HasAttribute("deflayoutborderx")) defaultBorderX = node.GetCachedAttribute().GetInt32();
  if (node.HasAttribute("deflayoutbordery")) defaultBorderY = node.GetCachedAttribute().GetInt32();
}

void ZLayout::LoadControlAttributes(ZControl*, ZXMLNode&) {}

void ZLayout::AddControl(ZControl* control) {
  if (!control) return;
  if (defaultBorderX >= 0) control->layoutBorder.x = defaultBorderX;
  if (defaultBorderY >= 0) control->layoutBorder.y = defaultBorderY;
  control->placingLayout = this;
  controls_.Append(control);
}

void ZLayout::RemoveControl(ZControl* control) {
  if (!control) return;
  int32_t i = IndexOf(control);
  if (i >= 0) controls_.RemoveAt(i);
  // A control that another layout has taken over meanwhile keeps its new link.
  if (control->placingLayout == this) control->placingLayout = nullptr;
}

void ZLayout::Add(ZControl* control) {
  AddControl(control);
  if (control) control->layoutData = 0;
}

void ZLayout::ControlDestroyed(ZControl* control) { RemoveControl(control); }

void ZLayout::SetSpan(ZControl*, int32_t, int32_t) {}

ZRect ZLayout::Place(ZControl*, const ZRect& rect) { return rect; }

void ZLayout::Measure(ZControl*, ZLayoutMeasure&, const ZLayoutSizeGetter&) {}

void ZLayout::MeasureMinimal(ZControl* owner, ZLayoutMeasure& m) { Measure(owner, m, ZMinimalSizeGetter::Instance()); }

void ZLayout::MeasurePreferred(ZControl* owner, ZLayoutMeasure& m) {
  Measure(owner, m, ZPlacementSizeGetter::Instance());
}

void ZLayout::GetStretch(uint8_t& directions) { directions = 0; }

int32_t ZLayout::IndexOf(const ZControl* control) const {
  for (int32_t i = 0; i < controls_.Count(); ++i)
    if (controls_[i] == control) return i;
  return -1;
}

void ZLayout::Move(int32_t from, int32_t to) {
  ZControl* c = controls_[from];
  // The target index counts after the removal: moving 0 to 2 in a, b, c gives b, c, a.
  controls_.RemoveAt(from);
  controls_.Insert(to, c);
}

int32_t ZLayout::Spacing() const {
  if (controls_.IsEmpty()) return std::max(0, space);
  return std::max(0, ZLayoutStyle::Metric(controls_[0], 4) + space);
}
