#include "library/gui/controls/ZTreeItem.h"

ZTreeItem::~ZTreeItem() {
  if (userDataKind == kOwnedData) delete userData;
  for (ZTreeItem* child : children) delete child;
  children.Free();
}

ZTreeItem* ZTreeItem::AddChild(ZTreeItem* child) {
  child->parent = this;
  child->depth = depth + 1;
  child->next = nullptr;
  child->previous = children.IsEmpty() ? nullptr : children[children.Count() - 1];
  if (child->previous) child->previous->next = child;
  children.Append(child);
  return child;
}
