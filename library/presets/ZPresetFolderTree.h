// ZPresetFolderTree.h
//
// The folder tree of the preset window: a tree control whose items stand for the
// "Directory" elements of the manager's preset tree (the root item for the root
// element). Each item carries its folder (name and element) as owned user data and shows
// a label with the folder's preset count. The random generator's folders "Randomizer"
// and "Randomizer Multi" get no item at any depth.
//
//   ZTreeItem* root = tree->NewFolderItem(ZString(), &manager.GetRoot());
//   ZPresetFolderTree::FillFolderItem(root, manager.GetRoot());
//   tree->SetRoot(root);
//
// GUI thread. Items must not be kept across a rebuild: find them again by element.
#pragma once

#include "library/gui/controls/ZTaggedData.h"
#include "library/gui/controls/ZTreeControl.h"

class ZPresetsWindow;
class ZXMLNode;

// What a folder item stands for.
class ZPresetFolder : public ZTaggedObject {
public:
  ZString name;
  ZXMLNode* element = nullptr;
};

class ZPresetFolderTree : public ZTreeControl {
public:
  ZPresetFolderTree(ZControl* parent, const ZString& id, ZPresetsWindow* window);

  // A new item (flags 0x34, an empty label) for the folder.
  static ZTreeItem* NewFolderItem(const ZString& name, ZXMLNode* element);
  // Builds the item's child items from the folder's "Directory" children, recursively,
  // sorted by name; a "Directory" without "Name" throws.
  static void FillFolderItem(ZTreeItem* item, ZXMLNode& folder);
  // The item at or below `item` that stands for the element, or null.
  static ZTreeItem* FindFolderItem(ZTreeItem* item, const ZXMLNode* element);
  static ZPresetFolder* FolderOf(ZTreeItem* item);
  // Deletes the root item with everything below it.
  void ClearRoot();
  // A dragged preset row ("preset") over a folder row makes that folder current; a drop
  // moves the list's selected preset into it.
  bool DragOver(ZControl* source, const ZString& data, ZPoint point) override;
  bool Drop(ZControl* source, const ZString& data, ZPoint point) override;

  ZPresetsWindow* window;
};
