/*
 * Builds a tree of ZTreeItem from an XML description and supplies the help text for its mouse and
 * key actions. LoadAttributes lets the base class read its attributes first, then makes a root the
 * tree owns, fills it from the first "item" node and rebuilds the rows, so that a selection in the
 * description can be applied to them. The "open" attribute comes last because it walks the items
 * built before it. The tree template is also instantiated here for ZTreeItem.
 */
#include "library/gui/controls/ZTreeControl.h"

#include <vector>

#include "library/gui/controls/ZTreeControlTImpl.h"

template class ZTreeControlT<ZTreeItem>;

ZTreeControl::ZTreeControl(ZControl* parent, const ZString& id) : ZTreeControlT<ZTreeItem>(parent, id) {}

// SetRoot deletes the former root if the tree owns it, so item pointers taken before this call may
// dangle afterwards.
ZTreeItem* ZTreeControl::CreateRoot() {
  auto* item = new ZTreeItem;
  item->content.MakePrivate()->Alignment = 1;
  SetRoot(item);
  return item;
}

void ZTreeControl::LoadAttributes(ZXMLNode& node) {
  ZTreeControlT<ZTreeItem>::LoadAttributes(node);
  // 1.
  CreateRoot();
  treeFlags |= kOwnsRoot;
  // 2. A tree always has a root: the description gains an empty one when it has none.
  ZXMLNode* first = node.FindSubItem(ZString("item"));
  if (!first) {
    first = ZXMLNode::NewPooled(ZString("item"));
    node.AppendChild(first);
  }
  ZTreeItem* selected = root->LoadAttributes(*first);
  RebuildRows();
  // RebuildRows has already made the first row current if there was no selection. No event is
  // posted while loading.
  if (selected && selected != current) {
    SelectItem(selected, false);
    EnsureVisible(selected);
    Invalidate();
  }
  // 3.
  if (node.HasAttribute("checkboxes")) {
    // GetCachedAttribute returns what the HasAttribute call just before it found, so the two must
    // stay together.
    if (node.GetCachedAttribute().GetBool())
      listFlags |= kItemChecks;
    else
      listFlags = uint8_t(listFlags & ~kItemChecks);
  }
  if (node.HasAttribute("showroot")) {
    if (node.GetCachedAttribute().GetBool())
      treeFlags |= kShowRoot;
    else
      treeFlags = uint8_t(treeFlags & ~kShowRoot);
  }
  // 4. Opening reaches every node below the root, closing only its own children.
  if (node.HasAttribute("open")) {
    const bool open = node.GetCachedAttribute().GetBool();
    // Starts from the children, so the root keeps its own open state.
    std::vector<ZTreeItem*> pending(root->children.begin(), root->children.end());
    while (!pending.empty()) {
      ZTreeItem* item = pending.back();
      pending.pop_back();
      item->SetOpen(open);
      if (open) pending.insert(pending.end(), item->children.begin(), item->children.end());
    }
    RebuildRows();
  }
}

void ZTreeControl::GetHelpText(ZXMLNode& node) {
  ZTreeControlT<ZTreeItem>::GetHelpText(node);
  auto add = [&](const char* name, const char* text) {
    ZXMLNode* child = ZXMLNode::NewPooled(ZString(name));
    child->SetValue(ZVariant::FromString(ZString(text)));
    node.AppendChild(child);
  };
  add("controlname", "Tree-control");
  add("controlitem",
      "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
      "checked/unchecked.");
  add("controlitem",
      "<control>Mouse-wheel</control>, <control>Up</control> and <control>Down</control> arrow keys, "
      "<control>Page Up</control> and <control> Page Down</control> move the selection.");
  add("controlitem", "<control>Enter</control> opens/closes the selected item.");
  add("controlitem", "<control>Space</control> checks or unchecks the selected item.");
  add("controlitem",
      "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.");
}
