#include "library/gui/controls/ZOrderEditor.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZValueBase.h"

#include <algorithm>
#include <cmath>

namespace {
namespace K = ZInputEventKind;
constexpr int32_t kLeft = 37, kRight = 39;
constexpr int32_t kCursorArrow = 0;

// The outline of the selected cell: the colour's HSV value moved 60 toward the middle.
ZColor OutlineOf(ZColor c) {
  uint8_t h = 0, s = 0, v = 0;
  c.GetHSV(h, s, v);
  const uint8_t alpha = c.alpha;
  c.SetHSV(h, s, uint8_t(v < 128 ? v + 60 : v - 60));
  c.alpha = alpha;
  return c;
}
} // namespace

ZOrderEditor::ZOrderEditor(ZControl* parent, const ZString& id, ZValueBase* bound)
    : ZValueControlBase(parent, id, bound, false, nullptr, false) {
  controlType = 5;
}

void ZOrderEditor::AddItem(const ZContentRef& content, ZColor color) {
  ZOrderItem item;
  // The item's own content: a shared one would change with its other holders.
  item.content = content.IsNull() ? ZContentRef(ZString(), 0) : content;
  if (item.content.GetReferenceCount() > 1) item.content.MakePrivate();
  item.color = color;
  items.push_back(std::move(item));
}

void ZOrderEditor::UpdateFromValue() {
  if (!value) return;
  double n = value->GetNormalized();
  if (!(n >= 0.0)) n = 0.0; // NaN and below: the identity
  n = std::min(n, 1.0);
  model->SetIndex(int64_t(n * ZOrderModel::kLargestIndex + 0.5));
}

void ZOrderEditor::Select(int32_t position, bool notify) {
  const int32_t n = model->GetItemCount();
  position = std::clamp(position, 0, std::max(n - 1, 0));
  if (position == *selection_) return;
  *selection_ = position;
  if (IsShown()) Invalidate();
  if (notify) PostOnChange();
}

void ZOrderEditor::ShareSelection(int32_t* shared) {
  selection_ = shared ? shared : &ownSelection_;
  *selection_ = std::clamp(*selection_, 0, std::max(model->GetItemCount() - 1, 0));
  if (IsShown()) Invalidate();
}

int32_t ZOrderEditor::GetSwitchCount() const {
  return switchSource ? switchSource->GetSwitchCount() : itemSwitches.Count();
}

bool ZOrderEditor::HasSwitch(int32_t item) const {
  return switchSource ? switchSource->HasSwitch(item) : itemSwitches[item] != nullptr;
}

bool ZOrderEditor::ReadSwitch(int32_t item) const {
  return switchSource ? switchSource->ReadSwitch(item) : itemSwitches[item]->GetNormalized() >= 0.5;
}

void ZOrderEditor::WriteSwitch(int32_t item, bool on) {
  if (switchSource)
    switchSource->WriteSwitch(item, on);
  else
    itemSwitches[item]->SetNormalized(on ? 1.0 : 0.0);
  Invalidate();
}

bool ZOrderEditor::IsItemOn(int32_t position) {
  const int32_t item = model->Order(position);
  if (item < 0 || item >= GetSwitchCount() || !HasSwitch(item)) return true;
  return ReadSwitch(item);
}

bool ZOrderEditor::SetItemOn(int32_t position, bool on) {
  const int32_t item = model->Order(position);
  if (item < 0 || item >= GetSwitchCount()) return false;
  if (!HasSwitch(item)) return true;
  if (ReadSwitch(item) == on) return false;
  WriteSwitch(item, on);
  return true;
}

void ZOrderEditor::LayOut() {
  const int32_t n = std::min(model->GetItemCount(), GetItemCount());
  const bool vertical = IsVertical();
  ZStyle* style = GetStyle();
  const int32_t gap = style ? (vertical ? style->ScaleY(itemGap) : style->ScaleX(itemGap)) : itemGap;
  const int32_t extent = vertical ? GetHeight() : GetWidth();
  const int32_t across = vertical ? GetWidth() : GetHeight();
  for (ZOrderItem& item : items) item.rect = ZRect(0, 0, -1, -1);
  int64_t free = int64_t(extent) - int64_t(n - 1) * gap;
  int64_t start = 0;
  for (int32_t p = 0; p < n; ++p) {
    const int32_t item = model->Order(p);
    const int64_t length = std::max<int64_t>(free / (n - p), 0);
    if (item >= 0 && item < GetItemCount()) {
      const int32_t s = int32_t(start), e = int32_t(start + length - 1);
      items[size_t(item)].rect = vertical ? ZRect(0, s, across - 1, e) : ZRect(s, 0, e, across - 1);
    }
    start += length + gap;
    free -= length;
  }
}

int32_t ZOrderEditor::PositionAt(int32_t x, int32_t y) const {
  const bool vertical = IsVertical();
  const int32_t c = vertical ? y : x;
  for (int32_t p = 0; p < model->GetItemCount(); ++p) {
    const int32_t item = model->Order(p);
    if (item < 0 || item >= GetItemCount()) continue;
    const ZRect& r = items[size_t(item)].rect;
    const int32_t lo = vertical ? r.top : r.left, hi = vertical ? r.bottom : r.right;
    if (hi >= lo && c >= lo && c <= hi) return p;
  }
  return -1;
}

void ZOrderEditor::PaintItem(ZControlDrawer& drawer, int32_t position, int32_t item, int32_t left, int32_t top,
                             int32_t right, int32_t bottom, bool selected) {
  if (item < 0 || item >= GetItemCount()) return;
  const bool on = IsItemOn(position);
  ZColor c = items[size_t(item)].color;
  if (c.red == c.green && c.green == c.blue) {
    const uint8_t alpha = c.alpha;
    c = drawer.GetStdColor(1);
    c.alpha = alpha;
  }
  const uint32_t a = on ? c.alpha : ((c.alpha + 1u) * 80) >> 8;
  ZColor fill = c;
  fill.alpha = uint8_t(((a + 1) * (selected ? draggedBackgroundAlpha : backgroundAlpha)) >> 8);
  drawer.FillRectangle(left, top, right, bottom, fill, 1);
  if (selected && (orderFlags & kOutlineSelected)) {
    ZStyledRect r;
    r.Rect = ZRect(left, top, right, bottom);
    r.LineWidth = 1;
    r.CornerSize = drawer.ScaleX(4);
    r.BorderColor = OutlineOf(c);
    r.FillColor = ZColor(0, 0, 0, 0);
    r.FillColor2 = r.FillColor;
    drawer.PaintStyledRectangle(r);
  }
  const ZContentRef& content = items[size_t(item)].content;
  if (const ZContent* body = content.Get()) body->Paint(content, &drawer, ZRect(left, top, right, bottom), nullptr, on ? 255 : 80);
}

void ZOrderEditor::Paint(ZControlDrawer& drawer) {
  if (items.empty()) return;
  if (value) UpdateFromValue();
  LayOut();
  const int32_t n = model->GetItemCount();
  const int32_t selected = GetSelected();
  for (int32_t p = 0; p < n; ++p) {
    if (p == selected) continue;
    const int32_t item = model->Order(p);
    if (item < 0 || item >= GetItemCount()) continue;
    const ZRect& r = items[size_t(item)].rect;
    if (r.right < r.left || r.bottom < r.top) continue;
    PaintItem(drawer, p, item, r.left, r.top, r.right, r.bottom, false);
  }
  const int32_t item = model->Order(selected);
  if (item < 0 || item >= GetItemCount()) return;
  ZRect r = items[size_t(item)].rect;
  if (r.right < r.left || r.bottom < r.top) return;
  if (IsDragging()) {
    // The dragged cell follows the pointer, kept inside the control.
    const bool vertical = IsVertical();
    const int32_t extent = vertical ? GetHeight() : GetWidth();
    int32_t& lo = vertical ? r.top : r.left;
    int32_t& hi = vertical ? r.bottom : r.right;
    const int32_t length = hi - lo;
    lo = dragPosition;
    hi = lo + length;
    if (hi > extent - 1) {
      lo -= hi - (extent - 1);
      hi = extent - 1;
    }
    if (lo < 0) {
      hi -= lo;
      lo = 0;
    }
    hi = std::min(hi, extent - 1);
  }
  PaintItem(drawer, selected, item, r.left, r.top, r.right, r.bottom, true);
}

void ZOrderEditor::GetPlasticBase(int32_t& width, int32_t& height) {
  const int32_t n = GetItemCount();
  if (n == 0) {
    width = height = 0;
    return;
  }
  ZMeasuringDrawer measuring(this);
  ZDrawer* drawer = measuring.Get();
  int32_t w = 0, h = 0;
  for (const ZOrderItem& item : items) {
    int32_t iw = 0, ih = 0;
    if (const ZContent* c = item.content.Get()) c->GetSize(item.content, drawer, iw, ih);
    w = std::max(w, iw);
    h = std::max(h, ih);
  }
  ZStyle* style = GetStyle();
  const int32_t sx4 = style ? style->ScaleX(4) : 4, sx8 = style ? style->ScaleX(8) : 8;
  const int32_t sy8 = style ? style->ScaleY(8) : 8;
  const int32_t pad = 3 * sx4;
  if (IsVertical()) {
    width = w + pad + sx8;
    height = (pad + h) * n + sy8 * (n - 1);
  } else {
    width = (w + pad) * n + sx8 * (n - 1);
    height = sy8 + pad + h;
  }
}

void ZOrderEditor::EndDrag() {
  dragOffset = 0;
  dragPosition = -1;
}

int32_t ZOrderEditor::ProcessEvent(ZInputEvent& event) {
  // The cells as a paint would place them now (a press may come before any paint).
  if (ZInputEventKind::IsMouse(event.kind)) LayOut();
  const int32_t x = event.x - windowPos.x, y = event.y - windowPos.y;
  const bool vertical = IsVertical();
  const int32_t along = vertical ? y : x;
  const auto inside = [&] { return x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight(); };
  const auto press = [&](int32_t p) {
    Select(p, true);
    if (!IsDragging()) {
      const ZRect& r = items[size_t(model->Order(p))].rect;
      dragPosition = vertical ? r.top : r.left;
      dragOffset = dragPosition - along;
    }
    Invalidate();
    return 1;
  };
  switch (event.kind) {
  case K::MouseLeftDown: {
    if (!inside()) break;
    const int32_t p = PositionAt(x, y);
    if (p < 0) break;
    return press(p);
  }
  case K::MouseLeftDoubleClick: {
    const int32_t p = inside() ? PositionAt(x, y) : -1;
    if (p < 0) break;
    if (SetItemOn(p, !IsItemOn(p))) {
      EndDrag();
      PostOnChange();
      Invalidate();
      return 1;
    }
    return press(p);
  }
  case K::MouseMove: {
    if (!IsDragging() || !(event.keyState & KeyStateLeft)) break;
    dragPosition = along + dragOffset;
    const int32_t p = PositionAt(x, y);
    const int32_t s = GetSelected();
    if (p >= 0 && p != s) {
      model->MoveItem(s, p);
      LayOut();
      Select(p, false);
      if (value) value->SetNormalized(std::clamp(double(model->GetIndex()) / ZOrderModel::kLargestIndex, 0.0, 1.0));
      reorderEvent.ExecuteImmediately({nullptr, this, 0});
    }
    Invalidate();
    return 1;
  }
  case K::MouseLeftUp:
    EndDrag();
    Invalidate();
    break;
  case K::KeyDown:
    if (event.key == kRight || event.key == kLeft) {
      const int32_t to = GetSelected() + (event.key == kRight ? 1 : -1);
      if (to >= 0 && to < model->GetItemCount()) Select(to, true);
      return 1;
    }
    break;
  case K::KeyUp:
    if (event.key == kRight || event.key == kLeft) return 1;
    break;
  default: break;
  }
  return ZControl::ProcessEvent(event);
}

int32_t ZOrderEditor::GetCursorAt(int32_t, int32_t, ZStyleCursor*&) { return kCursorArrow; }
