#include "library/gui/ZGraphEditor.h"

#include "library/gui/ZGraphItem.h"
#include "library/core/string/ZValueTexts.h"
#include "library/gui/controls/ZZoomer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSnapTolerance = 1e-10;

} // namespace

ZGraphEditor::ZGraphEditor() = default;

ZGraphEditor::~ZGraphEditor() {
  for (ZGraphItem* item : items_) item->graph_ = nullptr;
}

void ZGraphEditor::AddGraph(ZGraphItem& item, bool /*giveRanges*/) {
  if (item.graph_ == this) return;
  items_.reserve(items_.size() + 1);
  if (item.graph_) item.graph_->RemoveGraph(item);
  items_.push_back(&item);
  item.graph_ = this;
}

void ZGraphEditor::RemoveGraph(ZGraphItem& item) {
  if (item.graph_ != this) return;
  items_.erase(std::find(items_.begin(), items_.end(), &item));
  item.graph_ = nullptr;
}

void ZGraphEditor::AttachRanges(ZGraphRanges& ranges) {
  if (&ranges != ranges_) std::fill(std::begin(changed_), std::end(changed_), true);
  ranges_ = &ranges;
  if (ZoomerX) ZoomerX->BindLock(&ranges.LX, false);
  if (ZoomerY) ZoomerY->BindLock(&ranges.LY, false);
  if (!FrameRect.IsEmpty()) {
    // The client rectangle the last layout had.
    const Margins m = GetMargins(labelHeight_, labelWidth_);
    LayoutGraphArea(ZRect(FrameRect.left - m.left, FrameRect.top - m.top, FrameRect.right + m.right,
                          FrameRect.bottom + m.bottom),
                    labelHeight_, labelWidth_);
  }
}

void ZGraphEditor::ClearChanged() { std::fill(std::begin(changed_), std::end(changed_), false); }

void ZGraphEditor::OnZoomerChanged(double xPosition, double xSize, double yPosition, double ySize) {
  ZGraphRanges& r = *ranges_;
  r.MinX = xPosition;
  r.MaxX = xPosition + xSize;
  r.MinY = 1.0 - (yPosition + ySize);
  r.MaxY = 1.0 - yPosition;
  std::fill(std::begin(changed_), std::end(changed_), true);
  if (!FrameRect.IsEmpty()) {
    const Margins m = GetMargins(labelHeight_, labelWidth_);
    LayoutGraphArea(ZRect(FrameRect.left - m.left, FrameRect.top - m.top, FrameRect.right + m.right,
                          FrameRect.bottom + m.bottom),
                    labelHeight_, labelWidth_);
  } else {
    UpdateItems();
  }
}

void ZGraphEditor::HideAxesAndZoomers() {
  Flags &= ~uint32_t(kXZoomer | kYZoomer | kFramed | kLabelFlags);
  if (ZoomerX) ZoomerX->SetVisible(false);
  if (ZoomerY) ZoomerY->SetVisible(false);
}

ZGraphEditor::Margins ZGraphEditor::GetMargins(int32_t labelHeight, int32_t labelWidth) const {
  Margins m;
  if (!(Flags & (kFramed | kLabelFlags))) return m;
  m.bottom = (Flags & kXLabelsBelow ? labelHeight : 0) + 5;
  m.left = (Flags & kYLabelsLeft ? labelWidth : 0) + 5;
  m.right = (Flags & kYLabelsRight ? labelWidth : 0) + 5;
  m.top = 5;
  return m;
}

void ZGraphEditor::LayoutGraphArea(const ZRect& client, int32_t labelHeight, int32_t labelWidth) {
  labelHeight_ = labelHeight;
  labelWidth_ = labelWidth;
  const Margins m = GetMargins(labelHeight, labelWidth);
  FrameRect = ZRect(client.left + m.left, client.top + m.top, client.right - m.right, client.bottom - m.bottom);
  OuterFrameRect = ZRect(FrameRect.left - 2, FrameRect.top - 2, FrameRect.right + 2, FrameRect.bottom + 2);
  ItemArea = ZRect(client.left + m.left - 2, client.top, client.right, client.bottom - m.bottom + 2);
  const ZGraphRanges& r = *ranges_;
  if (ZoomerX) {
    ZoomerX->SetVisible((Flags & kXZoomer) != 0);
    if (Flags & kXZoomer) ZoomerX->SetRange(0.0, 1.0, r.MinX, r.MaxX - r.MinX, false);
  }
  if (ZoomerY) {
    ZoomerY->SetVisible((Flags & kYZoomer) != 0);
    if (Flags & kYZoomer) ZoomerY->SetRange(0.0, 1.0, 1.0 - r.MaxY, r.MaxY - r.MinY, false);
  }
  UpdateItems();
}

void ZGraphEditor::UpdateItems() {
  for (ZGraphItem* item : items_) item->UpdateTransform();
}

void ZGraphEditor::GetMinimalSize(int32_t& width, int32_t& height, int32_t labelHeight, int32_t labelWidth) const {
  int32_t w = 0, h = 0;
  for (const ZGraphItem* item : items_) {
    int32_t iw = 0, ih = 0;
    item->GetMinimalSize(iw, ih);
    w = std::max(w, iw);
    h = std::max(h, ih);
  }
  const Margins m = GetMargins(labelHeight, labelWidth);
  width = std::max(w, MinimalPlotWidth) + m.left + m.right;
  height = std::max(h, kMinimalHeight) + m.bottom + 5;
}

double ZGraphEditor::Snap(int32_t axis, double v) {
  std::vector<double>& list = SnapList[axis];
  if (list.empty()) return v;
  if (!snapPrepared_[axis]) {
    list.push_back(0.0);
    list.push_back(1.0);
    std::sort(list.begin(), list.end());
    snapPrepared_[axis] = true;
  }
  if (list.size() == 1) return list[0];
  // The neighbours a <= v <= b; outside the list its first or last two.
  size_t hi = size_t(std::lower_bound(list.begin(), list.end(), v - kSnapTolerance) - list.begin());
  hi = std::clamp<size_t>(hi, 1, list.size() - 1);
  const double a = list[hi - 1], b = list[hi];
  return std::fabs(v - a) < std::fabs(v - b) ? a : b;
}

ZString& ZGraphEditor::PercentText(ZString& out, const ZGraphEditor&, double value) {
  out = FormatPercent(value);
  return out;
}

ZString& ZGraphEditor::DefaultPointText(ZString& out, const ZGraphEditor& editor, double x, double y) {
  ZString second;
  editor.GetXValueText(out, x);
  editor.GetYValueText(second, y);
  out.Append(ZString("\n"));
  out.Append(second);
  return out;
}

ZString& FormatValueByCallback(const ZGraphEditor& editor, ZString& text, double value) {
  return editor.GetYValueText(text, value);
}
