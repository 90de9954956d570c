/*
 * Connects the generic list box to presets: SetRows wraps each listed preset in a ZPresetListRow,
 * and the lookups translate between row indexes and tree elements. The selection is an index in
 * `selection_`, bound to the base list, with -1 for none. Drag events are passed to the base class
 * first and then to the window, which brings its folder tree back in step.
 */
#include "library/presets/ZPresetListBox.h"

#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZListItemArray.h"
#include "library/presets/ZPresetsWindow.h"

ZPresetListRow::ZPresetListRow(const ZContentRef& shown, ZXMLNode* element) : preset(element) {
  content = shown;
  text = shown.GetText();
}

int32_t ZPresetListRow::Measure(ZControl* list, int32_t width, bool) { return MeasureContent(list, content, width); }

// A null item counts as smaller than any row.
int32_t ZPresetListRow::Compare(ZListItem* other) { return other ? Sign(CompareTextNoCase(text, other->GetText())) : 1; }

int32_t ZPresetListRow::Compare(const ZString& other) { return Sign(CompareTextNoCase(text, other)); }

ZPresetListBox::ZPresetListBox(ZControl* parent, const ZString& id, ZPresetsWindow* owner)
    : ZListBox(parent, id), window(owner), rows_(new ZListItemArray) {
  SetItemSource(rows_, true);
  BindSelection(&selection_);
  // A row dragged out carries "preset": the folder tree moves the selected preset.
  options = uint8_t(options | kDragSource);
  dragText = ZString("preset");
}

bool ZPresetListBox::OnItemDoubleClick(int32_t index) {
  if (index < 0 || index >= GetCount()) return false;
  Select(index, false);
  // The activation is queued on the GUI queue instead of being run from inside the click handling.
  activateEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
  return true;
}

void ZPresetListBox::DragFinished(ZControl* target, const ZString& data, ZPoint point, bool dropped) {
  ZListBox::DragFinished(target, data, point, dropped);
  // The flag is true only for a drop that was made on something other than this list.
  if (window) window->RestoreListedFolder(dropped && target != this);
}

bool ZPresetListBox::DragOver(ZControl* source, const ZString& data, ZPoint point) {
  const bool accepted = ZListBox::DragOver(source, data, point);
  UpdateHover();
  return accepted;
}

void ZPresetListBox::UpdateHover() {
  if (window) window->RestoreListedFolder(false);
}

void ZPresetListBox::UpdateDisplay() {
  // The base update may replace a missing selection, so the old index is read beforehand and -1 is
  // put back.
  const int32_t kept = selection_;
  ZListBox::UpdateDisplay();
  if (kept < 0) selection_ = -1;
}

void ZPresetListBox::SelectRow(int32_t index) {
  if (index < 0 || index >= GetCount()) {
    selection_ = -1;
    Invalidate();
    return;
  }
  Select(index, false);
}

void ZPresetListBox::SetRows(const std::vector<ZPresetList::Row>& rows) {
  rows_->Clear();
  for (const ZPresetList::Row& r : rows) rows_->Append(new ZPresetListRow(r.content, r.preset));
}

ZXMLNode* ZPresetListBox::GetPreset(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  // The cast relies on SetRows, which fills the array with ZPresetListRow objects.
  return static_cast<ZPresetListRow*>(GetItem(index))->preset;
}

int32_t ZPresetListBox::FindRow(const ZXMLNode* preset) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (GetPreset(i) == preset) return i;
  // A preset that is not listed gives the row count, an index that GetPreset answers with null and
  // SelectRow turns into no selection.
  return GetCount();
}
