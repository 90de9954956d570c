// The graph editor's construction, item list, zoom windows, layout and grid snapping.
#include "library/gui/ZGraphEditor.h"

#include "library/core/string/ZValueTexts.h"
#include "library/gui/ZGraphItem.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZZoomer.h"
#include "library/gui/layout/ZCornerLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/gui/window/ZGlobalGUISettings.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// The control that paints an own-layer item over the layer rectangle, in the editor's
// coordinates.
class ZGraphLayer : public ZControl {
public:
  // Automatic sizing is off because the editor sets the layer's pos and size itself, from
  // LayerRect in AddGraph and UpdateItems.
  ZGraphLayer(ZGraphEditor* editor, ZGraphItem* item) : ZControl(editor, ZString("GraphLayer")), editor_(editor), item_(item) {
    SetFlag(kFlagAutomaticSize, false);
    SetFlag(kFlagMouseTransparent, true);
    controlType = 0;
  }
  void Paint(ZControlDrawer& drawer) override {
    // A second drawer over the same inner drawer takes the editor's window position as its origin,
    // so the item paints in editor coordinates although the layer starts at the corner of
    // LayerRect.
    ZControlDrawer shifted(drawer.GetInner(), editor_);
    shifted.SetOrigin(editor_->windowPos, editor_->GetWidth(), editor_->GetHeight());
    item_->Paint(*editor_, shifted);
  }

private:
  ZGraphEditor* editor_;
  ZGraphItem* item_;
};

} // namespace

ZGraphEditor::ZGraphEditor(ZControl* parentControl, const ZString& controlId) : ZGraphEditorBase(parentControl, controlId) {
  ZStyleControlBits::Set(this, ZStyleControlBits::kUpperCaseAllowed, false);
  auto* corner = new ZCornerLayout(this);
  ZoomerX = new ZZoomer(this, ZString("ZoomerX"), 1, 0.0, 1.0, 15, 1e-8);
  ZoomerY = new ZZoomer(this, ZString("ZoomerY"), 2, 0.0, 1.0, 15, 1e-8);
  corner->SetTarget(ZoomerX, ZString("bottom"));
  corner->SetTarget(ZoomerY, ZString("right"));
  // Both zoomers share one handler, which copies both views, so it need not know which one
  // changed.
  ZoomerX->changeEvent.Subscribe(this, &ZGraphEditor::OnZoomerEvent);
  ZoomerY->changeEvent.Subscribe(this, &ZGraphEditor::OnZoomerEvent);
}

ZGraphEditor::~ZGraphEditor() {
  paintEvent.CancelPending();
  // Items are not owned. Clearing graph_ lets another editor's AddGraph take them later without
  // calling RemoveGraph on this one.
  for (ZGraphItem* item : items_) {
    item->graph_ = nullptr;
    item->childControl_ = nullptr;  // a child of this control, deleted with it
  }
  items_.clear();
}

void ZGraphEditor::AddGraph(ZGraphItem& item, bool takeRange) {
  // Adding an item that is already listed here changes nothing, and takeRange is then ignored too.
  if (item.graph_ == this) return;
  if (item.graph_) item.graph_->RemoveGraph(item);
  // Capacity starts at 8 and then grows in powers of two: with 8 items listed, bit_ceil(9)
  // reserves 16.
  if (items_.size() == items_.capacity()) items_.reserve(std::max<size_t>(8, std::bit_ceil(items_.size() + 1)));
  items_.push_back(&item);
  item.graph_ = this;
  // The item is in the list by now, so a size of 1 means it is the only one.
  if (takeRange && items_.size() == 1) item.GetRange(RangeMinX, RangeMaxX, RangeMinY, RangeMaxY);
  if (item.HasFlag(ZGraphItem::kOwnLayer) && ZGlobalGUISettings::Get().enable.load() == 0) {
    auto* layer = new ZGraphLayer(this, &item);
    // Before the first layout LayerRect is still empty; UpdateItems places the layer again at each
    // layout.
    layer->pos = ZPoint(LayerRect.left, LayerRect.top);
    layer->size = ZPoint(int32_t(LayerRect.Width()), int32_t(LayerRect.Height()));
    item.childControl_ = layer;
  }
  item.UpdateTransform(*this);
  Invalidate();
}

void ZGraphEditor::RemoveGraph(ZGraphItem& item) {
  if (item.graph_ != this) return;
  DetachItem(item);
}

// Items after the removed one move down by one index, which also changes the "graph" name under
// which SaveState stores them.
void ZGraphEditor::DetachItem(ZGraphItem& item) {
  const auto at = std::find(items_.begin(), items_.end(), &item);
  if (at == items_.end()) return;
  item.graph_ = nullptr;
  delete item.childControl_;
  item.childControl_ = nullptr;
  items_.erase(at);
}

void ZGraphEditor::OnZoomerEvent(const ZControlEventInfo&) { OnZoomerChanged(); }

void ZGraphEditor::AttachRanges(ZGraphRanges& ranges) {
  // Attaching the record already in use marks no bound, but still binds the locks and lays out
  // again.
  if (&ranges != zoom_) std::fill(std::begin(changed_), std::end(changed_), true);
  zoom_ = &ranges;
  ZoomerX->BindLock(&ranges.LX, false);
  ZoomerY->BindLock(&ranges.LY, false);
  RefreshLayout();
}

void ZGraphEditor::UseOwnRanges() {
  if (zoom_ == &ownZoom_) return;
  // The values are copied before the switch, so the view stays where it is. The attached record
  // must still exist at this point.
  ownZoom_ = *zoom_;
  AttachRanges(ownZoom_);
}

void ZGraphEditor::ClearChanged() { std::fill(std::begin(changed_), std::end(changed_), false); }

void ZGraphEditor::SetZoomWindows(double xPosition, double xSize, double yPosition, double ySize) {
  ZGraphRanges& r = *zoom_;
  // With position 0.1 and size 0.3 on Y, the window becomes 0.6 to 0.9. Bounds that keep their
  // value are marked changed as well.
  r.MinX = xPosition;
  r.MaxX = xPosition + xSize;
  r.MinY = 1.0 - (yPosition + ySize);
  r.MaxY = 1.0 - yPosition;
  std::fill(std::begin(changed_), std::end(changed_), true);
}

void ZGraphEditor::CopyZoomers() {
  SetZoomWindows(ZoomerX->GetStart(), ZoomerX->GetLength(), ZoomerY->GetStart(), ZoomerY->GetLength());
}

// The zoomers hold the newest view here, so it goes into the record first. RefreshLayout then
// writes the record back into the zoomers; in the other order it would put them back to the old
// window.
void ZGraphEditor::AfterZoom() {
  CopyZoomers();
  RefreshLayout();
}

void ZGraphEditor::OnZoomerChanged() { AfterZoom(); }

// With the frame and label flags off, GetMargins gives zeros. No layout runs here, so PlotRect
// follows with the next one.
void ZGraphEditor::HideAxesAndZoomers() {
  Flags &= ~uint32_t(kXZoomer | kYZoomer | kFramed | kLabelFlags);
  ZoomerX->SetFlag(kFlagVisible, false);
  ZoomerY->SetFlag(kFlagVisible, false);
}

int32_t ZGraphEditor::Scaled(int32_t length) const {
  const ZStyle* style = GetStyle();
  return style ? style->ScaleX(length) : length;
}

// With the default flags, a label height of 12 and a width of 36, this gives left 41, bottom 17,
// right 5 and top 5.
ZGraphEditor::Margins ZGraphEditor::GetMargins(int32_t labelHeight, int32_t labelWidth) const {
  Margins m;
  if (!(Flags & (kFramed | kLabelFlags))) return m;
  m.bottom = (Flags & kXLabelsBelow ? labelHeight : 0) + 5;
  m.left = (Flags & kYLabelsLeft ? labelWidth : 0) + 5;
  m.right = (Flags & kYLabelsRight ? labelWidth : 0) + 5;
  m.top = 5;
  return m;
}

void ZGraphEditor::ComputeGeometry() {
  // The zoomers' room is taken by the corner layout, so their visibility comes first.
  ZoomerX->SetFlag(kFlagVisible, (Flags & kXZoomer) != 0);
  ZoomerY->SetFlag(kFlagVisible, (Flags & kYZoomer) != 0);
  ZGraphEditorBase::ComputeGeometry();
  UpdateLayout(clientRect);
}

void ZGraphEditor::UpdateLayout() { UpdateLayout(clientRect, Scaled(12), Scaled(36)); }

void ZGraphEditor::UpdateLayout(const ZRect& client, int32_t labelHeight, int32_t labelWidth) {
  // Kept so that RefreshLayout can repeat the layout after a zoom with the same client and label
  // sizes.
  client_ = client;
  labelHeight_ = labelHeight;
  labelWidth_ = labelWidth;
  const Margins m = GetMargins(labelHeight, labelWidth);
  // A client of 0,0 to 299,199 with margins of 41 left, 17 below and 5 elsewhere gives a plot of
  // 41,5 to 294,182. The layer then covers 39,0 to 299,184, since it reaches the client's top and
  // right edges.
  PlotRect = ZRect(client.left + m.left, client.top + m.top, client.right - m.right, client.bottom - m.bottom);
  ItemClipRect = ZRect(PlotRect.left - 2, PlotRect.top - 2, PlotRect.right + 2, PlotRect.bottom + 2);
  LayerRect = ZRect(PlotRect.left - 2, client.top, client.right, PlotRect.bottom + 2);
  const ZGraphRanges& r = *zoom_;
  // Set here as well as in ComputeGeometry, because a layout can also come from RefreshLayout or a
  // direct call.
  ZoomerX->SetFlag(kFlagVisible, (Flags & kXZoomer) != 0);
  ZoomerY->SetFlag(kFlagVisible, (Flags & kYZoomer) != 0);
  if (Flags & kXZoomer) ZoomerX->SetRange(0.0, 1.0, r.MinX, r.MaxX - r.MinX, false);
  // Turns the window back to the zoomer's top-down order: 0.6 to 0.9 gives position 0.1 and size
  // 0.3.
  if (Flags & kYZoomer) ZoomerY->SetRange(0.0, 1.0, 1.0 - r.MaxY, r.MaxY - r.MinY, false);
  UpdateItems();
}

void ZGraphEditor::RefreshLayout() {
  Invalidate();
  // Without a client rectangle there is no plot to compute yet, but the items still get their
  // transforms.
  if (client_.IsEmpty())
    UpdateItems();
  else
    UpdateLayout(client_, labelHeight_, labelWidth_);
}

void ZGraphEditor::UpdateItems() {
  for (ZGraphItem* item : items_) {
    item->UpdateTransform(*this);
    if (ZControl* layer = item->childControl_) {
      layer->pos = ZPoint(LayerRect.left, LayerRect.top);
      layer->size = ZPoint(int32_t(LayerRect.Width()), int32_t(LayerRect.Height()));
    }
  }
}

void ZGraphEditor::GetMinimalSize(int32_t& width, int32_t& height) {
  int32_t w = 0, h = 0;
  for (ZGraphItem* item : items_) {
    int32_t iw = 0, ih = 0;
    item->GetMinimalSize(*this, iw, ih);
    w = std::max(w, iw);
    h = std::max(h, ih);
  }
  const Margins m = GetMargins();
  // Without items the two minimums decide: default flags and no style give 60 + 41 + 5 = 106 wide
  // and 30 + 17 + 5 = 52 high.
  width = std::max(w, MinimalPlotWidth) + m.left + m.right;
  height = std::max(h, kMinimalHeight) + m.bottom + 5;
}

void ZGraphEditor::AdjustMinimalSize(ZPoint& minimal) {
  int32_t w = 0, h = 0;
  GetMinimalSize(w, h);
  minimal.x = std::max(minimal.x, w);
  minimal.y = std::max(minimal.y, h);
}

double ZGraphEditor::Snap(int32_t axis, double v) {
  std::vector<double>& list = GridValues[axis];
  if (list.empty()) return v;
  // The ends of the axis are added and the list sorted once; the flag keeps later snaps from
  // adding them again. lower_bound below needs the sorted order.
  if (!gridPrepared_[axis]) {
    list.push_back(0.0);
    list.push_back(1.0);
    std::sort(list.begin(), list.end());
    gridPrepared_[axis] = true;
  }
  // The nearest value; ties go to the larger one.
  const auto hi = std::lower_bound(list.begin(), list.end(), v);
  if (hi == list.begin()) return *hi;
  if (hi == list.end()) return list.back();
  // For lines at 0.25 and 0.5, a fraction of 0.3 snaps to 0.25, while 0.375 lies midway and goes
  // to 0.5.
  const double a = *(hi - 1), b = *hi;
  return std::fabs(v - a) < std::fabs(v - b) ? a : b;
}

// For a plot from 40 to 240 and a zoom window of 0.5 to 1, x = 90 gives 0.5 + 50 * 0.5 / 200 =
// 0.625. The result is not clamped, so a pointer outside the plot gives a fraction outside the
// window. The plot's left and right must differ.
double ZGraphEditor::PointerFractionX(int32_t x) const {
  const double zs = GetZoomXStart(), ze = GetZoomXEnd();
  return zs + double(x - PlotRect.left) * (ze - zs) / double(PlotRect.right - PlotRect.left);
}

// Measured upwards from the bottom edge, which gives the start of the Y window; the zoomers count
// the other way.
double ZGraphEditor::PointerFractionY(int32_t y) const {
  const double zs = GetZoomYStart(), ze = GetZoomYEnd();
  return zs + double(PlotRect.bottom - y) * (ze - zs) / double(PlotRect.bottom - PlotRect.top);
}

ZString& ZGraphEditor::GetPointText(ZString& out, double x, double y) const {
  const double zx0 = GetZoomXStart(), zx1 = GetZoomXEnd(), zy0 = GetZoomYStart(), zy1 = GetZoomYEnd();
  // Goes from pixel to axis fraction through the zoom window, then to the data range: a fraction
  // of 0.625 on a range of 0 to 10 gives 6.25. Y uses the left axis range.
  const double vx = RangeMinX + (RangeMaxX - RangeMinX) *
                                    (zx0 + (zx1 - zx0) * (x - PlotRect.left) / double(PlotRect.right - PlotRect.left));
  const double vy = RangeMinY + (RangeMaxY - RangeMinY) *
                                    (zy0 + (zy1 - zy0) * (PlotRect.bottom - y) / double(PlotRect.bottom - PlotRect.top));
  return FormatPoint(out, vx, vy);
}

ZString& ZGraphEditor::PercentText(ZString& out, const ZGraphEditor&, double value) {
  out = FormatPercent(value);
  return out;
}

ZString& ZGraphEditor::DefaultPointText(ZString& out, const ZGraphEditor& editor, double x, double y) {
  // The Y text needs its own string, since a value callback such as PercentText replaces what its
  // output held.
  ZString second;
  editor.GetXValueText(out, x);
  editor.GetYValueText(second, y);
  out.Append(ZString("\n"));
  out.Append(second);
  return out;
}

ZString& FormatValueTwoDecimals(ZString& out, const ZGraphEditor&, double value) { return out = ZString::Double(value, 2); }

// Takes the editor first, unlike a ValueText callback, and follows whatever SetYValueText has set.
ZString& FormatValueByCallback(const ZGraphEditor& editor, ZString& text, double value) {
  return editor.GetYValueText(text, value);
}
