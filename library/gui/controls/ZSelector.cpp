#include "library/gui/controls/ZSelector.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZValueBase.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

namespace K = ZInputEventKind;

constexpr int32_t kLeft = 0x25;
constexpr int32_t kRight = 0x27;
constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kHighlightSetting = 34;

int32_t ItemOfPosition(double n, int32_t count) {
  if (count < 2 || !(n == n)) return 0;
  return int32_t(std::lround(std::clamp(n, 0.0, 1.0) * (count - 1)));
}

} // namespace

ZSelector::ZSelector(ZControl* parentControl, const ZString& controlId, ZValueBase* boundValue, bool ownsValue,
                     bool fillItems)
    : ZValueControlBase(parentControl, controlId, boundValue, ownsValue, nullptr, false) {
  controlType = 20;
  SetFlag(kFlagTabStop, true);
  if (boundValue && fillItems) FillFromValue(*boundValue);
}

int32_t ZSelector::Limited(int32_t index) const {
  return items.empty() ? 0 : std::clamp(index, 0, int32_t(items.size()) - 1);
}

void ZSelector::AddItem(const ZContentRef& content) {
  Item item;
  item.content = content;
  if (!item.content.IsNull()) item.content.MakePrivate()->Alignment = 0;
  items.push_back(item);
}

void ZSelector::ClearItems() {
  items.clear();
  selected = 0;
  hot = -1;
}

void ZSelector::FillFromValue(ZValueBase& source) {
  const int32_t n = std::max(0, source.GetItemCount());
  for (int32_t i = 0; i < n; ++i) AddItem(source.GetItemContent(i));
  selected = Limited(ItemOfPosition(source.GetNormalized(), n));
}

void ZSelector::BindValue(ZValueBase* newValue, bool owned) {
  ClearItems();
  ZValueControlBase::BindValue(newValue, owned);
  if (newValue) FillFromValue(*newValue);
  Invalidate();
}

void ZSelector::Select(int32_t index, bool notify) {
  index = Limited(index);
  if (index == selected) return;
  selected = index;
  if (value) value->SetItem(index);
  Invalidate();
  if (notify) PostOnChange();
}

void ZSelector::FollowValue() {
  if (!value) return;
  const int32_t n = value->GetItemCount();
  const int32_t index = Limited(ItemOfPosition(value->GetNormalized(), n));
  if (index == selected) return;
  selected = index;
  value->SetItem(index);
  Invalidate();
}

void ZSelector::UpdateDisplay() {
  Invalidate();
  if (value) UpdateText();
  FollowValue();
}

ZPoint ZSelector::MeasureItems() {
  const int32_t n = int32_t(items.size());
  ZStyle* style = GetStyle();
  if (n == 0) return style ? ZPoint(style->ScaleX(16), style->ScaleY(16)) : ZPoint(16, 16);
  int32_t w = 0, h = 0;
  ZMeasuringDrawer measuring(this);
  for (Item& item : items) {
    if (item.content.IsNull()) continue;
    int32_t iw = 0, ih = 0;
    item.content->GetSize(item.content, measuring.Get(), iw, ih);
    w = std::max(w, iw);
    h = std::max(h, ih);
  }
  w += itemSpacing;
  h += itemSpacing;
  if (options & kGrid) {
    const int32_t perRow = std::max(1, columns);
    return ZPoint(perRow * w, h * ((n + perRow - 1) / perRow));
  }
  return ZPoint(w * n, h);
}

void ZSelector::GetPlasticBase(int32_t& width, int32_t& height) {
  const ZPoint size = MeasureItems();
  width = size.x;
  height = size.y;
}

void ZSelector::GetResizable(uint8_t& directions) {
  if (options & kGrid)
    directions = 3;
  else
    ZValueControlBase::GetResizable(directions);
}

void ZSelector::LayoutItems() {
  const int32_t n = int32_t(items.size());
  if (n == 0) return;
  const int32_t perRow = (options & kGrid) ? std::max(1, columns) : n;
  const int32_t rows = (n + perRow - 1) / perRow;
  const int64_t width = int64_t(clientRect.right) - clientRect.left + 1;
  const int64_t height = int64_t(clientRect.bottom) - clientRect.top + 1;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t row = i / perRow, column = i % perRow;
    ZRect& r = items[size_t(i)].rect;
    r.left = int32_t(clientRect.left + column * width / perRow);
    r.right = int32_t(clientRect.left + (column + 1) * width / perRow - 1);
    r.top = int32_t(clientRect.top + row * height / rows);
    r.bottom = int32_t(clientRect.top + (row + 1) * height / rows - 1);
  }
}

void ZSelector::ComputeGeometry() {
  UpdateDisplay();
  ZValueControlBase::ComputeGeometry();
  UpdateDisplay();
  LayoutItems();
}

int32_t ZSelector::ItemAt(int32_t x, int32_t y) const {
  for (size_t i = 0; i < items.size(); ++i) {
    const ZRect& r = items[i].rect;
    if (r.right >= r.left && r.bottom >= r.top && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
      return int32_t(i);
  }
  return -1;
}

bool ZSelector::PaintBackground(ZControlDrawer& drawer) { return ZControl::PaintBackground(drawer); }

void ZSelector::Paint(ZControlDrawer& drawer) {
  ZStyle* style = GetStyle();
  const ZColor c = style ? style->MainColors[3] : drawer.GetStdColor(1);
  const int32_t a = style ? style->GetMetric(kHighlightSetting) : 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    const ZRect& r = item.rect;
    if (r.right < r.left || r.bottom < r.top) continue;
    if (int32_t(i) == selected) {
      if (a != 0) {
        const int32_t m = std::max({int32_t(c.red), int32_t(c.green), int32_t(c.blue)});
        const int32_t t = m >= 128 ? std::max(0, m - a) : std::min(255, m + a);
        auto channel = [&](uint8_t v) { return uint8_t(m == 0 ? t : v * t / m); };
        const ZColor c2(channel(c.red), channel(c.green), channel(c.blue), c.alpha);
        drawer.FillRectangleGradientSymmetric(r.left, r.top, r.right, r.bottom, c, c2, 2, kAlphaBlend);
      } else {
        drawer.FillRectangle(r.left, r.top, r.right, r.bottom, c, kAlphaBlend);
      }
      if (frameOpacity != 0) {
        ZStyledRect frame;
        frame.Rect = r;
        frame.LineWidth = style ? style->ScaleX(frameWidth) : frameWidth;
        frame.BorderColor = c;
        frame.BorderColor.alpha = uint8_t(c.alpha * frameOpacity / 255);
        frame.FillColor = ZColor(0, 0, 0, 0);
        drawer.PaintStyledRectangle(frame);
      }
    } else if (int32_t(i) == hot) {
      ZColor faint = c;
      faint.alpha = uint8_t((c.alpha * 30 + 30) / 256);
      drawer.FillRectangle(r.left, r.top, r.right, r.bottom, faint, kAlphaBlend);
    }
    if (!item.content.IsNull()) item.content->Paint(item.content, &drawer, r, nullptr, 255);
  }
}

void ZSelector::SetHot(int32_t index) {
  if (index == hot) return;
  hot = index;
  Invalidate();
}

int32_t ZSelector::ProcessEvent(ZInputEvent& event) {
  // Events carry window coordinates; the cells are the control's.
  const int32_t x = event.x - windowPos.x, y = event.y - windowPos.y;
  switch (event.kind) {
  case K::MouseLeftDown:
    if (x >= clientRect.left && x <= clientRect.right && y >= clientRect.top && y <= clientRect.bottom) {
      const int32_t index = ItemAt(x, y);
      if (index >= 0) Select(index, true);
    }
    SetHot(ItemAt(x, y));
    return 1;
  case K::MouseMove:
    SetHot(ItemAt(x, y));
    return 1;
  case K::MouseLeave:
    SetHot(-1);
    return 1;
  case K::MouseRightUp:
    if (ResetToDefault(&event) && value) Select(ItemOfPosition(value->GetNormalized(), value->GetItemCount()), true);
    return 1;
  case K::KeyDown:
    if (event.key == kRight) {
      if (selected + 1 < int32_t(items.size())) Select(selected + 1, true);
      return 1;
    }
    if (event.key == kLeft) {
      if (selected > 0) Select(selected - 1, true);
      return 1;
    }
    break;
  case K::KeyUp:
    if (event.key == kRight || event.key == kLeft) return 1;
    break;
  default: break;
  }
  return ZValueControlBase::ProcessEvent(event);
}

int32_t ZSelector::GetCursorAt(int32_t, int32_t, ZStyleCursor*&) { return 4; }

void ZSelector::LoadAttributes(ZXMLNode& node) {
  ZValueControlBase::LoadAttributes(node);
  ZXMLSubItemIterator children;
  for (children.Start(&node, ZString("item")); children.Next();) {
    ZContentRef content;
    content.FromVariant(children.Current()->GetValue(), 24);
    AddItem(content);
  }
}

bool ZSelector::SaveState(ZXMLNode& node) {
  ZControl::SaveState(node);
  ZVariant index;
  index.SetInt32(selected);
  node.SetAttribute("selected", index);
  return true;
}

void ZSelector::LoadState(ZXMLNode& node) {
  if (!node.HasAttribute("selected")) {
    ZValueControlBase::LoadState(node);
    return;
  }
  const int32_t stored = node.GetCachedAttribute().GetInt32();
  ZControl::LoadState(node);
  const int32_t index = Limited(stored);
  if (index == selected) return;
  selected = index;
  if (value) value->SetItem(index);
  Invalidate();
}
