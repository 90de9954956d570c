// ZSelector.h
//
// The selector ("selector", control type 20): items side by side, or in a grid of
// `columns` per row, of which one is picked (highlighted) by click or the Left and Right
// keys. Items come from the bound value's item list, from "item" elements of the GUI
// description, or from the owner (AddItem); the pick is the selected index and, with a
// bound value, the value's item. A user pick posts the change event; a value change or
// a restored state selects without one.
//
//   auto* sizes = new ZSelector(panel, "Resize", nullptr, false, false);
//   sizes->AddItem(ZContentRef(ZString("100%"), 24));
//   sizes->Select(0, false);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZValueControlBase.h"
#include "library/gui/graphics/ZRect.h"
#include "library/io/ui/ZContentRef.h"

#include <vector>

class ZSelector : public ZValueControlBase {
public:
  enum : uint8_t { kGrid = 0x01 };
  struct Item {
    ZRect rect{0, 0, -1, -1};
    ZContentRef content;
  };

  // With a value and `fillItems` the items are the value's.
  ZSelector(ZControl* parent, const ZString& id, ZValueBase* value, bool ownsValue, bool fillItems);

  // Shares the content, its alignment made 0 (copied first when shared).
  void AddItem(const ZContentRef& content);
  void ClearItems();
  // One item per item of the value; the selection from its position (no event).
  void FillFromValue(ZValueBase& source);
  int32_t GetItemCount() const { return int32_t(items.size()); }
  int32_t GetSelected() const { return selected; }
  // The item (limited to the items) becomes the selection, and the bound value's item;
  // with `notify` the change is posted. Nothing when the index does not change.
  void Select(int32_t index, bool notify);
  // The first item whose cell holds the point (control coordinates), else -1.
  int32_t ItemAt(int32_t x, int32_t y) const;
  // The cells of the items in the client rectangle.
  void LayoutItems();
  // The size of the items: the largest item plus the spacing, times columns and rows.
  ZPoint MeasureItems();

  void BindValue(ZValueBase* newValue, bool owned) override;
  void UpdateDisplay() override;
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void GetResizable(uint8_t& directions) override;
  void ComputeGeometry() override;
  bool PaintBackground(ZControlDrawer& drawer) override;
  void Paint(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  void LoadAttributes(ZXMLNode& node) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;

  std::vector<Item> items;
  int32_t selected = 0;
  int32_t hot = -1;
  int32_t columns = 1;
  int32_t itemSpacing = 2;
  uint8_t frameOpacity = 0;
  uint8_t frameWidth = 3;
  uint8_t options = 0;

private:
  // The selection from the bound value's position; no event.
  void FollowValue();
  void SetHot(int32_t index);
  int32_t Limited(int32_t index) const;
};
