// ZPresetListBox.h
//
// The preset list of the preset window: one row per listed preset, each row showing the
// preset's name content and pointing at its "preset" element in the manager's tree.
//
//   list->SetRows(rows);                  // from ZPresetList::AddPresetRows
//   ZXMLNode* preset = list->GetPreset(list->GetSelected());
//
// GUI thread. Rows point into the tree: every refresh of the window replaces them.
#pragma once

#include "library/gui/controls/ZContentListItem.h"
#include "library/gui/controls/ZListBox.h"
#include "library/gui/controls/ZListItem.h"
#include "library/presets/ZPresetList.h"

#include <vector>

class ZListItemArray;
class ZPresetsWindow;
class ZXMLNode;

// A row of the preset list: the standard list row (the name content on one line, the
// content's text as its name, two attachments owned by kind) pointing at its "preset"
// element. Rows order by name without case.
class ZPresetListRow : public ZListItem, public ZContentListItem {
public:
  ZPresetListRow(const ZContentRef& shown, ZXMLNode* element);

  uint8_t GetState() override { return ZContentListItem::GetState(); }
  bool IsEnabled() override { return enabled; }
  int32_t GetCheck() override { return checkState & kCheckMask; }
  int32_t Measure(ZControl* list, int32_t width, bool isCurrent) override;
  ZContentRef GetContent(ZControl*, uint8_t) override { return content; }
  ZString GetText() override { return text; }
  int32_t Compare(ZListItem* other) override;
  int32_t Compare(const ZString& other) override;

  ZXMLNode* preset;
};

class ZPresetListBox : public ZListBox {
public:
  ZPresetListBox(ZControl* parent, const ZString& id, ZPresetsWindow* window);

  // Replaces every row (the selection index stays as it was).
  void SetRows(const std::vector<ZPresetList::Row>& rows);
  int32_t RowCount() const { return GetCount(); }
  // The preset of a row, or null outside the rows.
  ZXMLNode* GetPreset(int32_t index) const;
  // The first row showing the preset, or the row count.
  int32_t FindRow(const ZXMLNode* preset) const;
  bool HasValidSelection() const { return GetSelected() >= 0 && GetSelected() < GetCount(); }
  // Selects the row without the selection event; an index outside the rows selects none.
  void SelectRow(int32_t index);
  // The list keeps "no selection" (the base list would select the first row).
  void UpdateDisplay() override;
  // A double click on a row activates it, as Enter does.
  bool OnItemDoubleClick(int32_t index) override;
  // The list box's own ending, then the window's folder tree and list are brought back
  // in step (ZPresetsWindow::RestoreListedFolder).
  void DragFinished(ZControl* target, const ZString& data, ZPoint point, bool dropped) override;
  // A drag moving over the list: the answer of the list box's own handling, after which
  // the hover state is refreshed (UpdateHover).
  bool DragOver(ZControl* source, const ZString& data, ZPoint point) override;
  // A drag over the folder tree makes the folder under the pointer current without an
  // event; back over the list, the folder whose presets it shows becomes the tree's
  // selection again (made visible, tree repainted) and the list is refilled. Nothing
  // when the tree already shows it.
  void UpdateHover();

  ZPresetsWindow* window;

private:
  ZListItemArray* rows_;
  int32_t selection_ = -1;
};
