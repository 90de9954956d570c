/*
 * Builds, links and destroys the nodes of a tree. Loading turns one XML element into a node and
 * repeats itself for each nested "item", attaching every new child before reading that child's own
 * attributes.
 */
#include "library/gui/controls/ZTreeItem.h"

#include "library/io/ui/ZContent.h"
#include "library/io/xml/ZXMLNode.h"

ZTreeItem::~ZTreeItem() {
  // Only kind kOwnedData hands the object to the node; with other kinds the pointer is left alone.
  if (userDataKind == kOwnedData) delete userData;
  for (ZTreeItem* child : children) delete child;
  children.Free();
}

ZTreeItem* ZTreeItem::AddChild(ZTreeItem* child) {
  child->parent = this;
  // Descendants the child already has keep their old depth, so attach a node before giving it
  // children.
  child->depth = depth + 1;
  child->next = nullptr;
  child->previous = children.IsEmpty() ? nullptr : children[children.Count() - 1];
  if (child->previous) child->previous->next = child;
  children.Append(child);
  return child;
}

ZTreeItem* ZTreeItem::LoadAttributes(ZXMLNode& node) {
  content.MakePrivate()->LoadAttributes(node);
  // An absent attribute leaves its bit alone, so the defaults of a new item stand.
  auto bit = [&](const char* key, uint8_t mask) {
    if (!node.HasAttribute(key)) return;
    flags = uint8_t(node.GetCachedAttribute().GetBool() ? flags | mask : flags & ~mask);
  };
  if (node.HasAttribute("check"))
    flags = uint8_t((flags & ~kCheckMask) | (node.GetCachedAttribute().GetInt32() & kCheckMask));
  bit("hascheckbox", kHasCheckBox);
  bit("enabled", kEnabled);
  bit("open", kOpen);
  ZTreeItem* selected = nullptr;
  if (node.HasAttribute("selected") && node.GetCachedAttribute().GetInt32() != 0) selected = this;
  // The description's own nesting limit bounds the recursion.
  ZXMLSubItemIterator items;
  for (items.Start(&node, ZString("item")); items.Next();) {
    auto* child = new ZTreeItem(ZContentRef(ZString(), ZContentRef::kSingleLine));
    child->content.MakePrivate()->Alignment = 1;
    AddChild(child);
    if (ZTreeItem* found = child->LoadAttributes(*items.Current())) selected = found;
  }
  return selected;
}
