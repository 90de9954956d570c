// ZDirectoryTreeItem.h
//
// One node of the directory tree: a drive, a user folder, a folder or (when the tree shows
// files) a file. Children are read from the disk the first time they are needed and kept
// sorted: priority, then files before folders, then the natural name order ("Take 2",
// "take 9", "Take 10"). With directory settings each folder also reads its ".dirsettings"
// and looks up its icon.
//
//   ZDirectoryTreeItem root(ZString("/home/u/Samples"), false, true, 0);
//   root.EnsureChildren();
//   for (ZDirectoryTreeItem* child : root.children) Show(child->GetFullPath());
//
// Links to folders are opened one level per step like folders (nothing here walks a tree
// recursively); a dangling link is a file. A name that is no valid UTF-8 is shown with
// replacement characters and its item is disabled: it could not be addressed again.
// GUI thread. Deleting an item deletes its subtree.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>

class ZFileFindEntry;
struct ZFileIcon;

class ZDirectoryTreeItem {
public:
  // Tree state bits used by the tree control (0x04 enabled, 0x10 open, 0x20 check box).
  enum : uint8_t { kEnabled = 0x04, kOpen = 0x10, kInitialFlags = 0x24 };
  // Load state bits.
  enum : uint8_t { kLoaded = 0x01, kEmptinessTested = 0x02, kFoundEmpty = 0x04 };
  // Options, the same for every item of a tree.
  enum : uint8_t { kShowFiles = 0x01, kUseSettings = 0x02 };

  // An item for one listed entry of the folder `parentPath`.
  ZDirectoryTreeItem(const ZString& parentPath, bool useSettings, bool showFiles, const ZFileFindEntry& entry);
  // The root item of a tree rooted at `path` (empty: the whole computer).
  ZDirectoryTreeItem(const ZString& path, bool showFiles, bool useSettings, int8_t priority);
  ~ZDirectoryTreeItem();
  ZDirectoryTreeItem(const ZDirectoryTreeItem&) = delete;
  ZDirectoryTreeItem& operator=(const ZDirectoryTreeItem&) = delete;

  ZString GetFullPath() const;
  // The path below the root; empty for the root.
  ZString GetRelativePath() const;
  // Reads the children unless already loaded (sets kLoaded first, so a failure is not
  // retried).
  void EnsureChildren();
  // Fills the children from the disk; callers test and set kLoaded (EnsureChildren).
  void LoadChildren();
  // Whether a folder has no visible subfolder: lists at most up to the first one, once;
  // an unreadable folder counts as not empty, a file as not empty.
  bool IsEmpty();
  // The first child whose name compares equal in natural order, or -1.
  int32_t FindChild(const ZString& name) const;
  // Deletes (unless detachOnly) and forgets every child; the load bits stay.
  void ClearChildren(bool detachOnly, bool freeStorage);
  // Deletes the children and clears kLoaded and kEmptinessTested: the folder is read again.
  void Reload();
  // The row content: the display name (flags 24) with the icon and the font override.
  // The root shows `rootCaption`.
  ZContentRef GetContent(const ZContentRef& rootCaption) const;

  bool IsRoot() const { return parent == nullptr; }
  // False for an entry whose name could not be addressed again.
  bool IsEnabled() const { return (flags & kEnabled) != 0; }
  bool UsesSettings() const { return (options & kUseSettings) != 0; }
  bool ShowsFiles() const { return (options & kShowFiles) != 0; }
  // The identity of the item in saved tree states.
  ZString GetIdentity() const { return name; }
  // Appends `child` (which takes this item's options) and links it as the last child.
  void AppendChild(ZDirectoryTreeItem* child);
  // Unlinks `child` from its siblings and from this item's children (not deleted).
  void DetachChild(ZDirectoryTreeItem* child);
  // Links the children as siblings in their array order.
  void LinkChildren();

  // The standard icon of a row for the picture the icon service chose (-1: none); a
  // folder without one shows the folder icon.
  static int32_t StandardIconFor(const ZFileIcon* icon, bool isDrive, bool isDirectory);
  // Folder listings started by items, for tests that count disk reads.
  static int64_t ListingCount();

  ZString name;
  ZString displayName;
  uint8_t isDirectory = 0;
  uint8_t isSystemFolder = 0;
  int8_t priority = 0;
  uint8_t flags = kInitialFlags;
  ZDirectoryTreeItem* parent = nullptr;
  ZDirectoryTreeItem* next = nullptr;
  ZDirectoryTreeItem* previous = nullptr;
  int32_t depth = 0;
  uint8_t loadState = 0;
  ZInlineArray<ZDirectoryTreeItem*, 0> children;
  uint8_t options = 0;
  int32_t font = -1;
  ZString rootPath;
  const ZFileIcon* icon = nullptr;
  // Unused: the tree asks GetContent (the generic tree reads this field by default).
  ZContentRef content;

private:
  void SortChildren();
};
