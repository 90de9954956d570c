/*
 * Reads a folder's entries from disk into linked child nodes and answers questions about paths,
 * emptiness and row content from them. Control starts at EnsureChildren, which runs LoadChildren
 * once; that lists the folder, builds one node per kept entry, appends it and sorts the result.
 * Paths are not stored in the nodes but joined from the parent chain on request, so a node has to
 * be attached before its path means anything. IsEmpty is a cheaper question that can be asked
 * before loading, and both record their outcome in loadState until Reload clears it.
 */
#include "library/gui/files/ZDirectoryTreeItem.h"

#include "library/core/containers/ZMergeSort.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/files/ZDirectorySettings.h"
#include "library/gui/graphics/ZStandardIcons.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileFind.h"
#include "library/io/file/ZFileIcon.h"
#include "library/io/ui/ZContent.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// Raised before a listing is opened, so a listing that then fails counts too.
std::atomic<int64_t> g_listings{0};

// The converter puts U+FFFD where a name's bytes were no UTF-8.
bool HasReplacementCharacter(const ZString& text) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.At(i) == u'\xFFFD') return true;
  return false;
}

} // namespace

// The icon indexes are looked up on the first call and kept. The drive test comes first and wins
// over the chosen picture.
int32_t ZDirectoryTreeItem::StandardIconFor(const ZFileIcon* icon, bool isDrive, bool isDirectory) {
  static const int32_t folder = ZStandardIcons::FindByName(ZString("directory"));
  static const int32_t drive = ZStandardIcons::FindByName(ZString("drive"));
  static const int32_t home = ZStandardIcons::FindByName(ZString("user"));
  static const int32_t downloads = ZStandardIcons::FindByName(ZString("download"));
  static const int32_t audio = ZStandardIcons::FindByName(ZString("audio"));
  static const int32_t text = ZStandardIcons::FindByName(ZString("report"));
  if (isDrive) return drive;
  if (!icon) return isDirectory ? folder : -1;
  switch (icon->role) {
  case ZFileIcon::kHomeFolder:
    return home;
  case ZFileIcon::kDownloadsFolder:
    return downloads;
  case ZFileIcon::kCustom:
  case ZFileIcon::kDocumentsFolder:
  case ZFileIcon::kDesktopFolder:
  case ZFileIcon::kFolder:
    return folder;
  case ZFileIcon::kAudioFile:
    return audio;
  case ZFileIcon::kTextFile:
    return text;
  default:
    return -1;
  }
}

ZDirectoryTreeItem::ZDirectoryTreeItem(const ZString& parentPath, bool useSettings, bool showFiles,
                                       const ZFileFindEntry& entry)
    : name(entry.name), isDirectory(entry.isFolder), isSystemFolder(entry.isSystemFolder),
      priority(int8_t(entry.isPriority)) {
  options = uint8_t((showFiles ? kShowFiles : 0) | (useSettings ? kUseSettings : 0));
  // A system folder carries its full path as its name, so a row for "/home/u/Documents" shows
  // "Documents".
  displayName = isSystemFolder ? ZFile::GetFileName(name) : name;
  if (HasReplacementCharacter(name)) flags = uint8_t(flags & ~kEnabled);
  if (!useSettings) return;
  const ZString path = ZFile::CombinePath(parentPath, name);
  try {
    icon = ZFile::GetIcon(path);
  } catch (const ZException&) {
    // A ".directoryicon" that is no picture counts as absent.
    icon = nullptr;
  }
  // Files and unavailable folders stop here: they may have an icon but keep the default font and
  // the entry's own priority.
  if (!isDirectory || !ZFile::IsDirectoryAvailable(path)) return;
  ZDirectorySettings settings;
  // Seeded with the entry's priority, so settings that name none leave it unchanged.
  settings.priority = priority;
  settings.ReadFolder(path);
  font = settings.font;
  priority = settings.priority;
}

// The display name stays empty because the root's row comes from the caption given to GetContent.
ZDirectoryTreeItem::ZDirectoryTreeItem(const ZString& path, bool showFiles, bool useSettings, int8_t rootPriority)
    : name(path), isDirectory(1), priority(rootPriority), rootPath(path) {
  options = uint8_t((showFiles ? kShowFiles : 0) | (useSettings ? kUseSettings : 0));
}

// Does not unlink the item from its parent. Call DetachChild first when deleting a single child,
// or the parent and siblings keep pointers to freed memory.
ZDirectoryTreeItem::~ZDirectoryTreeItem() { ClearChildren(false, true); }

int64_t ZDirectoryTreeItem::ListingCount() { return g_listings.load(); }

ZString ZDirectoryTreeItem::GetFullPath() const {
  if (!parent) return rootPath;
  return ZFile::CombinePath(parent->GetFullPath(), name);
}

// Stops one level below the root, so the root path never enters the result: for "b" in "a" under
// "/s" it gives "a/b".
ZString ZDirectoryTreeItem::GetRelativePath() const {
  if (!parent) return ZString();
  if (!parent->parent) return name;
  return ZFile::CombinePath(parent->GetRelativePath(), name);
}

void ZDirectoryTreeItem::AppendChild(ZDirectoryTreeItem* child) {
  child->parent = this;
  child->depth = depth + 1;
  child->options = options;
  child->previous = children.IsEmpty() ? nullptr : children[children.Count() - 1];
  child->next = nullptr;
  if (child->previous) child->previous->next = child;
  children.Append(child);
}

// An item that is not a child here is left untouched. A detached one keeps its depth and options.
void ZDirectoryTreeItem::DetachChild(ZDirectoryTreeItem* child) {
  for (int32_t i = 0; i < children.Count(); ++i) {
    if (children[i] != child) continue;
    children.RemoveAt(i);
    if (child->previous) child->previous->next = child->next;
    if (child->next) child->next->previous = child->previous;
    child->previous = child->next = nullptr;
    child->parent = nullptr;
    return;
  }
}

void ZDirectoryTreeItem::LinkChildren() {
  for (int32_t i = 0; i < children.Count(); ++i) {
    children[i]->previous = i > 0 ? children[i - 1] : nullptr;
    children[i]->next = i + 1 < children.Count() ? children[i + 1] : nullptr;
  }
}

void ZDirectoryTreeItem::EnsureChildren() {
  if (loadState & kLoaded) return;
  loadState |= kLoaded;
  LoadChildren();
}

// Calling this twice without clearing would append the entries again, since nothing here removes
// old children.
void ZDirectoryTreeItem::LoadChildren() {
  if (!isDirectory) return;
  const ZString path = GetFullPath();
  try {
    ++g_listings;
    ZFileFind folders(path, true, false);
    ZFileFindEntry entry;
    while (folders.Next(entry)) {
      if (ZFile::IsHiddenEntry(path, entry.name)) continue;
      AppendChild(new ZDirectoryTreeItem(path, UsesSettings(), ShowsFiles(), entry));
      // A fresh entry for each step, so no field of the previous one carries over.
      entry = ZFileFindEntry();
    }
    // Files skip the hidden test that folders pass through, so dot files are listed. The whole
    // computer has no files of its own.
    if (ShowsFiles() && !path.IsEmpty()) {
      ++g_listings;
      ZFileFind files(path, false, true);
      while (files.Next(entry)) {
        AppendChild(new ZDirectoryTreeItem(path, UsesSettings(), ShowsFiles(), entry));
        entry = ZFileFindEntry();
      }
    }
  } catch (const ZException&) {
    // An unreadable folder keeps what was listed; the loaded bit stays set.
    return;
  }
  SortChildren();
}

void ZDirectoryTreeItem::SortChildren() {
  // Stable: entries with equal keys keep the order they were listed in.
  ZMergeSort(children.Items(), children.Count(), [](const ZDirectoryTreeItem* a, const ZDirectoryTreeItem* b) {
    if (a->priority != b->priority) return b->priority < a->priority;
    if (a->isDirectory != b->isDirectory) return !b->isDirectory;
    return CompareFileNamesNatural(b->name, a->name) < 0;
  });
  // Appending linked the siblings in listing order, which the sort has just made stale.
  LinkChildren();
}

bool ZDirectoryTreeItem::IsEmpty() {
  if (loadState & kLoaded) return children.IsEmpty();
  if (loadState & kEmptinessTested) return (loadState & kFoundEmpty) != 0;
  if (!isDirectory) return false;
  const ZString path = GetFullPath();
  // Assumes empty, then takes the bit back on the first visible folder or on a failure. A folder
  // holding just ".cache" keeps it.
  loadState |= kEmptinessTested | kFoundEmpty;
  try {
    ++g_listings;
    ZFileFind folders(path, true, false);
    ZFileFindEntry entry;
    // Offered for opening; opening it then shows nothing.
    if (!folders.IsReadable()) loadState = uint8_t(loadState & ~kFoundEmpty);
    while (folders.Next(entry)) {
      if (ZFile::IsHiddenEntry(path, entry.name)) continue;
      loadState = uint8_t(loadState & ~kFoundEmpty);
      break;
    }
  } catch (const ZException&) {
    loadState = uint8_t(loadState & ~kFoundEmpty);
  }
  return (loadState & kFoundEmpty) != 0;
}

// Searches loaded children only, so call EnsureChildren first.
int32_t ZDirectoryTreeItem::FindChild(const ZString& wanted) const {
  for (int32_t i = 0; i < children.Count(); ++i)
    if (CompareTextNatural(children[i]->name, wanted) == 0) return i;
  return -1;
}

// With detachOnly the items live on, still pointing at this parent, and the caller must own them.
void ZDirectoryTreeItem::ClearChildren(bool detachOnly, bool freeStorage) {
  if (!detachOnly)
    for (ZDirectoryTreeItem* child : children) delete child;
  children.Forget();
  if (freeStorage) children.Free();
}

// Pointers to items below this one become invalid. The emptiness bits go too, or IsEmpty would
// repeat its old answer.
void ZDirectoryTreeItem::Reload() {
  ClearChildren(false, false);
  loadState = uint8_t(loadState & ~(kLoaded | kEmptinessTested | kFoundEmpty));
}

ZContentRef ZDirectoryTreeItem::GetContent(const ZContentRef& rootCaption) const {
  if (!parent) return rootCaption;
  ZContentRef content(displayName, 24);
  ZContent* shown = content.MakePrivate();
  // The drive is the "/" entry directly below a root with an empty path.
  const bool isDrive = !parent->parent && parent->rootPath.IsEmpty() && name == "/";
  const int32_t standard = StandardIconFor(icon, isDrive, isDirectory != 0);
  if (standard >= 0) shown->SetIcon(standard);
  if (font >= 0) shown->FontIndex = font;
  return content;
}
