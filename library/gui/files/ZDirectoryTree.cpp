/*
 * Shows folders as a tree that is read from disk level by level, and creates, renames and deletes
 * them through dialogs. Children are read when an open folder is displayed, a path is searched or
 * stored state is restored. SelectPath turns a path into an item through FindItem, which the
 * favourites and directory creation use too. An empty root path stands for the whole computer,
 * whose first level holds full paths instead of plain names. The drives and favourites menus share
 * one menu and one path list, and a path row's command is its index in that list.
 */
#include "library/gui/files/ZDirectoryTree.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileFind.h"
#include "library/io/file/ZUserFolderPath.h"
#include "library/io/module/ZModule.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include "library/gui/controls/ZTreeControlTImpl.h"

#include <vector>

// Generates the base class's members for this item type from the bodies included above.
template class ZTreeControlT<ZDirectoryTreeItem>;

namespace {

// The labels serve as button ids too. Label i belongs to folder i - 1, as "Root" has no user
// folder, so both arrays must keep the same order.
constexpr const char* kPlaceLabels[5] = {"Root", "Home", "Desktop", "Documents", "Downloads"};
constexpr ZUserFolder kPlaceFolders[4] = {ZUserFolder::kHome, ZUserFolder::kDesktop, ZUserFolder::kDocuments,
                                          ZUserFolder::kDownloads};

// The parts of a relative path, without empty ones.
std::vector<ZString> PathParts(const ZString& path) {
  std::vector<ZString> parts;
  int32_t start = 0;
  // Runs one step past the end so that the last part is closed too. "/a//b" gives "a" and "b",
  // since the empty stretches fail the length test.
  for (int32_t i = 0; i <= path.Length(); ++i) {
    if (i < path.Length() && path.At(i) != u'/') continue;
    if (i > start) parts.push_back(path.Mid(start, i - start));
    start = i + 1;
  }
  return parts;
}

// The character after the folder's length must be a slash, so "/data/ab" is not below "/data/a".
// The folder "/" needs its own case because it already ends in the slash.
bool IsAtOrBelow(const ZString& path, const ZString& folder) {
  if (path == folder) return true;
  if (folder == "/") return path.Length() > 1 && path.At(0) == u'/';
  return path.Length() > folder.Length() && path.At(folder.Length()) == u'/' &&
         CompareText(path, 0, folder, 0, folder.Length()) == 0;
}

} // namespace

ZDirectoryTree::ZDirectoryTree(ZControl* parent, const ZString& id, const ZString& rootPath, bool showFiles,
                               bool useDirectorySettings)
    : ZTreeControlT<ZDirectoryTreeItem>(parent, id) {
  controlType = 4;
  if (useDirectorySettings && itemHeight <= 17) itemHeight = 18;
  auto* item = new ZDirectoryTreeItem(rootPath, showFiles, useDirectorySettings, 0);
  item->flags = uint8_t(item->flags | ZDirectoryTreeItem::kOpen);
  // Names the base class because this class's own SetRoot, which takes a path, hides the one that
  // takes an item.
  ZTreeControlT<ZDirectoryTreeItem>::SetRoot(item);
  SetRootCaption(ZString("Root"));
}

ZDirectoryTree::~ZDirectoryTree() = default;

void ZDirectoryTree::SetRootCaption(const ZString& text) {
  rootCaption = ZContentRef(text, 24);
  rootCaption.MakePrivate()->FontIndex = 2;
}

ZContentRef ZDirectoryTree::GetItemContent(ZDirectoryTreeItem* item, uint8_t) {
  return item->GetContent(rootCaption);
}

void ZDirectoryTree::UpdateDisplay() {
  // Open folders are read before the rows are laid out (one level per open folder).
  if (root) {
    std::vector<ZDirectoryTreeItem*> stack{root};
    while (!stack.empty()) {
      ZDirectoryTreeItem* item = stack.back();
      stack.pop_back();
      // A closed folder is skipped with all that lies below it, so display does not read folders
      // nobody opened.
      if (!(item->flags & ZDirectoryTreeItem::kOpen)) continue;
      item->EnsureChildren();
      for (ZDirectoryTreeItem* child : item->children) stack.push_back(child);
    }
  }
  ZTreeControlT<ZDirectoryTreeItem>::UpdateDisplay();
}

void ZDirectoryTree::SetRoot(const ZString& path, bool notify, bool pathAsCaption) {
  // The new root inherits both settings from the old one, so they are read before it is replaced.
  // Without an old root, files are hidden and folder settings are used.
  const bool showFiles = root ? root->ShowsFiles() : false;
  const bool useSettings = root ? root->UsesSettings() : true;
  auto* item = new ZDirectoryTreeItem(path, showFiles, useSettings, 0);
  item->flags = uint8_t(item->flags | ZDirectoryTreeItem::kOpen);
  ZTreeControlT<ZDirectoryTreeItem>::SetRoot(item);
  SetRootCaption(pathAsCaption && !path.IsEmpty() ? path : ZString("Root"));
  UpdateItems();
  Invalidate();
  if (notify) {
    PostOnChange();
    PostSelection();
  }
}

// Null stands for the root; without a root the path is empty.
ZString ZDirectoryTree::GetItemPath(const ZDirectoryTreeItem* item) const {
  if (item) return item->GetFullPath();
  return root ? root->GetFullPath() : ZString();
}

ZString ZDirectoryTree::GetSelectedDirectory() const { return GetItemPath(ActedOn()); }

// Walks down one name at a time and reads each level before searching it. If a name is missing,
// `partial` decides between the deepest folder reached and null.
ZDirectoryTreeItem* ZDirectoryTree::FindItem(const ZString& relativePath, bool partial) {
  if (!root) return nullptr;
  ZDirectoryTreeItem* at = root;
  at->EnsureChildren();
  std::vector<ZString> parts = PathParts(relativePath);
  size_t next = 0;
  // At the whole computer the first level names full paths: the user folder holding the
  // path (the longest), else the drive.
  if (root->GetFullPath().IsEmpty() && !relativePath.IsEmpty() && relativePath.At(0) == u'/') {
    // For "/home/u/x" both "/" and "/home/u" match. The longer one wins, leaving "/x" to be
    // searched below it.
    ZDirectoryTreeItem* best = nullptr;
    for (ZDirectoryTreeItem* child : root->children)
      if (IsAtOrBelow(relativePath, child->name) && (!best || child->name.Length() > best->name.Length()))
        best = child;
    if (!best) return partial ? root : nullptr;
    at = best;
    at->EnsureChildren();
    parts = PathParts(best->name == "/" ? relativePath : relativePath.Mid(best->name.Length(), INT32_MAX));
  }
  for (; next < parts.size(); ++next) {
    const int32_t index = at->FindChild(parts[next]);
    if (index < 0) return partial ? at : nullptr;
    at = at->children[index];
    at->EnsureChildren();
  }
  return at;
}

// Selects the folder at the path or, if part of it is gone, the deepest one that is left. The path
// must be absolute, as it is compared with the root's full path.
void ZDirectoryTree::SelectPath(const ZString& fullPath, bool notify) {
  if (!root) return;
  const ZString base = root->GetFullPath();
  ZString relative;
  if (base.IsEmpty())
    relative = fullPath;
  else if (IsAtOrBelow(fullPath, base))
    relative = fullPath == base ? ZString() : ZFile::GetRelativePath(fullPath, base);
  // Outside the root: the root itself.
  ZDirectoryTreeItem* item = FindItem(relative, true);
  if (!item) return;
  // The folders above are opened and the rows rebuilt before scrolling, because an item inside a
  // closed folder has no row to scroll to.
  for (ZDirectoryTreeItem* a = item->parent; a; a = a->parent) a->flags = uint8_t(a->flags | ZDirectoryTreeItem::kOpen);
  UpdateItems();
  ScrollToItem(item);
  SetCurrentItem(item, notify);
}

void ZDirectoryTree::ScrollToItem(ZDirectoryTreeItem* item) { EnsureVisible(item); }

void ZDirectoryTree::SetCurrentItem(ZDirectoryTreeItem* item, bool notify) { SelectItem(item, notify); }

// Takes an item out of the tree and deletes the object; the disk is not touched.
void ZDirectoryTree::RemoveItem(ZDirectoryTreeItem* item, bool notify) {
  if (!item) return;
  if (item == root) {
    // The selection is cleared first, so that it does not refer to an item of the tree being
    // dropped.
    SetCurrentItem(nullptr, notify);
    ZTreeControlT<ZDirectoryTreeItem>::SetRoot(nullptr);
    UpdateItems();
    return;
  }
  // The current item is affected when it is the removed one or lies anywhere below it.
  bool inside = false;
  for (ZDirectoryTreeItem* c = current; c; c = c->parent)
    if (c == item) inside = true;
  if (inside) {
    // The selection moves to the last descendant of the previous item, reading levels on the way,
    // or to the parent if there is no previous item. This happens before the deletion, so the
    // current item is not left dangling.
    ZDirectoryTreeItem* next = item->previous;
    if (next) {
      next->EnsureChildren();
      while (!next->children.IsEmpty()) {
        next = next->children[next->children.Count() - 1];
        next->EnsureChildren();
      }
    } else {
      next = item->parent;
    }
    SetCurrentItem(next, notify);
  }
  item->parent->DetachChild(item);
  delete item;
  UpdateItems();
}

bool ZDirectoryTree::SaveState(ZXMLNode& node) {
  // The root is stored as open unless keepRootState asks for its real state.
  if (root && !keepRootState) root->flags = uint8_t(root->flags | ZDirectoryTreeItem::kOpen);
  ZTreeControlT<ZDirectoryTreeItem>::SaveState(node);
  return true;
}

void ZDirectoryTree::LoadItemState(ZDirectoryTreeItem* item, ZXMLNode& node) {
  // Only folders stored as open are read: one level per stored step, links included.
  if (node.HasAttribute("open") && node.GetCachedAttribute().GetBool()) item->EnsureChildren();
  ZTreeControlT<ZDirectoryTreeItem>::LoadItemState(item, node);
}

// The stored current item may lie below folders not stored as open: its path is read one
// level per stored name.
void ZDirectoryTree::ListChildrenOf(ZDirectoryTreeItem* item) { item->EnsureChildren(); }

void ZDirectoryTree::LoadState(ZXMLNode& node) {
  if (!root) {
    // Without a root there are no items to restore, so the tree's part is skipped.
    ZControl::LoadState(node);
    return;
  }
  // Cleared before the reload, so that no item of the old listing stays current.
  current = nullptr;
  root->Reload();
  root->EnsureChildren();
  ZTreeControlT<ZDirectoryTreeItem>::LoadState(node);
  // Comes after the base class has restored the stored flags, which could have closed the root or
  // a folder above the current item.
  root->flags = uint8_t(root->flags | ZDirectoryTreeItem::kOpen);
  if (current)
    for (ZDirectoryTreeItem* a = current->parent; a; a = a->parent) a->flags = uint8_t(a->flags | ZDirectoryTreeItem::kOpen);
  UpdateItems();
}

// Trims characters up to code 32 from both ends in place, even if the name is then refused. A name
// that passes is a single path component: not empty, not "." or "..", and without a slash or zero
// character. This keeps create and rename inside the folder they started from.
bool ZDirectoryTree::CleanTypedName(ZString& name) {
  int32_t start = 0, end = name.Length();
  while (start < end && name.At(start) <= 32) ++start;
  while (end > start && name.At(end - 1) <= 32) --end;
  name = name.Mid(start, end - start);
  if (name.IsEmpty() || name == "." || name == "..") return false;
  for (int32_t i = 0; i < name.Length(); ++i)
    if (name.At(i) == u'/' || name.At(i) == 0) return false;
  return true;
}

void ZDirectoryTree::CreateDirectory() {
  ZDirectoryTreeItem* item = ActedOn();
  if (!item) return;
  ZString name;
  if (!ShowEditDialog(this, ZString("Enter new directory name"), name, true)) return;
  // Must run before the path is built, as it trims the name.
  const bool plain = CleanTypedName(name);
  const ZString folder = item->GetFullPath();
  const ZString path = ZFile::CombinePath(folder, name);
  // The whole computer is no folder to create in.
  if (!plain || folder.IsEmpty()) {
    ShowErrorDialog(this, Format(ZString("Could not create path \"{0}\".")).Arg(path).GetResult());
    return;
  }
  try {
    ZFile::CreatePath(path);
  } catch (const ZException& e) {
    ShowErrorDialog(this, e.GetMessage());
    return;
  }
  // The listing is read again first; otherwise SelectPath would not find the new folder and would
  // stop at its parent.
  item->Reload();
  SelectPath(path, true);
  UpdateItems();
}

// Renames on disk and returns whether it worked. A name refused by the caller's check is thrown as
// an exception too, so both kinds of failure end in the same error dialog.
bool ZDirectoryTree::RenameTyped(ZControl* owner, const ZString& oldPath, const ZString& newPath, bool plain) {
  try {
    if (!plain)
      throw ZException(Format(ZString("Could not rename file \"{0}\" to \"{1}\".")).Arg(oldPath).Arg(newPath).GetResult());
    ZFile::RenameFile(oldPath, newPath);
    return true;
  } catch (const ZException& e) {
    ShowErrorDialog(owner, e.GetMessage());
    return false;
  }
}

void ZDirectoryTree::RenameCurrent() {
  ZDirectoryTreeItem* item = current;
  // The root, the drive and the user folders are places, not folders to rename.
  if (!item || item == root || item->isSystemFolder || !item->IsEnabled() || item->GetFullPath() == "/") return;
  ZString name = item->name;
  const ZString prompt = Format(ZString("Rename directory \"{0}\" to")).Arg(item->name).GetResult();
  if (!ShowEditDialog(this, prompt, name, true)) return;
  const bool plain = CleanTypedName(name);
  const ZString oldPath = item->GetFullPath();
  // Keeps the old parent folder, so the new name alone changes.
  const ZString newPath = ZFile::CombinePath(ZFile::ExtractFilePath(oldPath), name);
  if (!ZDirectoryTree::RenameTyped(this, oldPath, newPath, plain)) return;
  // Reached after the rename succeeded; a failed one leaves the row as it was.
  item->name = name;
  item->displayName = name;
  UpdateItems();
  PostSelection();
}

void ZDirectoryTree::DeleteCurrent() {
  ZDirectoryTreeItem* item = current;
  if (!item) return;
  const ZString path = item->GetFullPath();
  // Never the whole computer, the drive or a user folder.
  if (path.IsEmpty() || path == "/" || item->isSystemFolder || !item->IsEnabled()) return;
  const ZString question =
      Format(ZString("Are you sure you want to delete directory<p><p singleline=1><cred>{0}</cred><p><p>and all "
                     "subdirectories?"))
          .Arg(item->name)
          .GetResult();
  if (!ShowQuestionDialog(this, question, ZString(), false)) return;
  try {
    ZFile::DeleteFileOrDirectory(path);
  } catch (const ZException& e) {
    ShowErrorDialog(this, e.GetMessage());
    return;
  }
  // The row goes after the folder is deleted, so a failed deletion keeps it. RemoveItem stays
  // silent because the selection is posted once below.
  RemoveItem(item, false);
  UpdateItems();
  PostSelection();
}

// Place 0 has an empty path and leads back to the whole computer.
void ZDirectoryTree::OnPlaceButton(int32_t place) {
  if (place < 0 || place >= places.Count()) return;
  SetRoot(places[place], true, true);
}

// Adds the tool buttons to the given layout, or to a new one at the bottom when it is null. The
// ids set here are what OnButton compares, so both must change together.
void ZDirectoryTree::CreateButtons(ZLayout* layout, bool flat) {
  if (!layout) layout = new ZSideLayout(this, ZSideLayout::kBottom);
  auto add = [&](ZLayout* row, const ZString& id, const ZContentRef& caption) {
    auto* button = new ZButton(this, id, caption);
    button->SetType(!flat);
    button->SetFlag(kFlagTabStop, false);
    button->clickEvent.Subscribe(this, &ZDirectoryTree::OnButton);
    row->Add(button);
    return button;
  };
  add(layout, ZString("create"), ZContentRef(ZString("Create"), 24));
  add(layout, ZString("rename"), ZContentRef(ZString("Rename"), 24));
  add(layout, ZString("delete"), ZContentRef(ZString("Delete"), 24));
  // The place buttons are added just when the tree starts at the whole computer. A tree given a
  // root folder gets the three tool buttons alone.
  if (!root || !root->GetFullPath().IsEmpty()) return;
  places.Clear();
  auto* second = new ZSideLayout(this, ZSideLayout::kLeft);
  for (int32_t i = 0; i < 5; ++i) {
    // Filled in label order, so that a label's index is also its index here.
    places.Add(i == 0 ? ZString() : GetUserFolderPath(kPlaceFolders[i - 1]));
    add(second, ZString(kPlaceLabels[i]), ZContentRef(ZString(kPlaceLabels[i]), 24));
  }
  ZButton* drives = add(second, ZString("Drives"), ZContentRef("Drives", 44, 1));
  drives->colorize = ZColor::FromValue(0xFF007F1Bu);
  ZButton* favourites = add(second, ZString("Favourites"), ZContentRef("Favourites", 109, 1));
  favourites->colorize = ZColor::FromValue(0xFF7F0000u);
}

void ZDirectoryTree::OnButton(const ZClickEventInfo& info) {
  if (!info.control) return;
  const ZString& id = info.control->id;
  if (id == "create") return CreateDirectory();
  if (id == "rename") return RenameCurrent();
  if (id == "delete") return DeleteCurrent();
  if (id == "Drives") return ShowDrivesMenu();
  if (id == "Favourites") return ShowFavouritesMenu();
  for (int32_t i = 0; i < 5; ++i)
    if (id == kPlaceLabels[i]) return OnPlaceButton(i);
}

// Leaves the menu null when no drive is found or the search fails, which ShowDrivesMenu checks
// before opening it.
void ZDirectoryTree::BuildDrivesMenu() {
  menuPaths.Clear();
  menu.reset();
  try {
    ZFileFind drives(ZString(), true, false);
    ZFileFindEntry entry;
    while (drives.Next(entry)) {
      if (!entry.isSystemFolder) menuPaths.Add(entry.name);
      // Reset so that nothing from one entry carries over into the next.
      entry = ZFileFindEntry();
    }
  } catch (const ZException&) {
    menuPaths.Clear();
  }
  if (menuPaths.Count() == 0) return;
  menu = std::make_unique<ZMenu>(this, ZString());
  for (int32_t i = 0; i < menuPaths.Count(); ++i) menu->AddRow(new ZPopupRow(menuPaths[i], 44, i, 0));
}

void ZDirectoryTree::ShowDrivesMenu() {
  BuildDrivesMenu();
  if (!menu) return;
  if (menu->ShowModal() == 1) OnDriveChosen(menu->chosenValue);
}

void ZDirectoryTree::OnDriveChosen(int32_t command) {
  if (command >= 0 && command < menuPaths.Count()) SetRoot(menuPaths[command], true, true);
}

ZString ZDirectoryTree::GetFavouritesFile() const {
  const ZString name("FavouritePaths.xml");
  return module ? module->GetDataPath_File_User(name, false) : ZModule::GetRootDataPath_File_User(name, false);
}

void ZDirectoryTree::BuildFavouritesMenu() {
  ZXMLNode file;
  // An unreadable file counts as an empty list, so the menu still opens and offers to add a
  // favourite.
  try {
    file.LoadFromFile(GetFavouritesFile());
  } catch (const ZException&) {
    file.Clear();
  }
  menu = std::make_unique<ZMenu>(this, ZString());
  menuPaths.Clear();
  ZXMLSubItemIterator paths;
  for (paths.Start(&file, ZString("Path")); paths.Next();) menuPaths.Add(paths.Current()->GetValue().ToString());
  // Sorted before the rows are made, because their commands are indices into this list.
  menuPaths.Sort();
  for (int32_t i = 0; i < menuPaths.Count(); ++i) menu->AddRow(new ZPopupRow(menuPaths[i], 42, i, 0));
  menu->AddSeparator();
  menu->AddRow(new ZPopupRow(ZString("Add selected directory to favourites"), 12, kAddFavourite, 0));
  menu->AddRow(new ZPopupRow(ZString("Remove selected directory from favourites"), 13, kRemoveFavourite, 0));
}

void ZDirectoryTree::ShowFavouritesMenu() {
  BuildFavouritesMenu();
  if (menu->ShowModal() == 1) OnFavouriteChosen(menu->chosenValue);
}

// Removes the first entry that equals the path exactly and returns true once the file is saved. A
// load or save failure is shown and gives false.
bool ZDirectoryTree::RemoveFavourite(const ZString& path, bool reportMissing) {
  try {
    ZXMLNode file(ZString("FavouritePaths"));
    file.LoadFromFile(GetFavouritesFile());
    ZXMLSubItemIterator paths;
    for (paths.Start(&file, ZString("Path")); paths.Next();) {
      if (paths.Current()->GetValue().ToString() != path) continue;
      paths.Current()->Delete();
      file.SaveToTextFile(GetFavouritesFile(), false);
      // Returns at once, so the iterator is not used after its current node was deleted.
      return true;
    }
  } catch (const ZException& e) {
    ShowErrorDialog(this, e.GetMessage());
    return false;
  }
  if (reportMissing)
    ShowInformationDialog(this, Format(ZString("Directory '{0}' is not present in the Favourites.")).Arg(path).GetResult(),
                          ZString());
  return false;
}

void ZDirectoryTree::OnFavouriteChosen(int32_t command) {
  if (command < 0) return;
  const ZString selected = GetSelectedDirectory();
  // The two fixed commands are handled before the command is taken as an index into the paths.
  if (command == kRemoveFavourite) {
    RemoveFavourite(selected, true);
    return;
  }
  if (command == kAddFavourite) {
    // File names differ by case here: a favourite is the exact path.
    for (int32_t i = 0; i < menuPaths.Count(); ++i)
      if (menuPaths[i] == selected) {
        ShowInformationDialog(this, Format(ZString("Directory '{0}' already is in the Favourites.")).Arg(selected).GetResult(),
                              ZString());
        return;
      }
    // A failed load is ignored, so the first favourite can be added before the file exists.
    ZXMLNode file(ZString("FavouritePaths"));
    try {
      file.LoadFromFile(GetFavouritesFile());
    } catch (const ZException&) {
    }
    ZXMLNode* added = ZXMLNode::NewPooled(ZString("Path"));
    added->SetValue(ZVariant::FromString(selected));
    file.AppendChild(added);
    try {
      ZFile::CreatePath(ZFile::ExtractFilePath(GetFavouritesFile()));
      file.SaveToTextFile(GetFavouritesFile(), false);
    } catch (const ZException& e) {
      ShowErrorDialog(this, e.GetMessage());
    }
    return;
  }
  if (command >= menuPaths.Count()) return;
  const ZString favourite = menuPaths[command];
  if (ZFile::DirectoryExists(favourite)) {
    // Goes back to the whole computer first, since SelectPath would settle on the root for a
    // favourite outside the current one.
    SetRoot(ZString(), true, true);
    SelectPath(favourite, true);
    return;
  }
  const ZString question =
      Format(ZString("Directory '{0}' doesn't exist. Do you want to remove it from the favourites?")).Arg(favourite).GetResult();
  // The path came from the menu's own list, so a missing entry is not reported.
  if (ShowQuestionDialog(this, question, ZString(), true)) RemoveFavourite(favourite, false);
}
