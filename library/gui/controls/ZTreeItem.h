// ZTreeItem.h
//
// The general item of the tree control: links to its parent and siblings, its depth, its
// owned children in display order, a flags byte (bits 0-1 check state, 4 enabled, 0x10
// open, 0x20 has a check box; new items 0x34), the shared content shown in its row, a
// name for saved state (when empty, the content's text is the item's identity there) and
// optional user data it owns (kind 2).
//
//   ZTreeItem* root = tree->CreateRoot();
//   ZTreeItem* child = root->AddChild(ZContentRef(ZString("Delays"), 24));
//
// GUI thread. Destroying an item destroys its children and owned user data.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/controls/ZTaggedData.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>

class ZXMLNode;

class ZTreeItem {
public:
  enum : uint8_t { kCheckMask = 0x03, kEnabled = 0x04, kCurrent = 0x08, kOpen = 0x10, kHasCheckBox = 0x20 };
  static constexpr int32_t kOwnedData = 2;

  ZTreeItem() = default;
  explicit ZTreeItem(const ZContentRef& shown) : content(shown) {}
  ~ZTreeItem();
  ZTreeItem(const ZTreeItem&) = delete;
  ZTreeItem& operator=(const ZTreeItem&) = delete;

  // Appends an item as the last child (linking parent, siblings and depth); returns it.
  ZTreeItem* AddChild(ZTreeItem* child);
  ZTreeItem* AddChild(const ZContentRef& shown) { return AddChild(new ZTreeItem(shown)); }
  // The node from an "item" element ("check", "hascheckbox", "enabled", "open", the
  // content attributes) and one child per "item" child, recursively; the last node in
  // document order that carries a non-zero "selected", or null.
  ZTreeItem* LoadAttributes(ZXMLNode& node);
  int32_t GetChildCount() const { return children.Count(); }
  ZTreeItem* GetChild(int32_t index) const { return index >= 0 && index < children.Count() ? children[index] : nullptr; }
  // The name an item has in saved state: `name`, else the content's text (a label drawn
  // as rich text has none, so such items set a name).
  ZString GetIdentity() const { return name.IsEmpty() ? content.GetText() : name; }
  bool IsOpen() const { return (flags & kOpen) != 0; }
  bool IsEnabled() const { return (flags & kEnabled) != 0; }
  void SetOpen(bool open) { flags = uint8_t(open ? flags | kOpen : flags & ~kOpen); }

  ZTreeItem* parent = nullptr;
  ZTreeItem* next = nullptr;
  ZTreeItem* previous = nullptr;
  int32_t depth = 0;
  ZInlineArray<ZTreeItem*, 0> children;
  uint8_t flags = kEnabled | kOpen | kHasCheckBox;
  ZContentRef content;
  ZString name;
  int32_t userDataKind = 0;
  ZTaggedObject* userData = nullptr;
};
