// ZTreeControlT.h
//
// The tree control over an item type: a list control whose rows are the visible items of
// a hierarchy (an item's children show below it while it is open), indented by depth,
// with connecting lines, an open/close box on items with children, an optional check box
// per item and the item's content. The mouse and the keys select rows, open and close
// branches and toggle checks; the control posts its selection event and the item events
// (check toggled, item opened or closed) and saves which items are open, checked and
// selected by their identity texts.
//
// The item type gives: parent, next, previous (item pointers), depth, children (an array
// of item pointers), flags (bits 0-1 check state, 4 enabled, 0x10 open, 0x20 check box)
// and GetIdentity(). ZTreeControl is the instance over ZTreeItem; other item types
// (directories, preset folders) instantiate it with ZTreeControlTImpl.h.
//
//   tree->SetRoot(root);
//   tree->SelectItem(item, true);
//   tree->ToggleOpen(branch);
//
// GUI thread. Events are posted; their subscribers run later from the GUI queue.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZListControl.h"
#include "library/gui/graphics/ZRect.h"
#include "library/io/ui/ZContentRef.h"

class ZDrawer;

template <class Item>
class ZTreeControlT : public ZListControl {
public:
  // Tree flags.
  enum : uint8_t { kOwnsRoot = 0x01, kShowRoot = 0x02, kAutoOpen = 0x04, kAutoOpenClosesOthers = 0x08 };

  // Where a point lies in the rows.
  struct Hit {
    int32_t row = -1;
    bool checkBox = false;
    bool box = false;
  };
  // A row's geometry.
  struct RowGeometry {
    int32_t top, bottom, level, itemX, contentX, lineX, midY;
    ZRect checkBox;
    bool hasCheckBox;
  };

  ZTreeControlT(ZControl* parent, const ZString& id);
  ~ZTreeControlT() override;

  void SetRoot(Item* item);
  Item* GetRoot() const { return root; }
  Item* GetCurrent() const { return current; }
  void SelectItem(Item* item, bool notify);
  void EnsureVisible(Item* item);
  void EnsureRowVisible(int32_t index);
  void ToggleOpen(Item* item);
  void ToggleCheck(Item* item);
  void SetChildrenOpen(Item* item, bool open);
  void SetOpenAll(Item* item, bool open, bool update);
  void RebuildRows();
  int32_t RowCount() const { return rows.Count(); }
  Item* GetRow(int32_t index) const { return index >= 0 && index < rows.Count() ? rows[index] : nullptr; }
  int32_t RowOf(const Item* item) const;
  RowGeometry GetRowGeometry(int32_t index) const;
  // The row and part under a point in control coordinates.
  Hit HitTest(ZPoint point) const;
  bool ShowsRoot() const { return (treeFlags & kShowRoot) != 0; }

  void UpdateDisplay() override;
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void ComputeGeometry() override;
  void Paint(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;

  // The row painting, the content of an item's row, and the item state of saved states.
  virtual void PaintRow(ZDrawer& drawer, int32_t index, const ZRect& rect);
  virtual ZContentRef GetItemContent(Item* item, uint8_t rowFlags);
  virtual bool SaveItemState(Item* item, ZXMLNode& node);
  virtual void LoadItemState(Item* item, ZXMLNode& node);

  Item* root = nullptr;
  Item* current = nullptr;
  ZInlineArray<Item*, 0> rows;
  int32_t lines = 1;
  int32_t margin = 2;
  int32_t indent = 14;
  int32_t lineOffset = 5;
  int32_t lineGap = 2;
  int32_t boxSize = 9;
  Item* pendingVisible = nullptr;
  ZEventT<ZItemEventInfo> itemCheckEvent;
  ZEventT<ZItemEventInfo> itemOpenEvent;
  uint8_t treeFlags = kOwnsRoot | kShowRoot | kAutoOpenClosesOthers;

protected:
  // Whether an item has children to show (directory trees list theirs on demand).
  virtual bool HasChildren(Item* item) { return item->children.Count() > 0; }
  // Lists an item's children before a stored name below it is looked up (directory trees
  // read folders on demand).
  virtual void ListChildrenOf(Item*) {}
  // The item a stored "selected" path leads to from the root: each "id" (an unnamed item's
  // is "", a missing one counts as "") names a child of the item reached so far; the
  // first that names none ends the walk.
  Item* FollowStoredPath(ZXMLNode* selected);
  static Item* FindChild(Item* item, const ZString& identity);
  static ZString StoredIdentity(ZXMLNode& element);
  void PostItemEvent(ZEventT<ZItemEventInfo>& event, Item* item);

private:
  void OnScrolled(const ZControlEventInfo&) { Invalidate(); }
  void OpenAncestors(Item* item);
  static bool IsAncestorOf(const Item* ancestor, const Item* item);
  bool ChecksShownFor(const Item* item) const;
};
