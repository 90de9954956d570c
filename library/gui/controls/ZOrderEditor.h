// ZOrderEditor.h
//
// The least form of the order editor that the skinned order control derives from: a row
// (or column) of items, each a content and a colour, shown in the order that the bound
// value's permutation index gives. Paint lays the items out with the item gap and calls
// PaintItem for every position, the dragged item last.
//
//   editor.AddItem(ZContentRef(ZString("Low"), 24), colour);
//   editor.model.SetItemCount(n);  editor.UpdateFromValue();
//
// GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/controls/ZOrderModel.h"
#include "library/gui/controls/ZValueControlBase.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>
#include <vector>

class ZOrderEditor : public ZValueControlBase {
public:
  struct Item {
    ZContentRef content;
    ZColor color;
  };

  ZOrderEditor(ZControl* parent, const ZString& id, ZValueBase* value);

  void Paint(ZControlDrawer& drawer) override;
  virtual void PaintItem(ZControlDrawer& drawer, int32_t position, int32_t item, int32_t left, int32_t top,
                         int32_t right, int32_t bottom, bool dragged);

  void AddItem(const ZContentRef& content, ZColor color) { items.push_back(Item{content, color}); }
  int32_t GetItemCount() const { return int32_t(items.size()); }
  // False when the item at the position has an on/off value below 0.5.
  bool IsItemActive(int32_t position) const;
  // The order from the bound value: its position times (n! - 1), rounded.
  void UpdateFromValue();
  bool IsVertical() const { return (orderFlags & 1) != 0; }
  void SetVertical(bool on) { orderFlags = uint8_t(on ? orderFlags | 1 : orderFlags & ~1); }

  std::vector<Item> items;
  // Per item, an optional on/off value (null: always active).
  ZInlineArray<ZValueBase*, 4> itemSwitches;
  ZOrderModel model;
  uint8_t orderFlags = 0;
  int32_t itemGap = 2;
  uint8_t backgroundAlpha = 160;
  uint8_t draggedBackgroundAlpha = 160;
  int32_t draggedPosition = -1;
};
