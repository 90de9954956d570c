// ZOrderEditor.h
//
// Arranges 2 to 12 items (text or icon cells in a row or a column) by dragging them; a
// double-click switches an item with an on/off switch. The order is one permutation index
// stored in the bound value as index / (12! - 1), so one automatable value holds any order.
// Every paint rebuilds the order from the value; a drag writes it back at each crossing.
//
//   ZOrderEditor editor(parent, "Order", &orderValue);
//   editor.AddItem(ZContentRef(ZString("Low"), 24), ZColor(255, 0, 0));   // ... n items
//   editor.model->SetItemCount(n);  editor.UpdateFromValue();
//
// GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/controls/ZOrderModel.h"
#include "library/gui/controls/ZValueControlBase.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>
#include <vector>

// One cell: where the last paint put it, what it shows and its colour.
struct ZOrderItem {
  ZRect rect{0, 0, -1, -1};
  ZContentRef content;
  ZColor color{255, 255, 255, 255};
};

// Where an order editor's item switches live when they are not plain values (a plug-in's
// parameters): how many items have a slot, whether a slot is set, its state and the write.
class ZOrderSwitchSource {
public:
  virtual ~ZOrderSwitchSource() = default;
  virtual int32_t GetSwitchCount() const = 0;
  virtual bool HasSwitch(int32_t item) const = 0;
  virtual bool ReadSwitch(int32_t item) const = 0;
  virtual void WriteSwitch(int32_t item, bool on) = 0;
};

class ZOrderEditor : public ZValueControlBase {
public:
  using Item = ZOrderItem;
  // orderFlags bits.
  enum : uint8_t { kVertical = 0x01, kOutlineSelected = 0x02 };

  ZOrderEditor(ZControl* parent, const ZString& id, ZValueBase* value);

  // Appends an item showing its own copy of the content (an empty text when null), aligned 0.
  void AddItem(const ZContentRef& content, ZColor color);
  int32_t GetItemCount() const { return int32_t(items.size()); }
  // The order from the bound value: trunc(normalised x 479001599 + 0.5), decoded mod n!.
  void UpdateFromValue();

  // Selects a position (held to 0 .. n - 1); with `notify` the change event is posted.
  void Select(int32_t position, bool notify);
  // The selection is kept in `shared` from now on (null: the editor's own again).
  void ShareSelection(int32_t* shared);
  int32_t GetSelected() const { return *selection_; }

  // Whether the item at the position is on: its switch at 0.5 or more; without a switch on.
  virtual bool IsItemOn(int32_t position);
  // Sets the item's switch; false when the item has no slot in the switch list or the
  // switch is already so; true for an empty slot (nothing to set) and after a change.
  virtual bool SetItemOn(int32_t position, bool on);
  bool IsItemActive(int32_t position) { return IsItemOn(position); }
  virtual void PaintItem(ZControlDrawer& drawer, int32_t position, int32_t item, int32_t left, int32_t top,
                         int32_t right, int32_t bottom, bool selected);

  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void Paint(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;

  bool IsVertical() const { return (orderFlags & kVertical) != 0; }
  void SetVertical(bool on) { orderFlags = uint8_t(on ? orderFlags | kVertical : orderFlags & ~kVertical); }
  bool IsDragging() const { return dragPosition >= 0; }
  // The position whose cell holds the coordinate along the axis (-1: none), from the
  // cells of the last layout.
  int32_t PositionAt(int32_t x, int32_t y) const;
  // Lays the cells out along the axis in the client rectangle (the remainder pixels to
  // the later cells).
  void LayOut();

  std::vector<ZOrderItem> items;
  // Per item, an optional on/off value (null: no switch for that item); a switch source,
  // when attached, takes their place.
  ZInlineArray<ZValueBase*, 4> itemSwitches;
  ZOrderSwitchSource* switchSource = nullptr;
  ZOrderModel ownModel;
  ZOrderModel* model = &ownModel;
  // Fired at once after every reorder step of a drag.
  ZEventT<ZControlEventInfo> reorderEvent;
  uint8_t orderFlags = kOutlineSelected;
  int32_t itemGap = 2;
  uint8_t backgroundAlpha = 160;
  uint8_t draggedBackgroundAlpha = 160;
  int32_t dragOffset = 0;
  int32_t dragPosition = -1;

private:
  // The switch list seen by IsItemOn / SetItemOn.
  int32_t GetSwitchCount() const;
  bool HasSwitch(int32_t item) const;
  bool ReadSwitch(int32_t item) const;
  void WriteSwitch(int32_t item, bool on);
  void EndDrag();
  int32_t ownSelection_ = 0;
  int32_t* selection_ = &ownSelection_;
};
