/*
 * Builds tree items that mirror the folders of a preset tree, finds them again by element, and
 * accepts preset rows dragged onto them. NewFolderItem gives an item its folder record,
 * FillFolderItem creates and sorts the items below it, and FolderOf reads the record back for
 * sorting and searching. The records hold plain pointers to elements, so an item is of use only
 * while its element exists. A drop is passed to the window, which is asked to do the move.
 */
#include "library/presets/ZPresetFolderTree.h"

#include "library/core/containers/ZMergeSort.h"
#include "library/core/string/ZKey.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/ZPresetNavigation.h"
#include "library/presets/ZPresetsWindow.h"

#include <algorithm>
#include <vector>

ZPresetFolderTree::ZPresetFolderTree(ZControl* parent, const ZString& id, ZPresetsWindow* owner)
    : ZTreeControl(parent, id), window(owner) {
  // Added to the flags already set by the base class, not put in their place.
  treeFlags = uint8_t(treeFlags | kOwnsRoot | kShowRoot);
}

ZTreeItem* ZPresetFolderTree::NewFolderItem(const ZString& name, ZXMLNode* element) {
  auto* item = new ZTreeItem(ZContentRef(ZString(), ZContentRef::kSingleLine));
  item->flags = 0x34;
  // Its label is rich text with counts: saved tree states know the folder by its name.
  item->name = name;
  auto* folder = new ZPresetFolder;
  folder->name = name;
  folder->element = element;
  // Leaves the folder record to the item, so nothing else may delete it.
  item->userDataKind = ZTreeItem::kOwnedData;
  item->userData = folder;
  return item;
}

ZPresetFolder* ZPresetFolderTree::FolderOf(ZTreeItem* item) {
  // Gives null both for an item without user data and for data of another type, so a caller with a
  // foreign item must test the result.
  return item ? dynamic_cast<ZPresetFolder*>(item->userData) : nullptr;
}

void ZPresetFolderTree::FillFolderItem(ZTreeItem* item, ZXMLNode& folder) {
  if (ZPresetFolder* own = FolderOf(item)) own->element = &folder;
  std::vector<ZTreeItem*> children;
  for (ZXMLNode* c = folder.GetFirstChild(); c; c = c->GetNext()) {
    if (!ZXMLNode::SameName(c->GetName(), ZString("Directory"))) continue;
    const ZString name = c->GetRequiredAttribute(ZKey("Name")).ToString();
    if (ZPresetNavigation::IsRandomizerFolder(name)) continue;
    ZTreeItem* child = NewFolderItem(name, c);
    children.push_back(child);
    FillFolderItem(child, *c);
  }
  // Sorted before they are attached, so the children go in once in their final order. FolderOf
  // needs no null test here, as each of these items came from NewFolderItem.
  ZMergeSort(children.data(), int32_t(children.size()), [](ZTreeItem* a, ZTreeItem* b) {
    return CompareTextNoCase(FolderOf(b)->name, FolderOf(a)->name) < 0;
  });
  for (ZTreeItem* child : children) item->AddChild(child);
}

ZTreeItem* ZPresetFolderTree::FindFolderItem(ZTreeItem* item, const ZXMLNode* element) {
  if (!item) return nullptr;
  // The item itself is tested before its children. One without a folder record cannot match, but
  // the search still goes on below it.
  if (ZPresetFolder* f = FolderOf(item); f && f->element == element) return item;
  for (ZTreeItem* child : item->children)
    if (ZTreeItem* found = FindFolderItem(child, element)) return found;
  return nullptr;
}

void ZPresetFolderTree::ClearRoot() {
  // The pointers into the tree are cleared before the delete, so nothing that runs during it can
  // reach a dying item through them.
  ZTreeItem* old = root;
  root = nullptr;
  current = nullptr;
  pendingVisible = nullptr;
  delete old;
  // The rows still refer to the old items until they are built again from the empty root.
  RebuildRows();
  Invalidate();
}

bool ZPresetFolderTree::DragOver(ZControl*, const ZString& data, ZPoint point) {
  if (CompareTextNoCase(data, ZString("preset")) != 0) return false;
  ZTreeItem* item = GetRow(HitTest(point).row);
  if (!item) return false;
  // Staying over the same row changes nothing, which spares a new selection and repaint for every
  // small movement.
  if (item != GetCurrent()) {
    SelectItem(item, false);
    EnsureVisible(item);
    Invalidate();
  }
  return true;
}

bool ZPresetFolderTree::Drop(ZControl*, const ZString& data, ZPoint point) {
  if (CompareTextNoCase(data, ZString("preset")) != 0) return false;
  ZTreeItem* item = GetRow(HitTest(point).row);
  if (!item) return false;
  // Without a window nothing moves, yet the drop still counts as taken.
  if (window) window->MovePresetToFolder(item);
  return true;
}
