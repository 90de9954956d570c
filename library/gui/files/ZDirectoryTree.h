// ZDirectoryTree.h
//
// The folder browser ("directorytree"): a tree of ZDirectoryTreeItem rooted at a folder
// (a preset or sample library) or at the empty path, the whole computer (the drive "/"
// and the home, desktop, documents and downloads folders). Folders are read as they are
// opened; the tree keeps one current item, posts its selection event when it changes,
// stores the open folders and the current item with its control state, and can build
// buttons to create, rename and delete folders and, at the whole computer, to jump to
// places, drives and favourite folders ("FavouritePaths.xml" in the user data folder).
//
//   auto* tree = new ZDirectoryTree(panel, ZString("Folders"), library, false, true);
//   tree->CreateButtons(nullptr, true);
//   tree->selectEvent.Subscribe(&owner, &Owner::OnFolderChanged);
//   tree->SelectPath(lastFolder, false);
//
// Names typed for a new or renamed folder are plain names: after trimming, an empty
// name, ".", "..", or one holding "/" or a zero character is refused with the command's
// error and nothing changes, so no command acts outside the chosen folder.
// GUI thread. Questions and errors go through the dialog handler.
#pragma once

#include "library/core/string/ZStringArray.h"
#include "library/gui/controls/ZTreeControlT.h"
#include "library/gui/files/ZDirectoryTreeItem.h"

#include <memory>

class ZButton;
class ZLayout;
class ZMenu;

extern template class ZTreeControlT<ZDirectoryTreeItem>;

class ZDirectoryTree : public ZTreeControlT<ZDirectoryTreeItem> {
public:
  // Menu commands of the favourites menu.
  enum : int32_t { kAddFavourite = 10000, kRemoveFavourite = 10001 };

  ZDirectoryTree(ZControl* parent, const ZString& id, const ZString& rootPath, bool showFiles,
                 bool useDirectorySettings);
  ~ZDirectoryTree() override;

  // Replaces the root (the current item becomes null); the root row shows the path when
  // pathAsCaption is set and the path is not empty, else "Root". With notify posts the
  // change event, then the selection event.
  void SetRoot(const ZString& path, bool notify, bool pathAsCaption);
  // The item's full path; the root's for null.
  ZString GetItemPath(const ZDirectoryTreeItem* item) const;
  // The item at a path relative to the root, reading folders on the way; with partial the
  // deepest item reached, else null when a part is missing.
  ZDirectoryTreeItem* FindItem(const ZString& relativePath, bool partial);
  // Opens the tree down to the deepest existing folder of a full path and makes it
  // current; a path outside the root selects the root.
  void SelectPath(const ZString& fullPath, bool notify);
  void ScrollToItem(ZDirectoryTreeItem* item);
  void SetCurrentItem(ZDirectoryTreeItem* item, bool notify);
  // Removes an item and its subtree; a current item inside it moves to the previous
  // sibling's deepest last descendant, the previous sibling, or the parent.
  void RemoveItem(ZDirectoryTreeItem* item, bool notify);

  // The tool buttons: Create, Rename, Delete in `layout` (a new bottom row when null) and,
  // at the whole computer, a second row with the places, "Drives" and "Favourites".
  void CreateButtons(ZLayout* layout, bool flat);
  // The button commands.
  void CreateDirectory();
  void RenameCurrent();
  void DeleteCurrent();
  void OnPlaceButton(int32_t place);
  // The drives and favourites menus: Build fills the tree's menu and menu paths (tests
  // read them), Show builds, runs the popup and handles the choice.
  void BuildDrivesMenu();
  void ShowDrivesMenu();
  void OnDriveChosen(int32_t command);
  void BuildFavouritesMenu();
  void ShowFavouritesMenu();
  void OnFavouriteChosen(int32_t command);
  ZString GetFavouritesFile() const;
  // The folder the commands act on: the current item's, else the root's.
  ZString GetSelectedDirectory() const;

  // Trims characters up to 32 at both ends; false for a name that could leave its folder
  // or name none (empty, ".", "..", "/" or a zero character inside).
  static bool CleanTypedName(ZString& name);
  // Renames, or (a name that was not plain) refuses with the rename error; a failure is
  // shown under `owner` and answers false.
  static bool RenameTyped(ZControl* owner, const ZString& oldPath, const ZString& newPath, bool plain);

  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;
  void UpdateDisplay() override;
  ZContentRef GetItemContent(ZDirectoryTreeItem* item, uint8_t rowFlags) override;

  ZContentRef rootCaption;
  std::unique_ptr<ZMenu> menu;
  ZStringArray places;
  ZStringArray menuPaths;
  bool keepRootState = true;

protected:
  bool HasChildren(ZDirectoryTreeItem* item) override { return !item->IsEmpty(); }
  void LoadItemState(ZDirectoryTreeItem* item, ZXMLNode& node) override;
  void ListChildrenOf(ZDirectoryTreeItem* item) override;

private:
  void SetRootCaption(const ZString& text);
  void OnButton(const ZClickEventInfo& info);
  ZDirectoryTreeItem* ActedOn() const { return current ? current : root; }
  // Favourites file edits; false after an error was shown.
  bool RemoveFavourite(const ZString& path, bool reportMissing);
};
