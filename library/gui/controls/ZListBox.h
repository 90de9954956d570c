// ZListBox.h
//
// The list of rows: rows (ZListItem) come from an item source, lie in one or more columns
// of one row height under the vertical scroll bar, and one of them is selected (the
// selected index, which an owner may bind to an integer of its own). The mouse and the
// keys pick rows, check-box presses toggle checks, the wheel scrolls; popup lists and
// menus build on it (selection following the mouse, disabled rows skipped). This is the
// list with single selection: marks of multiple selection, reordering by dragging, saved
// state and the help page are the list box's remaining part.
//
//   auto* list = new ZListBox(panel, "Presets");
//   auto* rows = new ZListItemArray;
//   rows->Append(row);
//   list->SetItemSource(rows, true);
//   list->UpdateItems();
//
// GUI thread. The selection and check events are posted.
#pragma once

#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZListControl.h"
#include "library/io/ui/ZContentRef.h"

class ZListItem;
class ZListItemSource;

// The reorder events' payload: {queue, the list, drag start, drag target}.
struct ZListMoveEventInfo {
  ZEventQueue* queue;
  ZControl* control;
  int32_t start;
  int32_t target;
};

class ZListBox : public ZListControl {
public:
  // Option flags.
  enum : uint8_t {
    kOwnsSource = 0x01,
    kMultiSelect = 0x02,
    kKeepMark = 0x04,
    kSelectOnMove = 0x08,
    kItemMovable = 0x10,
    kDragSource = 0x20,
    kComputeColumns = 0x40,
    kSkipDisabled = 0x80,
  };

  ZListBox(ZControl* parent, const ZString& id);
  ~ZListBox() override;

  // The rows; with `owned` the list deletes the source (and an earlier owned one).
  void SetItemSource(ZListItemSource* source, bool owned);
  ZListItemSource* GetItemSource() const { return source_; }
  int32_t GetCount() const;
  ZListItem* GetItem(int32_t index) const;
  // The selected index lives in `index` (null: the list's own integer again).
  void BindSelection(int32_t* index);
  int32_t GetSelected() const { return *selected_; }

  // Selects a valid index other than the current one: anchor, repaint, scroll into view,
  // and the selection event with notify.
  void Select(int32_t index, bool notify);
  // Single selection: Select. Multiple selection: the index becomes the selection and the
  // only marked row.
  void SetSelection(int32_t index, bool notify);
  // Multiple selection only: one row's mark, every row's mark; true for an empty list or
  // every row marked.
  void SetItemMarked(int32_t index, bool marked, bool notify);
  void SelectAll(bool marked, bool notify);
  bool AreAllMarked() const;
  bool IsItemMarked(int32_t index) const;
  void SetItemCheck(int32_t index, int32_t state, bool notify);
  // Multiple selection: every marked, enabled row gets the check state.
  void SetCheckOfMarked(int32_t state, bool notify);
  // On a marked row of a multiple selection all marked rows follow its toggle.
  void ToggleItemCheck(int32_t index, bool notify);
  // Ends a press; a finished reorder posts the drag-finished and selection events once.
  void EndItemDrag();
  // A drag and drop started here ended; `cancelled` drops the pending reorder.
  void OnDragDropFinished(bool cancelled);
  // The first row whose id equals the text (case ignored); -1 without ids.
  int32_t FindItemById(const ZString& id) const;
  // The row's state byte (4 outside the list).
  uint8_t GetItemState(int32_t index) const;
  void InvalidateItem(int32_t index);
  void ScrollIntoView(int32_t index);
  // The check-box rectangle of a row cell.
  ZRect GetCheckBoxRect(const ZRect& cell) const;

  // The row under a point in control coordinates, or -1.
  virtual int32_t HitTest(ZPoint point);
  // A row's cell ({0, 0, -1, -1} outside the list).
  virtual ZRect GetItemRect(int32_t index);
  virtual void PaintItemContent(ZDrawer& drawer, const ZContentRef& content, const ZRect& rect, uint8_t drawState,
                                int32_t index);
  virtual void PaintItem(ZDrawer& drawer, const ZRect& cell, int32_t index);
  // A mouse or key event aimed at a row: the hooks, then the selection rules.
  virtual void OnItemMouse(ZInputEvent& event, int32_t index);
  virtual bool OnItemClick(int32_t /*index*/) { return false; }
  virtual bool OnItemDoubleClick(int32_t /*index*/) { return false; }
  virtual bool OnItemRightClick(int32_t /*index*/) { return false; }
  virtual bool OnDeleteKey() { return false; }

  // Recomputes the row height (fixed with "itemheight", else the rows' measures), the
  // columns, the scroll range and corrects the selection; then repaints.
  void UpdateDisplay() override;
  void UpdateListRowHeight();
  void LoadAttributes(ZXMLNode& node) override;
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void ComputeGeometry() override;
  void Paint(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  void DragFinished(ZControl* target, const ZString& data, ZPoint point, bool dropped) override;
  // The selection by id, checked and marked rows as "item" children (id, "check",
  // "selected"); restored by id, unknown ids skipped.
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;
  void GetHelpText(ZXMLNode& node) override;

  uint8_t options = kOwnsSource | kKeepMark;
  int32_t anchor = 0;
  bool pressed = false;
  bool doubleClicked = false;
  int32_t dragStart = -1;
  int32_t dragTarget = -1;
  int32_t pendingScroll = -1;
  int32_t columnCount = 1;
  int32_t columnWidth = 10;
  ZEventT<ZItemEventInfo> checkEvent;
  ZEventT<ZListMoveEventInfo> itemsMovedEvent;
  ZEventT<ZListMoveEventInfo> dragFinishedEvent;
  ZString dragText;

private:
  int32_t PageRows() const;
  // Steps a target past disabled rows in the direction of travel (popup lists).
  int32_t SkipDisabled(int32_t target, int32_t direction) const;
  // Press-and-move reorder to row b (multiple selection moves every marked row).
  void DragRowsTo(int32_t b);
  void MoveMarkedRows(int32_t delta);
  bool HasIds() const;
  // Whether the list is itself a top-level window outside any host window.
  bool IsOwnTopLevel() const;

  ZListItemSource* source_ = nullptr;
  int32_t ownSelected_ = 0;
  int32_t* selected_ = &ownSelected_;
  int32_t rememberedPosition_ = -1;
};
