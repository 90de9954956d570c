/*
 * Keeps an ordered list of parts it does not own in step with the items listed in an editor, and
 * passes painting, input and cursor queries along that list. Each listed part points back to its
 * view, so whichever of the two is destroyed first detaches itself from the other.
 */
#include "plugin/equalizer/ZEqualizerGraphView.h"

#include "library/core/string/ZException.h"
#include "library/gui/ZGraphItem.h"

#include <algorithm>

ZEqualizerGraphPart::~ZEqualizerGraphPart() {
  if (view_) view_->Remove(*this);
}

ZEqualizerGraphView::ZEqualizerGraphView() : ownEditor_(std::make_unique<ZGraphEditor>()), Editor(*ownEditor_) {}

ZEqualizerGraphView::ZEqualizerGraphView(ZGraphEditor& editor) : Editor(editor) {}

// Clearing the back pointers keeps a part that outlives the view from calling Remove on it. In
// ZEqualizerGraphControl the editor base is declared first and so destroyed last, which leaves
// Editor usable here.
ZEqualizerGraphView::~ZEqualizerGraphView() {
  for (ZEqualizerGraphPart* part : parts_) {
    part->view_ = nullptr;
    Editor.RemoveGraph(*part->item_);
  }
}

void ZEqualizerGraphView::Add(ZEqualizerGraphPart& part) {
  if (part.view_ == this) return;
  // A part holds one back pointer, so it leaves its old view before joining this one.
  if (part.view_) part.view_->Remove(part);
  parts_.push_back(&part);
  part.view_ = this;
  part.item_ = &part.Item();
  Editor.AddGraph(*part.item_);
  // An editor that is already laid out gives the new part its transform now; otherwise the next
  // Layout does.
  if (!Editor.PlotRect.IsEmpty()) part.UpdatePartTransform(*this);
}

void ZEqualizerGraphView::Remove(ZEqualizerGraphPart& part) {
  if (part.view_ != this) return;
  // The check above means the part is listed, so find cannot return end, which erase must not be
  // given.
  parts_.erase(std::find(parts_.begin(), parts_.end(), &part));
  part.view_ = nullptr;
  Editor.RemoveGraph(*part.item_);
}

bool ZEqualizerGraphView::IsPartItem(const ZGraphItem* item) const {
  for (const ZEqualizerGraphPart* part : parts_)
    if (part->item_ == item) return true;
  return false;
}

void ZEqualizerGraphView::Layout(const ZRect& client) {
  // Set before the editor's layout, so parts updating their transforms read the new rectangle.
  Client = client;
  // The editor asks every item for its transform, which the parts forward here.
  Editor.UpdateLayout(client);
}

void ZEqualizerGraphView::Paint(ZDrawer& drawer) {
  // A part that fails (a response curve's "Complex division by zero.") is reported and
  // the frame goes on with the next; the parts restore the clip themselves.
  for (size_t i = 0; i < parts_.size(); ++i) {
    try {
      parts_[i]->PaintPart(*this, drawer);
    } catch (...) {
      ZReportSystemException("ZGraphEditor::Paint");
    }
  }
}

bool ZEqualizerGraphView::ProcessEvent(const ZInputEvent& event) {
  for (size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i]->ProcessPartEvent(*this, event)) return true;
  return false;
}

int32_t ZEqualizerGraphView::GetCursor(int32_t x, int32_t y) {
  for (size_t i = 0; i < parts_.size(); ++i) {
    const int32_t c = parts_[i]->GetPartCursor(*this, x, y);
    if (c >= 0) return c;
  }
  return -1;
}

void ZEqualizerGraphView::SetHint(const ZString& text, const void* data) {
  Hint = text;
  HintData = data;
  HintAnchor = ZPoint(kUnset, kUnset);
}

double ZEqualizerGraphView::ViewStart(int32_t axis) const {
  return axis == 0 ? Editor.GetRanges().MinX : Editor.GetRanges().MinY;
}

double ZEqualizerGraphView::ViewEnd(int32_t axis) const {
  return axis == 0 ? Editor.GetRanges().MaxX : Editor.GetRanges().MaxY;
}
