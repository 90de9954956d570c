// ZTreeControlTImpl.h
//
// The operations of ZTreeControlT, included by the one translation unit of each item type
// that instantiates the tree (ZTreeControl.cpp for ZTreeItem).
//
//   #include "library/gui/controls/ZTreeControlTImpl.h"
//   template class ZTreeControlT<ZDirectoryTreeItem>;
#pragma once

#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZPlainLook.h"
#include "library/gui/controls/ZStyledRows.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZTreeControlT.h"
#include "library/gui/graphics/ZClipRectGuard.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <vector>

template <class Item>
ZTreeControlT<Item>::ZTreeControlT(ZControl* parent, const ZString& id) : ZListControl(parent, id) {
  controlType = 4;
  itemHeight = ZPlainLook::Metric(this, ZPlainLook::kTreeRowHeight);
  // Scrolling changes no stored row data: GetRowGeometry and HitTest read scrollBar->position when
  // they run, so a repaint is enough.
  scrollBar->changeEvent.Subscribe(this, &ZTreeControlT::OnScrolled);
}

template <class Item>
ZTreeControlT<Item>::~ZTreeControlT() {
  // Events waiting in the GUI queue carry raw item pointers, so they are cancelled before an owned
  // root is deleted.
  itemCheckEvent.CancelPending();
  itemOpenEvent.CancelPending();
  if (treeFlags & kOwnsRoot) delete root;
  root = nullptr;
}

template <class Item>
void ZTreeControlT<Item>::SetRoot(Item* item) {
  // Without this check, passing the present root again would delete an owned tree and then keep
  // the dangling pointer.
  if (item == root) return;
  if (treeFlags & kOwnsRoot) delete root;
  root = item;
  // rows, pendingVisible and current all point at items of the old tree, so they are dropped
  // together.
  rows.Forget();
  pendingVisible = nullptr;
  current = nullptr;
  // Before the layout is ready nothing is updated here; ComputeGeometry rebuilds the rows later.
  if (window && window->HasFlag(kFlagLayoutReady)) {
    UpdateItems();
    Invalidate();
  }
}

// Searches linearly. The result is -1 for null and for an item that isn't shown, say below a
// closed ancestor.
template <class Item>
int32_t ZTreeControlT<Item>::RowOf(const Item* item) const {
  if (!item) return -1;
  for (int32_t i = 0; i < rows.Count(); ++i)
    if (rows[i] == item) return i;
  return -1;
}

// An item is not its own ancestor, and a null item has none, so ToggleOpen can pass an empty
// current.
template <class Item>
bool ZTreeControlT<Item>::IsAncestorOf(const Item* ancestor, const Item* item) {
  for (const Item* p = item ? item->parent : nullptr; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

// Changes flags only: the item keeps its own state, and the rows stay as they were until the
// caller updates them. The item must not be null.
template <class Item>
void ZTreeControlT<Item>::OpenAncestors(Item* item) {
  for (Item* p = item->parent; p; p = p->parent) p->flags = uint8_t(p->flags | 0x10);
}

template <class Item>
bool ZTreeControlT<Item>::ChecksShownFor(const Item* item) const {
  return HasItemChecks() && (item->flags & 0x20);
}

template <class Item>
void ZTreeControlT<Item>::PostItemEvent(ZEventT<ZItemEventInfo>& event, Item* item) {
  event.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0, item});
}

// Selecting the item that is already current does nothing and posts no event. A null item clears
// the selection, since EnsureVisible ignores null.
template <class Item>
void ZTreeControlT<Item>::SelectItem(Item* item, bool notify) {
  if (item == current) return;
  current = item;
  EnsureVisible(item);
  Invalidate();
  if (notify) PostSelection();
}

// With no rows, or with the item missing from them, this opens the ancestors and updates the
// items. Without a row height it leaves the item in pendingVisible for RebuildRows to pick up.
// Otherwise it scrolls to the item's row.
template <class Item>
void ZTreeControlT<Item>::EnsureVisible(Item* item) {
  if (!item) return;
  if (rows.IsEmpty()) {
    OpenAncestors(item);
    UpdateItems();
    return;
  }
  if (rowHeight <= 0) {
    pendingVisible = item;
    return;
  }
  int32_t i = RowOf(item);
  if (i >= 0) {
    int64_t top = int64_t(rowHeight) * std::min(i, rows.Count() - 1);
    scrollBar->ScrollIntoView(int32_t(top), int32_t(top + rowHeight - 1), true);
    Invalidate();
    return;
  }
  OpenAncestors(item);
  UpdateItems();
}

template <class Item>
void ZTreeControlT<Item>::EnsureRowVisible(int32_t index) {
  if (rows.IsEmpty()) return;
  index = std::clamp(index, 0, rows.Count() - 1);
  if (rowHeight <= 0) {
    pendingVisible = rows[index];
    return;
  }
  // Computed in 64 bits before narrowing. Row 3 at height 20 covers 60 to 79, both ends included.
  int64_t top = int64_t(index) * rowHeight;
  scrollBar->ScrollIntoView(int32_t(top), int32_t(top + rowHeight - 1), true);
  Invalidate();
}

// Flattens the open part of the tree into rows by a depth-first walk, then brings current, the
// scroll range and a waiting scroll request into line with them. If current changes here, no
// selection event is posted.
template <class Item>
void ZTreeControlT<Item>::RebuildRows() {
  // 1.
  UpdateRowHeight(ZPlainLook::kTreeRowHeight, ZPlainLook::kTreeCheckBoxSize);
  rows.Forget();
  bool changed = false;
  // 2.-3. The walk keeps its own stack: deep trees never exhaust the call stack.
  if (root) {
    bool seen = false;
    std::vector<Item*> stack;
    auto pushChildren = [&](Item* item) {
      // Pushed last to first, so that the first child is popped first. An open A with children A1
      // and A2, followed by B, gives the rows A, A1, A2, B.
      for (int32_t i = item->children.Count() - 1; i >= 0; --i) stack.push_back(item->children[i]);
    };
    if (ShowsRoot())
      stack.push_back(root);
    else
      pushChildren(root);
    while (!stack.empty()) {
      Item* item = stack.back();
      stack.pop_back();
      rows.Append(item);
      if (item == current) seen = true;
      if (item->flags & 0x10) pushChildren(item);
    }
    // 4.
    if (!seen && current) {
      // A current item that is hidden or no longer in the tree is dropped, by comparing pointers
      // alone; the first row then takes its place.
      current = nullptr;
      changed = true;
    }
    if (!current && !rows.IsEmpty()) {
      current = rows[0];
      changed = true;
    }
  }
  // 6., then 5.: the range first, so an item waiting to be shown scrolls within the new rows.
  int64_t total = std::min<int64_t>(int64_t(rows.Count()) * rowHeight, INT32_MAX);
  // The range includes both ends: 10 rows of height 20 give 0 to 199. The total is capped at
  // INT32_MAX for very long trees.
  scrollBar->SetRange(0, int32_t(total - 1), scrollBar->position, ClientHeight(), false);
  if (pendingVisible) {
    // Cleared before the call, because EnsureVisible stores the item again while there is still no
    // row height.
    Item* item = pendingVisible;
    pendingVisible = nullptr;
    EnsureVisible(item);
  }
  // 7.
  if (current && (changed || !HasFlag(kFlagLaidOut))) EnsureVisible(current);
}

template <class Item>
void ZTreeControlT<Item>::UpdateDisplay() {
  RebuildRows();
  Invalidate();
}

template <class Item>
void ZTreeControlT<Item>::GetPlasticBase(int32_t& width, int32_t& height) {
  UpdateRowHeight(ZPlainLook::kTreeRowHeight, ZPlainLook::kTreeCheckBoxSize);
  width = 0;
  height = int32_t(std::min<int64_t>(int64_t(minVisibleRows) * rowHeight, INT32_MAX / 2));
}

template <class Item>
void ZTreeControlT<Item>::ComputeGeometry() {
  // RebuildRows uses ClientHeight() for the scroll range, so the base class settles its geometry
  // first.
  ZListControl::ComputeGeometry();
  RebuildRows();
}

// Derives a row's place from the scroll position, the item's level and the indents. An index
// outside the rows gives an all-zero geometry. With clientRect.left at 0 and the default sizes,
// level 2 puts itemX at 2 + 2 * 14 = 30 and lineX at 2 + 14 + 5 = 21.
template <class Item>
typename ZTreeControlT<Item>::RowGeometry ZTreeControlT<Item>::GetRowGeometry(int32_t index) const {
  RowGeometry g{};
  const Item* item = GetRow(index);
  if (!item) return g;
  int64_t top = int64_t(clientRect.top) + int64_t(index) * rowHeight - scrollBar->position;
  // Clamping to half the int32 range leaves room for adding the row height in the next step.
  g.top = int32_t(std::clamp<int64_t>(top, INT32_MIN / 2, INT32_MAX / 2));
  g.bottom = g.top + rowHeight - 1;
  g.level = item->depth + (ShowsRoot() ? 1 : 0);
  g.itemX = clientRect.left + margin + g.level * indent;
  g.hasCheckBox = ChecksShownFor(item);
  if (g.hasCheckBox) {
    // Centres the box in the row: height 20 and box size 11 give top - 5 + 10, so the box covers
    // pixels 5 to 15 of the row.
    int32_t checkTop = g.top - checkBoxSize / 2 + rowHeight / 2;
    g.checkBox = ZRect(g.itemX, checkTop, g.itemX + checkBoxSize - 1, checkTop + checkBoxSize - 1);
    g.contentX = g.checkBox.right + checkGap;
  } else {
    g.contentX = g.itemX;
  }
  g.lineX = clientRect.left + margin + (g.level - 1) * indent + lineOffset;
  g.midY = (g.top + g.bottom) / 2;
  return g;
}

template <class Item>
typename ZTreeControlT<Item>::Hit ZTreeControlT<Item>::HitTest(ZPoint p) const {
  Hit hit;
  if (!clientRect.Contains(p.x, p.y) || rowHeight <= 0) return hit;
  // At height 20 and scroll position 30, a point 15 below the client top gives 45 / 20, which is
  // row 2.
  int64_t row = (int64_t(p.y) - clientRect.top + scrollBar->position) / rowHeight;
  if (row < 0 || row >= rows.Count()) return hit;
  hit.row = int32_t(row);
  Item* item = rows[hit.row];
  RowGeometry g = GetRowGeometry(hit.row);
  hit.checkBox = g.hasCheckBox && p.x >= g.itemX && p.x <= g.itemX + checkBoxSize;
  // The open/close area is the whole indent left of itemX, wider than the box drawn in it: with
  // clientRect.left at 0, level 2 gives 16 to 30.
  int32_t b = clientRect.left + margin + (g.level - 1) * indent;
  hit.box = const_cast<ZTreeControlT*>(this)->HasChildren(item) && p.x >= b && p.x <= b + indent;
  return hit;
}

template <class Item>
void ZTreeControlT<Item>::Paint(ZControlDrawer& drawer) {
  if (!root || rowHeight <= 0 || rows.IsEmpty()) return;
  ZRect clip = drawer.GetClipRect().Intersected(clientRect);
  if (clip.IsEmpty()) return;
  ZClipRectGuard guard(&drawer, clip, false);
  // Starts at the row cut by the upper edge: position 45 at height 20 starts with row 2, whose top
  // lies 5 pixels above the client area.
  for (int32_t i = scrollBar->position / rowHeight; i < rows.Count(); ++i) {
    RowGeometry g = GetRowGeometry(i);
    if (g.top > clip.bottom) break;
    ZRect row(clientRect.left, g.top, clientRect.right, g.bottom);
    ZRect visible = row.Intersected(clip);
    if (visible.IsEmpty()) continue;
    // The clip is narrowed to the row, so its content and lines can't paint over the neighbouring
    // rows.
    drawer.SetClipRect(visible);
    PaintRow(drawer, i, ZRect(row.left + 2, row.top, row.right - 2, row.bottom));
  }
}

template <class Item>
void ZTreeControlT<Item>::PaintRow(ZDrawer& drawer, int32_t index, const ZRect& rect) {
  Item* item = GetRow(index);
  if (!item) return;
  // 1.
  uint8_t state = 0;
  GetDrawState(state);
  const bool enabled = (item->flags & 0x04) != 0;
  // A disabled item is drawn with bit 0 of the state cleared. The drawer's former state is put
  // back at the end, so this doesn't carry over to the next row.
  if (!enabled) state = uint8_t(state & ~1);
  uint8_t saved = drawer.GetState();
  drawer.SetState(state);
  // 2.
  const bool isCurrent = item == current;
  uint8_t rowFlags = item->flags;
  // The bit goes into a local copy for drawing, and item->flags stays as it is. A disabled current
  // item doesn't get it, though ListRow is still told that the row is current.
  if (isCurrent && enabled) rowFlags = uint8_t(rowFlags | 0x08);
  ZStyledRows::ListRow(this, drawer, rect, rowFlags, isCurrent);
  // 3.
  RowGeometry g = GetRowGeometry(index);
  if (lines) {
    // The vertical line runs through the whole row if a sibling follows; for a last child it stops
    // at the middle, making a corner with the horizontal line.
    ZStyledRows::TreeLine(this, drawer, ZPoint(g.lineX, g.top), ZPoint(g.lineX, item->next ? g.bottom : g.midY));
    ZStyledRows::TreeLine(this, drawer, ZPoint(g.lineX, g.midY), ZPoint(g.itemX - lineGap, g.midY));
    if (HasChildren(item)) {
      ZRect box(g.lineX - boxSize / 2, g.midY - boxSize / 2, g.lineX - boxSize / 2 + boxSize, g.midY - boxSize / 2 + boxSize);
      ZStyledRows::TreeCross(this, drawer, box, ZPoint(g.lineX, g.midY), (item->flags & 0x10) != 0);
    }
    int32_t x = g.lineX;
    // Each step up moves one indent to the left. An ancestor's line passes through this row only
    // if a sibling of that ancestor follows further down. A hidden root has no column, so the walk
    // ends there.
    for (Item* a = item->parent; a; a = a->parent) {
      if (!ShowsRoot() && a == root) break;
      x -= indent;
      if (a->next) ZStyledRows::TreeLine(this, drawer, ZPoint(x, g.top), ZPoint(x, g.bottom));
    }
  }
  // 4.
  ZContentRef content = GetItemContent(item, rowFlags);
  if (const ZContent* c = content.Get()) {
    const uint8_t alignment = 1;
    c->Paint(content, &drawer, ZRect(g.contentX, g.top, rect.right, g.bottom), &alignment, 255);
  }
  // 5.
  if (g.hasCheckBox) ZStyledRows::CheckMark(this, drawer, rowFlags & 3, g.checkBox);
  drawer.SetState(saved);
}

template <class Item>
ZContentRef ZTreeControlT<Item>::GetItemContent(Item* item, uint8_t) {
  return item->content;
}

template <class Item>
void ZTreeControlT<Item>::ToggleOpen(Item* item) {
  if (!item || !HasChildren(item)) return;
  if (item->flags & 0x10) {
    // Closing hides the current item if it lies below. RebuildRows would then fall back to the
    // first row, so the selection moves to the closed branch instead.
    if (IsAncestorOf(item, current)) current = item;
    item->flags = uint8_t(item->flags & ~0x10);
  } else {
    item->flags = uint8_t(item->flags | 0x10);
    // A subclass may report children while the array is still empty, hence the count. The item
    // itself comes second, so that it has the last word on the scroll position.
    if (item->children.Count() > 0) EnsureVisible(item->children[item->children.Count() - 1]);
    EnsureVisible(item);
  }
  UpdateItems();
  PostItemEvent(itemOpenEvent, item);
  PostSelection();
}

template <class Item>
void ZTreeControlT<Item>::ToggleCheck(Item* item) {
  if (!item || !(item->flags & 0x04)) return;
  // States 1 and 2 both go to 0, and 0 goes to 1. The set of rows stays the same, so repainting
  // this one row is enough.
  int32_t state = (item->flags & 3) == 0 ? 1 : 0;
  item->flags = uint8_t((item->flags & ~3) | state);
  int32_t row = RowOf(item);
  if (row >= 0) {
    RowGeometry g = GetRowGeometry(row);
    InvalidateRect(clientRect.left, g.top, clientRect.right, g.bottom);
  }
  PostItemEvent(itemCheckEvent, item);
}

// Changes flags only; the caller updates the rows. Closing marks just the direct children, so
// deeper items keep their open marks and show as before once a child is opened again. Opening
// reaches every level below. The item's own flag isn't touched, and null means the root.
template <class Item>
void ZTreeControlT<Item>::SetChildrenOpen(Item* item, bool open) {
  if (!item) item = root;
  if (!item) return;
  if (!open) {
    for (Item* child : item->children) child->flags = uint8_t(child->flags & ~0x10);
    return;
  }
  std::vector<Item*> stack(item->children.begin(), item->children.end());
  while (!stack.empty()) {
    Item* c = stack.back();
    stack.pop_back();
    c->flags = uint8_t(c->flags | 0x10);
    for (Item* grandchild : c->children) stack.push_back(grandchild);
  }
}

template <class Item>
void ZTreeControlT<Item>::SetOpenAll(Item* item, bool open, bool update) {
  if (!item) item = root;
  if (!item) return;
  SetChildrenOpen(item, open);
  // The ancestors take the same state while the item keeps its own. The root has no ancestors, so
  // closing from there leaves the root as it was.
  for (Item* p = item->parent; p; p = p->parent)
    p->flags = uint8_t(open ? p->flags | 0x10 : p->flags & ~0x10);
  if (update) UpdateItems();
}

template <class Item>
int32_t ZTreeControlT<Item>::ProcessEvent(ZInputEvent& event) {
  namespace K = ZInputEventKind;
  if (!root) return ZListControl::ProcessEvent(event);
  switch (event.kind) {
  case K::MouseLeftDown:
  case K::MouseLeftDoubleClick: {
    ZPoint p(event.x - windowPos.x, event.y - windowPos.y);
    if (!clientRect.Contains(p.x, p.y)) return ZListControl::ProcessEvent(event);
    if (rows.IsEmpty()) return 1;
    Hit hit = HitTest(p);
    if (hit.row < 0) return 1;
    Item* item = rows[hit.row];
    // The check box is tested first: the pixel at itemX belongs to both areas, and there the check
    // box wins.
    if (hit.checkBox) {
      ToggleCheck(item);
      return 1;
    }
    if (hit.box) {
      ToggleOpen(item);
      return 1;
    }
    if (!(treeFlags & kAutoOpen)) {
      SelectItem(item, true);
      if (event.kind == K::MouseLeftDoubleClick) ToggleOpen(item);
      return 1;
    }
    // The order matters: this closes the root's direct children, one of which may lie above the
    // clicked item, so its path is opened again afterwards.
    if (treeFlags & kAutoOpenClosesOthers) SetOpenAll(root, false, false);
    item->flags = uint8_t(item->flags | 0x10);
    OpenAncestors(item);
    SelectItem(item, true);
    UpdateItems();
    EnsureRowVisible(hit.row);
    return 1;
  }
  case K::MouseWheel: {
    int32_t taken = ForwardWheel(event);
    return taken >= 0 ? taken : ZListControl::ProcessEvent(event);
  }
  case K::KeyDown: {
    if (!current) break;
    const int32_t n = rows.Count();
    // This is -1 if current isn't among the rows; Down then selects the first row and Up does
    // nothing.
    const int32_t at = RowOf(current);
    // An index out of range selects nothing, as with End when there are no rows, but the key still
    // counts as handled.
    auto select = [&](int32_t index) {
      if (index >= 0 && index < n) SelectItem(rows[index], true);
      return 1;
    };
    const int32_t page = rowHeight > 0 ? scrollBar->page / rowHeight : 1;
    switch (event.key) {
    case 0x20:
      if (ChecksShownFor(current))
        ToggleCheck(current);
      else
        ToggleOpen(current);
      return 1;
    case 0x0D: ToggleOpen(current); return 1;
    // std::clamp needs a lower bound that isn't above the upper one, hence the test of n. From row
    // 2 with 6 rows to a page, 2 - 6 becomes row 0.
    case 0x21: return n ? select(std::clamp(at - page, 0, n - 1)) : 1;
    case 0x22: return n ? select(std::clamp(at + page, 0, n - 1)) : 1;
    case 0x24: return select(0);
    case 0x23: return select(n - 1);
    case 0x26: return at > 0 ? select(at - 1) : 1;
    case 0x28: return at < 0 ? select(0) : (at < n - 1 ? select(at + 1) : 1);
    default: break;
    }
    break;
  }
  // Releases of the keys handled above are taken as well, so the list control doesn't act on them.
  case K::KeyUp:
    switch (event.key) {
    case 0x20:
    case 0x0D:
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x24:
    case 0x26:
    case 0x28: return 1;
    default: break;
    }
    break;
  default: break;
  }
  return ZListControl::ProcessEvent(event);
}

template <class Item>
int32_t ZTreeControlT<Item>::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) {
  if (root && !rows.IsEmpty()) {
    Hit hit = HitTest(ZPoint(x, y));
    if (hit.row >= 0 && (hit.checkBox || hit.box)) return 4;
  }
  return ZListControl::GetCursorAt(x, y, cursor);
}

// Writes the item's marks and, recursively, an element for each named child with something to
// store. The result tells the caller whether to keep the element.
template <class Item>
bool ZTreeControlT<Item>::SaveItemState(Item* item, ZXMLNode& node) {
  bool stored = false;
  ZVariant yes;
  yes.SetBool(true);
  if (HasItemChecks() && (item->flags & 3)) {
    node.SetAttribute("check", yes);
    stored = true;
  }
  if (item->flags & 0x10) {
    node.SetAttribute("open", yes);
    stored = true;
  }
  // Without check marks, nothing below a closed item is stored, so open marks further down are
  // lost on saving.
  if (!(item->flags & 0x10) && !HasItemChecks()) return stored;
  for (Item* child : item->children) {
    ZString identity = child->GetIdentity();
    if (identity.IsEmpty()) continue;
    ZXMLNode* element = ZXMLNode::NewPooled(ZString("item"));
    node.AppendChild(element);
    if (SaveItemState(child, *element)) {
      // After the child's own attributes.
      element->SetAttribute("id", ZVariant::FromString(identity));
      stored = true;
    } else {
      // The element was appended before its content was known, so one that stayed empty is taken
      // out again.
      element->Delete();
    }
  }
  return stored;
}

template <class Item>
bool ZTreeControlT<Item>::SaveState(ZXMLNode& node) {
  node.Clear();
  bool stored = ZListControl::SaveState(node);
  if (!root) return stored;
  if (current) {
    ZXMLNode* selected = ZXMLNode::NewPooled(ZString("selected"));
    node.AppendChild(selected);
    // Every level, unnamed ones too: "" finds its item again as any name does, where
    // leaving it out would shift the rest of the path one level up.
    std::vector<Item*> path;
    // Collected from the item upwards and written in reverse, without the root, where
    // FollowStoredPath starts. For a current root the path is empty, which leads back to the root.
    for (Item* p = current; p && p != root; p = p->parent) path.push_back(p);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      ZXMLNode* element = ZXMLNode::NewPooled(ZString("item"));
      selected->AppendChild(element);
      element->SetAttribute("id", ZVariant::FromString((*it)->GetIdentity()));
      stored = true;
    }
  }
  // The children of a hidden root show whatever its open mark says, but SaveItemState would stop
  // at a closed root when there are no check marks.
  if (!ShowsRoot()) root->flags = uint8_t(root->flags | 0x10);
  // Open and check marks count as something written too: a state node reported empty
  // would be dropped by its owner with them.
  if (SaveItemState(root, node)) stored = true;
  return stored;
}

template <class Item>
void ZTreeControlT<Item>::LoadItemState(Item* item, ZXMLNode& node) {
  if (HasItemChecks()) {
    int32_t check = node.HasAttribute("check") ? node.GetCachedAttribute().GetInt32() : 0;
    // The clamp keeps a stored number within the two check bits: 7 becomes 2 and -5 becomes 0, so
    // no other flag is disturbed.
    item->flags = uint8_t((item->flags & ~3) | std::clamp(check, 0, 2));
  }
  bool open = node.HasAttribute("open") && node.GetCachedAttribute().GetBool();
  item->flags = uint8_t(open ? item->flags | 0x10 : item->flags & ~0x10);
  ZXMLSubItemIterator children;
  for (children.Start(&node, ZString("item")); children.Next();) {
    ZXMLNode* element = children.Current();
    // Names without a matching child are skipped, so the recursion goes no deeper than the item
    // tree, however deep the node is.
    if (Item* child = FindChild(item, StoredIdentity(*element))) LoadItemState(child, *element);
  }
  // With kAutoOpen the top branches are closed again whatever was stored; selecting the stored
  // item then opens its ancestors if it is hidden.
  if ((treeFlags & kAutoOpen) && item == root)
    for (Item* child : root->children) child->flags = uint8_t(child->flags & ~0x10);
}

template <class Item>
void ZTreeControlT<Item>::LoadState(ZXMLNode& node) {
  ZListControl::LoadState(node);
  if (!root) return;
  current = nullptr;
  std::vector<Item*> stack{root};
  while (!stack.empty()) {
    Item* item = stack.back();
    stack.pop_back();
    // Clears the check state and the open mark but keeps the enabled and check box bits: 0x37
    // becomes 0x24. Items the state doesn't name thus end closed and unchecked.
    item->flags = uint8_t(item->flags & ~0x13);
    for (Item* child : item->children) stack.push_back(child);
  }
  LoadItemState(root, node);
  // The rows still show the tree as it was: selecting against them would leave the stored
  // item hidden below an ancestor whose open mark is not stored (an unnamed one).
  if (treeFlags & kAutoOpen)
    UpdateItems();
  else
    rows.Forget();
  // A node without the path gets an empty one (and the root stays selected).
  SelectItem(FollowStoredPath(node.GetOrAddSubItem(ZString("selected"))), true);
  UpdateItems();
}

template <class Item>
ZString ZTreeControlT<Item>::StoredIdentity(ZXMLNode& element) {
  ZString identity;
  return element.GetAttributeString(identity, ZHashedString("id"), ZString());
}

template <class Item>
Item* ZTreeControlT<Item>::FindChild(Item* item, const ZString& identity) {
  // Case is ignored and the first match wins, so of two siblings named "Left" and "left" the later
  // one is never found.
  for (Item* child : item->children)
    if (CompareTextNoCase(child->GetIdentity(), identity) == 0) return child;
  return nullptr;
}

template <class Item>
Item* ZTreeControlT<Item>::FollowStoredPath(ZXMLNode* selected) {
  Item* reached = root;
  if (!reached || !selected) return reached;
  ZXMLSubItemIterator path;
  for (path.Start(selected, ZString("item")); path.Next();) {
    ListChildrenOf(reached);
    Item* next = FindChild(reached, StoredIdentity(*path.Current()));
    // A path of "Delays" and then a missing name thus ends at "Delays" rather than selecting
    // nothing.
    if (!next) break;
    reached = next;
  }
  return reached;
}
