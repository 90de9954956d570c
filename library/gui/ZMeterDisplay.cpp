#include "library/gui/ZMeterDisplay.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/ZTimeGraphItem.h"
#include "library/gui/layout/ZLayout.h"
#include "library/gui/window/ZTimer.h"
#include "library/gui/window/ZWindows.h"

ZMeterDisplay::ZMeterDisplay(ZControl* parent, const ZString& id) : ZControl(parent, id) {
  if (ZWindows* gui = ZWindows::Get()) gui->GetTimer().tickEvent.Subscribe(this, &ZMeterDisplay::OnTick);
}

ZMeterDisplay::~ZMeterDisplay() {
  if (!meters_) return;
  meters_->SetWindow(nullptr);
  meters_->SetViews(nullptr, nullptr);
  // The set keeps its graphs: the editor, going with the children, unlists them.
}

void ZMeterDisplay::Bind(ZMeters& meters) {
  meters_ = &meters;
  meters.SetWindow(this);
  meters.SetViews(this, nullptr);
  mode_ = meters.GetMode();
  for (int32_t i = 0; i < meters.TimeGraphCount(); ++i) AddTimeGraphView(*meters.GetTimeGraph(i));
  ShowMode();
}

void ZMeterDisplay::AddToLastLayout(ZControl* control) {
  if (!layouts.IsEmpty()) layouts[layouts.Count() - 1]->Add(control);
}

void ZMeterDisplay::AddMeterView(ZMeterItem& meter) {
  auto* source = dynamic_cast<ZMeterViewSource*>(&meter);
  if (!source) return;
  ZControl* view = source->CreateViewControl(this);
  if (!view) return;
  AddToLastLayout(view);
  meterViews_.push_back(view);
  view->SetVisible(mode_ == 0);
}

void ZMeterDisplay::AddTimeGraphView(ZMeterItem& graph) {
  auto* item = dynamic_cast<ZTimeGraphItem*>(&graph);
  if (!item) return;
  if (!graphs_) {
    graphs_ = new ZGraphEditor(this, ZString("TimeGraphs"));
    // A display of values over time: no zooming, no labels, and level lines only (the
    // columns of a graph overwritten in place mark no time).
    graphs_->HideAxesAndZoomers();
    graphs_->Flags = (graphs_->Flags | ZGraphEditor::kFramed) & ~uint32_t(ZGraphEditor::kXGrid);
    AddToLastLayout(graphs_);
    graphs_->SetVisible(mode_ != 0);
  }
  graphs_->AddGraph(*item);
}

void ZMeterDisplay::SetMode(uint8_t mode) {
  mode_ = mode;
  if (meters_) meters_->SetMode(mode);
  ShowMode();
}

void ZMeterDisplay::ShowMode() {
  // Each change lays the display out again.
  for (ZControl* view : meterViews_) view->SetVisible(mode_ == 0);
  if (graphs_) graphs_->SetVisible(mode_ != 0);
  shown_.store(IsReallyVisible(), std::memory_order_release);
}

void ZMeterDisplay::RefreshGraphs() {
  // A load may have brought the set another mode.
  if (meters_ && meters_->GetMode() != mode_) {
    mode_ = meters_->GetMode();
    ShowMode();
  }
  shown_.store(IsReallyVisible(), std::memory_order_release);
  if (!repaintPending_.exchange(false, std::memory_order_acq_rel)) return;
  if (graphs_ && mode_ != 0 && graphs_->IsReallyVisible()) graphs_->Invalidate();
}

void ZMeterDisplay::OnTick(const ZTimerTick& /*tick*/) { RefreshGraphs(); }
