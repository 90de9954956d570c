/*
 * Copies a listed entry into a tree item and, on destruction, deletes the tree's data only when
 * its kind is 2.
 */
#include "library/io/file/ZFileItem.h"

#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileFind.h"

ZFileItem::ZFileItem(const ZFileFindEntry& entry)
    : path(entry.name),
      displayName(entry.isSystemFolder ? ZFile::GetFileName(entry.name) : entry.name),
      isFolder(entry.isFolder),
      isSystemFolder(entry.isSystemFolder),
      isPriority(entry.isPriority),
      isLink(entry.isLink) {}

ZFileItem::~ZFileItem() {
  if (treeKind == 2) delete treeData;
}
