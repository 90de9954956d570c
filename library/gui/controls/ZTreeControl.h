// ZTreeControl.h
//
// The tree control of GUI descriptions ("treecontrol"): the tree over ZTreeItem, owning
// its root. Descriptions set the list attributes and "showroot"; code builds the items.
//
//   auto* tree = new ZTreeControl(panel, "Sections");
//   ZTreeItem* root = tree->CreateRoot();
//   root->AddChild(ZContentRef(ZString("Delay A"), 24));
//   tree->itemOpenEvent.Subscribe(&panel, &Panel::OnSectionOpened);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZTreeControlT.h"
#include "library/gui/controls/ZTreeItem.h"

extern template class ZTreeControlT<ZTreeItem>;

class ZTreeControl : public ZTreeControlT<ZTreeItem> {
public:
  ZTreeControl(ZControl* parent, const ZString& id);

  // A new empty root (open, enabled, with a check box; an empty content aligned left).
  ZTreeItem* CreateRoot();
  void LoadAttributes(ZXMLNode& node) override;
  void GetHelpText(ZXMLNode& node) override;
};
