/*
 * Shows the rows of an item source as equal cells in one or more columns and turns mouse and key
 * input into selection, marks, checks and row moves. ComputeGeometry runs UpdateDisplay, which
 * repairs the selection and derives row height, column width and scroll range; painting and hit
 * testing work from these figures. ProcessEvent finds the row under the pointer or the target of a
 * key and hands it to OnItemMouse, which changes the selection. The current row is an index behind
 * selected_, possibly in a caller's variable, while marks and checks belong to the items.
 */
#include "library/gui/controls/ZListBox.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZPlainLook.h"
#include "library/gui/controls/ZStyledRows.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZListItem.h"
#include "library/gui/controls/ZListItemSource.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZClipRectGuard.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

namespace K = ZInputEventKind;

// Page up to down run without a gap from 0x21 to 0x28, and the KeyUp case tests them as one range.
constexpr int32_t kEnter = 0x0D, kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24,
                  kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kDelete = 0x2E;

} // namespace

ZListBox::ZListBox(ZControl* parent, const ZString& id) : ZListControl(parent, id) {
  controlType = 4;
  stateFlags[5] = uint8_t(stateFlags[5] & ~0x01);
}

ZListBox::~ZListBox() {
  // A queued check event carries a raw pointer to its item, so it is withdrawn before the source
  // can be deleted.
  checkEvent.CancelPending();
  if (options & kOwnsSource) delete source_;
}

// Replaces the source and deletes the old one if the list owned it, which is judged by the
// ownership bit before that bit is rewritten. Passing the current source again keeps it and just
// changes who owns it. Selection and scroll range are not adjusted here; UpdateDisplay does that.
void ZListBox::SetItemSource(ZListItemSource* source, bool owned) {
  if (source_ != source && (options & kOwnsSource)) delete source_;
  source_ = source;
  if (owned)
    options |= kOwnsSource;
  else
    options = uint8_t(options & ~kOwnsSource);
}

int32_t ZListBox::GetCount() const { return source_ ? source_->GetCount() : 0; }

ZListItem* ZListBox::GetItem(int32_t index) const { return source_ ? source_->GetItem(index) : nullptr; }

// The list reads and writes the caller's variable directly from here on, so it must outlive the
// binding. Null goes back to the list's own index, and no value is carried over between the two.
void ZListBox::BindSelection(int32_t* index) { selected_ = index ? index : &ownSelected_; }

// A row without an item counts as enabled, so the searches for an enabled row stop at it.
uint8_t ZListBox::GetItemState(int32_t index) const {
  ZListItem* item = GetItem(index);
  return item ? item->GetState() : uint8_t(ZListItem::kEnabled);
}

// An index outside the rows, or the one already current, changes nothing and posts nothing.
// Otherwise the anchor moves along, so a later Shift click extends from this row.
void ZListBox::Select(int32_t index, bool notify) {
  int32_t n = GetCount();
  if (n == 0 || index < 0 || index >= n || index == *selected_) return;
  *selected_ = index;
  anchor = index;
  Invalidate();
  ScrollIntoView(index);
  if (notify) PostSelection();
}

// Whether the row is enabled is not tested here; ToggleItemCheck and SetCheckOfMarked do that
// before calling. An unchanged state posts no event.
void ZListBox::SetItemCheck(int32_t index, int32_t state, bool notify) {
  ZListItem* item = GetItem(index);
  if (!item || (item->GetState() & ZListItem::kCheckMask) == state) return;
  item->SetCheck(state);
  InvalidateItem(index);
  if (notify) checkEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0, item});
}

void ZListBox::ToggleItemCheck(int32_t index, bool notify) {
  ZListItem* item = GetItem(index);
  if (!item) return;
  // Any state other than 0 goes to 0, so of the states 0 to 3 only 0 leads to 1.
  const int32_t next = (item->GetState() & ZListItem::kCheckMask) == 0 ? 1 : 0;
  // The clicked row decides the new state for the whole marked group: if it is checked, the
  // enabled marked rows are all cleared. This comes before the enabled test below, so a disabled
  // marked row can still switch the others.
  if ((options & kMultiSelect) && item->IsMarked()) {
    SetCheckOfMarked(next, notify);
    return;
  }
  if (!(item->GetState() & ZListItem::kEnabled)) return;
  SetItemCheck(index, next, notify);
}

void ZListBox::SetCheckOfMarked(int32_t state, bool notify) {
  if (!(options & kMultiSelect)) return;
  const int32_t n = GetCount();
  for (int32_t i = 0; i < n; ++i) {
    ZListItem* item = GetItem(i);
    if (item && item->IsMarked() && item->IsEnabled()) SetItemCheck(i, state, notify);
  }
  Invalidate();
}

bool ZListBox::IsItemMarked(int32_t index) const {
  ZListItem* item = GetItem(index);
  return item && item->IsMarked();
}

void ZListBox::SetSelection(int32_t index, bool notify) {
  if (!(options & kMultiSelect)) {
    Select(index, notify);
    return;
  }
  const int32_t n = GetCount();
  if (index < 0 || index >= n) return;
  Select(index, false);
  // Runs even if Select returned early because the index was already current, since other rows may
  // still be marked and have to lose their marks.
  for (int32_t i = 0; i < n; ++i)
    if (ZListItem* item = GetItem(i)) item->SetMarked(i == index);
  Invalidate();
  if (notify) PostSelection();
}

// Works in multi-selection mode and leaves the current row and the anchor where they are.
void ZListBox::SetItemMarked(int32_t index, bool marked, bool notify) {
  ZListItem* item = (options & kMultiSelect) ? GetItem(index) : nullptr;
  if (!item || item->IsMarked() == marked) return;
  item->SetMarked(marked);
  InvalidateItem(index);
  if (notify) PostSelection();
}

void ZListBox::SelectAll(bool marked, bool notify) {
  if (!(options & kMultiSelect)) return;
  const int32_t n = GetCount();
  for (int32_t i = 0; i < n; ++i)
    if (ZListItem* item = GetItem(i)) item->SetMarked(marked);
  if (notify) PostSelection();
  Invalidate();
}

// True for an empty list. A row without an item counts as unmarked and makes the answer false.
bool ZListBox::AreAllMarked() const {
  const int32_t n = GetCount();
  for (int32_t i = 0; i < n; ++i)
    if (!IsItemMarked(i)) return false;
  return true;
}

void ZListBox::EndItemDrag() {
  pressed = false;
  // dragStart is set by the first row move of a drag, so a press and release without a move ends
  // here and posts nothing.
  if (dragStart < 0) return;
  dragFinishedEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, dragStart, dragTarget});
  dragStart = -1;
  PostSelection();
}

void ZListBox::OnDragDropFinished(bool cancelled) {
  // Forgetting the start makes EndItemDrag release the press without reporting a finished drag.
  if (cancelled) dragStart = -1;
  EndItemDrag();
}

void ZListBox::DragFinished(ZControl*, const ZString&, ZPoint, bool dropped) { OnDragDropFinished(dropped); }

void ZListBox::MoveMarkedRows(int32_t delta) {
  const int32_t n = GetCount();
  if (delta < 0) {
    // g is the first place not yet taken by a moved row. With rows 0 and 1 marked and a delta of
    // -2, row 0 gets place 0 and row 1 gets max(-1, 1) = 1; without g both would ask for place 0
    // and lose their order.
    int32_t g = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (!IsItemMarked(i)) continue;
      const int32_t to = std::clamp(std::max(i + delta, g), 0, n - 1);
      source_->MoveItem(i, to);
      g = to + 1;
    }
  } else if (delta > 0) {
    // Moving down starts at the bottom for the same reason. With 5 rows, 3 and 4 marked and a
    // delta of 1, row 4 stays at 4 and row 3 is held at 3.
    int32_t g = n - 1;
    for (int32_t i = n - 1; i >= 0; --i) {
      if (!IsItemMarked(i)) continue;
      const int32_t to = std::clamp(std::min(i + delta, g), 0, n - 1);
      source_->MoveItem(i, to);
      g = to - 1;
    }
  }
}

// Called for each pointer move of a drag. Dragging row 1 over row 2 to row 4 moves 1 to 2, then 2
// to 4, while dragStart stays 1 and dragTarget follows to 4. The selection is written directly, so
// no selection event is posted per step; EndItemDrag posts one at the end.
void ZListBox::DragRowsTo(int32_t b) {
  const int32_t c = *selected_;
  if (b < 0 || b == c) return;
  if (dragStart < 0) dragStart = c;
  if (options & kMultiSelect)
    MoveMarkedRows(b - c);
  else
    source_->MoveItem(c, b);
  *selected_ = b;
  anchor = b;
  dragTarget = b;
  ScrollIntoView(b);
  Invalidate();
  itemsMovedEvent.ExecuteImmediately({nullptr, this, dragStart, dragTarget});
}

bool ZListBox::IsOwnTopLevel() const { return HasNativeWindow() && !HasFlag(kFlagEmbedded); }

void ZListBox::InvalidateItem(int32_t index) {
  ZRect cell = GetItemRect(index);
  if (!cell.IsEmpty()) InvalidateRect(cell);
}

// Centres the box in the row's height: with a row of 20 and a box of 13, it starts 10 - 6 = 4
// below the cell's top. Right and bottom are inclusive, hence the -1. Painting, clicks and the
// cursor share this rectangle, so they stay in agreement.
ZRect ZListBox::GetCheckBoxRect(const ZRect& cell) const {
  int32_t left = cell.left + checkGap, top = cell.top + rowHeight / 2 - checkBoxSize / 2;
  return ZRect(left, top, left + checkBoxSize - 1, top + checkBoxSize - 1);
}

void ZListBox::ScrollIntoView(int32_t index) {
  int32_t n = GetCount();
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  // Before the rows are measured there is no position to compute; UpdateDisplay picks the index up
  // once it has a row height.
  if (rowHeight <= 0) {
    pendingScroll = index;
    return;
  }
  int32_t r = columnCount >= 2 ? index / columnCount : index;
  // Computed in 64 bits, as a row number times the height can pass the int32 range in a very long
  // list.
  int64_t top = int64_t(r) * rowHeight, bottom = top + rowHeight - 1;
  int64_t p = scrollBar->position, g = scrollBar->page;
  if (!(p <= top && bottom <= p + g)) {
    // A row above the view is aligned by its top, and so is one higher than the page, which then
    // shows its start.
    int64_t next = (g < rowHeight || p > top) ? top : bottom - g;
    if (next < scrollBar->min) next = scrollBar->min;
    if (next + g - 1 > scrollBar->max) next = int64_t(scrollBar->max) - g + 1;
    if (next != scrollBar->position) {
      // The position is written straight into the bar, so its repaint and change notice have to be
      // triggered by hand.
      scrollBar->position = int32_t(next);
      scrollBar->Invalidate();
      scrollBar->ExecuteOnChange();
    }
  }
  Invalidate();
}

int32_t ZListBox::HitTest(ZPoint point) {
  int32_t n = GetCount();
  if (n == 0 || columnWidth <= 0 || rowHeight <= 0) return -1;
  // Pixels left over by the division belong to the last column: a width of 100 in 3 columns gives
  // 33 each, and x 99 would be column 3 without the clamp.
  int32_t column = std::clamp((point.x - clientRect.left) / columnWidth, 0, std::max(columnCount, 1) - 1);
  int64_t row = (int64_t(point.y) + scrollBar->position - clientRect.top) / rowHeight;
  // Division rounds toward zero, so a point slightly above the first row would otherwise count as
  // row 0.
  if (int64_t(point.y) + scrollBar->position - clientRect.top < 0) return -1;
  int64_t index = row * std::max(columnCount, 1) + column;
  return index < 0 || index >= n ? -1 : int32_t(index);
}

// Cells are filled row by row: with 3 columns, index 7 is column 1 of row 2. The result may lie
// outside the client area when scrolled away, and an index without a row gives an empty rectangle,
// which InvalidateItem tests for. Edges are inclusive.
ZRect ZListBox::GetItemRect(int32_t index) {
  int32_t n = GetCount();
  if (index < 0 || index >= n) return ZRect(0, 0, -1, -1);
  int32_t columns = std::max(columnCount, 1);
  int32_t column = index % columns, row = index / columns;
  int64_t left = int64_t(clientRect.left) + int64_t(column) * columnWidth;
  int64_t top = int64_t(clientRect.top) + int64_t(row) * rowHeight - scrollBar->position;
  auto c = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return ZRect(c(left), c(top), c(left + columnWidth - 1), c(top + rowHeight - 1));
}

// Finds the one height shared by all rows: either the set item height, raised to the font's line
// height, or the tallest measured item. In both cases the style's row height is the lower limit.
void ZListBox::UpdateListRowHeight() {
  if (itemHeight > 0) {
    rowHeight = (listFlags & kFixedHeight) ? itemHeight : ZPlainLook::ScaleY(this, itemHeight);
    if (ZFont* font = GetFont())
      if (font->Face) rowHeight = std::max(rowHeight, font->Face->LineHeight);
  } else {
    rowHeight = 0;
    if (source_) {
      source_->Update();
      // Without a usable client width, items are measured as if they had unlimited room.
      int32_t width = clientRect.Width() < 2 ? 2147483647 : int32_t(clientRect.Width());
      int32_t n = source_->GetCount();
      for (int32_t i = 0; i < n; ++i) {
        ZListItem* item = source_->GetItem(i);
        if (!item) continue;
        int32_t room = HasItemChecks() && item->IsCheckable() ? 2 * checkGap + checkBoxSize : 0;
        rowHeight = std::max(rowHeight, item->Measure(this, width - room, i == *selected_));
      }
    }
  }
  rowHeight = std::max(rowHeight, ZPlainLook::ScaleY(this, ZPlainLook::Metric(this, ZPlainLook::kListRowHeight)));
  checkBoxSize = ZPlainLook::ScaleY(this, ZPlainLook::Metric(this, ZPlainLook::kListCheckBoxSize));
}

// Brings selection, row height, columns and scroll range in line with the source, in that order:
// measuring depends on which row is selected, and the scroll range depends on row height and
// column count.
void ZListBox::UpdateDisplay() {
  // 1.
  if (!source_) {
    scrollBar->SetRange(0, 1, 0, 1, false);
    if (scrollBar->hideWhenFull) scrollBar->SetVisible(true);
    scrollBar->SetEnabled(false);
  } else {
    // 2.-3.
    source_->Update();
    int32_t n = source_->GetCount();
    int32_t s = *selected_;
    if (s < 0) s = 0;
    if (options & kSkipDisabled)
      while (s < n && !(GetItemState(s) & ZListItem::kEnabled)) ++s;
    // With 3 rows, selection 1 and rows 1 and 2 disabled, the search runs to 3 and falls back to
    // the last row, 2, although it is disabled. An empty list gives -1 here and 0 on the next
    // line. No selection event is posted for the repair.
    if (s >= n) s = n - 1;
    if (s < 0) s = 0;
    *selected_ = s;
    // 4.
    UpdateListRowHeight();
    // 5.
    if (options & kComputeColumns) {
      columnCount = 1;
      if (n > 1) {
        ZMeasuringDrawer drawer(this);
        int32_t widest = 0;
        for (int32_t i = 0; i < n; ++i) {
          ZListItem* item = source_->GetItem(i);
          if (!item) continue;
          ZContentRef content = item->GetContent(this, item->GetState());
          int32_t w = 0, h = 0;
          if (const ZContent* c = content.Get()) c->GetSize(content, drawer.Get(), w, h);
          widest = std::max(widest, w);
        }
        // As many columns as fit the widest content plus 20 pixels, but no more than there are
        // items: a width of 300 with a widest content of 70 gives 300 / 90 = 3.
        columnCount = std::min<int32_t>(int32_t(clientRect.Width()) / (widest + 20), n);
        if (columnCount < 2) columnCount = 1;
      }
    }
    // The two divisions below need at least one column.
    if (columnCount < 1) columnCount = 1;
    // 6.
    columnWidth = int32_t(clientRect.Width()) / columnCount;
    // 7.
    int64_t rows = (int64_t(n) + columnCount - 1) / columnCount;
    int64_t total = std::min<int64_t>(rows * rowHeight, INT32_MAX);
    int64_t page = std::max<int64_t>(std::min<int64_t>(total, ClientHeight()), 1);
    int32_t position = scrollBar->position;
    // A negative position on the bar is replaced by the last valid one seen here.
    if (position < 0 && rememberedPosition_ >= 0) position = rememberedPosition_;
    if (position >= 0) rememberedPosition_ = position;
    // Keeps the last page filled: 10 rows of 20 in a height of 100 allow at most position 100. If
    // the list shrinks to 3 rows, total and page are both 60 and the position returns to 0.
    int64_t next = std::min<int64_t>(total - page, position);
    if (next < 1) next = 0;
    scrollBar->SetRange(0, int32_t(total - 1), int32_t(next), int32_t(page), false);
  }
  // 9.
  if (pendingScroll >= 0) {
    int32_t target = pendingScroll;
    // Cleared before the call, because ScrollIntoView stores the index anew while the row height
    // is unknown.
    pendingScroll = -1;
    ScrollIntoView(target);
  }
  Invalidate();
}

void ZListBox::LoadAttributes(ZXMLNode& node) {
  ZListControl::LoadAttributes(node);
  // A missing attribute leaves its option as it was; a present one sets or clears it.
  auto bit = [&](const char* name, uint8_t mask) {
    if (!node.HasAttribute(name)) return;
    if (node.GetCachedAttribute().GetBool())
      options |= mask;
    else
      options = uint8_t(options & ~mask);
  };
  bit("multiselect", kMultiSelect);
  bit("selectonmove", kSelectOnMove);
  bit("itemmovable", kItemMovable);
  // A column count below 1 would divide the width by nothing: one column.
  if (node.HasAttribute("columncount")) columnCount = std::max(1, node.GetCachedAttribute().GetInt32());
  if (node.HasAttribute("columnwidth")) columnWidth = node.GetCachedAttribute().GetInt32();
  bit("computecolumncount", kComputeColumns);
  // Tested against the rows the source has at this moment, so a class that adds its rows after
  // this call has to apply "selected" again itself. No selection event is posted.
  if (node.HasAttribute("selected")) {
    int32_t value = node.GetCachedAttribute().GetInt32();
    if (value >= 0 && value < GetCount() && value != *selected_) {
      *selected_ = value;
      anchor = value;
      Invalidate();
      ScrollIntoView(value);
    }
  }
}

// Measures first, since the row height and box size used below come from that call. The width
// covers just the check boxes: a gap of 2 and a box of 13 need 17 per column.
void ZListBox::GetPlasticBase(int32_t& width, int32_t& height) {
  UpdateListRowHeight();
  width = (2 * checkGap + checkBoxSize) * std::max(columnCount, 1);
  height = int32_t(std::min<int64_t>(int64_t(minVisibleRows) * rowHeight, INT32_MAX / 2));
}

void ZListBox::ComputeGeometry() {
  ZListControl::ComputeGeometry();
  // A layout during a drag forgets where it began, so EndItemDrag then reports nothing unless
  // another row move follows.
  dragStart = dragTarget = -1;
  UpdateDisplay();
}

void ZListBox::Paint(ZControlDrawer& drawer) {
  if (!source_) return;
  source_->Update();
  if (rowHeight <= 0) return;
  ZRect entry = drawer.GetClipRect();
  ZClipRectGuard clip(&drawer, clientRect, true);
  if (clip.Empty) return;
  ZRect area = clientRect.Intersected(entry);
  int32_t n = source_->GetCount();
  int32_t columns = std::max(columnCount, 1);
  // Starts at the first item of the row at the scroll position: position 50 with a row height of
  // 20 and 3 columns starts at 3 * 2 = 6.
  for (int64_t i = int64_t(columns) * (scrollBar->position / rowHeight); i < n; ++i) {
    ZRect cell = GetItemRect(int32_t(i));
    // Later items are never higher up than this one, so the loop can stop.
    if (cell.top > clientRect.bottom) break;
    ZRect visible = cell.Intersected(area);
    if (visible.IsEmpty()) continue;
    // Limits a row that is partly scrolled out to its visible part, while PaintItem still gets the
    // full cell to place its content.
    drawer.SetClipRect(visible);
    PaintItem(drawer, cell, int32_t(i));
  }
}

void ZListBox::PaintItem(ZDrawer& drawer, const ZRect& cell, int32_t index) {
  ZListItem* item = GetItem(index);
  if (!item) return;
  // 1.-2.
  uint8_t state = item->GetState();
  bool current = index == *selected_;
  // In single-selection mode the current row is drawn as marked though its item is not. With
  // multi-selection the items' own marks decide.
  if (current && !(options & kMultiSelect)) state |= ZListItem::kMarked;
  uint8_t drawState = 0;
  GetDrawState(drawState);
  if (!(state & ZListItem::kEnabled)) drawState = uint8_t(drawState & ~1);
  // 3.
  if (item->Paint(this, drawer, cell, drawState, index)) return;
  // 4.
  uint8_t saved = drawer.GetState();
  drawer.SetState(drawState);
  // 5.
  ZColor fill, frame;
  // An item that supplies colours replaces the style's row background; a colour with alpha 0 is
  // left out.
  if (item->GetColors(this, state, cell, fill, frame)) {
    if (fill.alpha) drawer.FillRectangle(cell.left, cell.top, cell.right, cell.bottom, fill, 1);
    if (frame.alpha) drawer.Rectangle(cell.left, cell.top, cell.right, cell.bottom, frame, 1);
  } else {
    ZStyledRows::ListRow(this, drawer, cell, state, current);
  }
  // 6.
  int32_t contentLeft = cell.left;
  if (HasItemChecks() && (state & ZListItem::kCheckable)) {
    ZRect box = GetCheckBoxRect(cell);
    ZStyledRows::CheckMark(this, drawer, state & 3, box);
    // A box 13 wide with a gap of 2 in a cell starting at 0 covers 2 to 14, and the content starts
    // at 16.
    contentLeft = box.right + checkGap;
  }
  // 7.
  ZContentRef content = item->GetContent(this, state);
  PaintItemContent(drawer, content, ZRect(contentLeft, cell.top, cell.right, cell.bottom), drawState, index);
  // 8.
  drawer.SetState(saved);
}

void ZListBox::PaintItemContent(ZDrawer& drawer, const ZContentRef& content, const ZRect& rect, uint8_t drawState,
                                int32_t) {
  const ZContent* c = content.Get();
  if (!c) return;
  uint8_t saved = drawer.GetState();
  drawer.SetState(drawState);
  const uint8_t alignment = 1;
  c->Paint(content, &drawer, ZRect(rect.left + 2, rect.top, rect.right - 2, rect.bottom), &alignment, 255);
  drawer.SetState(saved);
}

// Gives the step in items, not rows: a page of 100 with rows of 20 and 2 columns is 10. A page
// lower than one row still moves by a row.
int32_t ZListBox::PageRows() const {
  return rowHeight > 0 ? std::max(1, scrollBar->page / rowHeight) * std::max(columnCount, 1) : 1;
}

// Searches from the target in the given direction only and takes the first enabled row. Moving
// down to a disabled row 3 lands on 4 if that is enabled.
int32_t ZListBox::SkipDisabled(int32_t target, int32_t direction) const {
  if (!(options & kSkipDisabled)) return target;
  int32_t n = GetCount();
  for (int32_t i = target; i >= 0 && i < n; i += direction)
    if (GetItemState(i) & ZListItem::kEnabled) return i;
  // Nothing enabled that way: stay where the selection is.
  return *selected_;
}

// Applies a click, a select-on-move step or a key step to the selection. Keys arrive with their
// own event, so the hooks below do not run for them, but Shift and Ctrl act as they do for a
// click.
void ZListBox::OnItemMouse(ZInputEvent& event, int32_t index) {
  int32_t n = GetCount();
  if (index < 0 || index >= n || event.kind == K::MouseLeftUp) return;
  // 1.
  ZListItem* item = GetItem(index);
  bool hooked = false;
  // The item is asked first and the list's own hook runs if the item declines. Either one
  // returning true ends the handling, and the selection stays as it is.
  if (event.kind == K::MouseLeftDoubleClick)
    hooked = item->OnDoubleClick(this) || OnItemDoubleClick(index);
  else if (event.kind == K::MouseRightDown)
    hooked = item->OnRightPress(this) || OnItemRightClick(index);
  else if (event.kind == K::MouseLeftDown)
    hooked = item->OnPress(this) || OnItemClick(index);
  if (hooked) {
    Invalidate();
    return;
  }
  // 2.
  if (!(options & kMultiSelect)) {
    Select(index, true);
    return;
  }
  // 3.
  const int32_t c = std::min(index, n - 1);
  if (event.keyState & KeyStateShift) {
    // The anchor stays put, so successive Shift clicks span from the same row: with anchor 2, a
    // click on 5 marks 2 to 5, and one on 1 then marks 1 to 2.
    const int32_t from = std::min(c, anchor), to = std::max(c, anchor);
    for (int32_t i = 0; i < n; ++i)
      if (ZListItem* row = GetItem(i)) row->SetMarked(i >= from && i <= to);
    Invalidate();
    *selected_ = c;
  } else {
    ZListItem* row = GetItem(c);
    if (event.keyState & KeyStateCtrl) {
      row->SetMarked(!row->IsMarked());
    } else if (c == *selected_) {
      // A click on the current row marks it alone if it was unmarked and clears everything if all
      // rows were marked. Otherwise the marks stay.
      if (!row->IsMarked()) {
        SelectAll(false, false);
        row->SetMarked(true);
      } else if (AreAllMarked()) {
        SelectAll(false, false);
      }
    } else if (!(IsOwnTopLevel() && row->IsMarked())) {
      SelectAll(false, false);
      row->SetMarked(true);
    }
    InvalidateItem(c);
    Select(c, false);
  }
  PostSelection();
}

int32_t ZListBox::ProcessEvent(ZInputEvent& event) {
  int32_t n = GetCount();
  // Without rows the base class handles the event, so the code below can count on n being at least
  // 1.
  if (n == 0) return ZListControl::ProcessEvent(event);
  ZPoint p(event.x - windowPos.x, event.y - windowPos.y);
  const bool inside = clientRect.Contains(p.x, p.y);
  switch (event.kind) {
  case K::MouseRightDown:
  case K::MouseRightUp: {
    int32_t row = HitTest(p);
    if (row >= 0) OnItemMouse(event, row);
    return 1;
  }
  case K::MouseLeftUp: {
    pressed = false;
    doubleClicked = false;
    EndItemDrag();
    if (!inside) return ZListControl::ProcessEvent(event);
    int32_t row = HitTest(p);
    if (row >= 0 && row == *selected_) OnItemMouse(event, row);
    return 1;
  }
  case K::MouseMove:
    if (!(options & kSelectOnMove)) {
      // Moves matter only while the button is held after a press inside the list, unless the list
      // selects on move.
      if (!pressed) return 1;
      const int32_t row = HitTest(p);
      if ((options & kDragSource) && row >= 0) StartDragDrop(dragText);
      // The second press of a double click does not move rows, even if the pointer slips before
      // the release.
      if (doubleClicked || !(options & kItemMovable)) return 1;
      DragRowsTo(row);
      return 1;
    }
    [[fallthrough]];
  case K::MouseLeftDown:
  case K::MouseLeftDoubleClick: {
    const bool move = event.kind == K::MouseMove;
    doubleClicked = event.kind == K::MouseLeftDoubleClick;
    dragStart = dragTarget = -1;
    if (!inside) return 1;
    // A move handled here selects like a press but must not count as a held button.
    if (!move) pressed = true;
    int32_t row = HitTest(p);
    if (row < 0) return 1;
    ZListItem* item = GetItem(row);
    if (move) doubleClicked = false;
    // A press on the box toggles the check and leaves the selection alone. A row that is not
    // checkable goes on to be selected, even where its box would be.
    if (!move && event.kind == K::MouseLeftDown && HasItemChecks() && item && item->IsCheckable() &&
        GetCheckBoxRect(GetItemRect(row)).Contains(p.x, p.y)) {
      ToggleItemCheck(row, true);
      return 1;
    }
    if ((options & kSkipDisabled) && !(GetItemState(row) & ZListItem::kEnabled)) return 1;
    OnItemMouse(event, row);
    return 1;
  }
  case K::MouseWheel:
    if (event.keyState & (KeyStateCtrl | KeyStateAlt | KeyStateShift)) return ZListControl::ProcessEvent(event);
    if (options & kSelectOnMove) return 1;
    return scrollBar->ProcessEvent(event);
  case K::KeyDown: {
    int32_t s = *selected_;
    int32_t columns = std::max(columnCount, 1);
    // Clamps first, so a page step past either end lands on the last or first row, then looks for
    // an enabled row in the given direction.
    auto go = [&](int32_t target, int32_t direction) {
      target = SkipDisabled(std::clamp(target, 0, n - 1), direction);
      OnItemMouse(event, target);
      return 1;
    };
    switch (event.key) {
    case kEnter: {
      // Enter has one of three effects, tried in this order: toggle the mark, toggle the check
      // box, or activate the list.
      if (options & kMultiSelect) {
        SetItemMarked(s, !IsItemMarked(s), true);
        return 1;
      }
      ZListItem* item = GetItem(s);
      if (HasItemChecks() && item && item->IsCheckable()) {
        ToggleItemCheck(s, true);
        return 1;
      }
      if (activateEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0})) return 1;
      break;
    }
    case 0x1B:
      if (options & kMultiSelect) {
        SelectAll(false, false);
        return 1;
      }
      break;
    case 0x41:
      if ((options & kMultiSelect) && (event.keyState & KeyStateCtrl)) {
        SelectAll(true, true);
        return 1;
      }
      break;
    case kPageUp: return go(s - PageRows(), -1);
    case kPageDown: return go(s + PageRows(), 1);
    case kEnd: return go(n - 1, -1);
    case kHome: return go(0, 1);
    case kLeft:
      if (columns >= 2) return go(s - 1, -1);
      break;
    case kRight:
      if (columns >= 2) return go(s + 1, 1);
      break;
    case kUp: return go(s - columns, -1);
    case kDown: return go(s + columns, 1);
    case kDelete:
      if (OnDeleteKey()) return 1;
      return ZListControl::ProcessEvent(event);
    default: break;
    }
    // Keys not used above go through the KeyUp tests too. Left in a one-column list falls within
    // the range tested there and is consumed, so the base class does not get it.
    [[fallthrough]];
  }
  case K::KeyUp: {
    // Consumes the release of keys whose press the list uses, so that the base class does not act
    // on half of a keystroke.
    if ((event.key == kEnter || event.key == 0x1B) && (options & kMultiSelect)) return 1;
    if (event.key == kEnter) {
      ZListItem* item = GetItem(*selected_);
      if ((HasItemChecks() && item && item->IsCheckable()) || activateEvent.MayHaveSubscribers()) return 1;
      break;
    }
    if ((event.key >= kPageUp && event.key <= kDown) || event.key == kDelete) return 1;
    break;
  }
  case K::WindowActivation: EndItemDrag(); break;
  default: break;
  }
  return ZListControl::ProcessEvent(event);
}

// Takes coordinates relative to the control, as HitTest does, while ProcessEvent has to subtract
// windowPos first. Over a check box the cursor depends on whether the row is enabled.
int32_t ZListBox::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) {
  int32_t row = HitTest(ZPoint(x, y));
  ZListItem* item = GetItem(row);
  if (item && HasItemChecks() && item->IsCheckable() && GetCheckBoxRect(GetItemRect(row)).Contains(x, y))
    return item->IsEnabled() ? 4 : 5;
  return ZListControl::GetCursorAt(x, y, cursor);
}
