// ZFileItem.h
//
// The copy of a listed entry that the file browser's folder tree keeps: the entry's name
// as path, the name it shows (a user folder shows its own folder name rather than its
// full path), the entry's flags, and three words that belong to the tree.
//
//   ZFileItem item(entry);          // entry filled by ZFileFind::Next
//   Show(item.displayName);
//
// Not synchronised. Construction allocates.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZFileFindEntry;

// Something the tree hangs on an item; deleted with the item when the tree's kind is 2.
class ZFileItemData {
public:
  virtual ~ZFileItemData() = default;
};

class ZFileItem {
public:
  explicit ZFileItem(const ZFileFindEntry& entry);
  ~ZFileItem();
  ZFileItem(const ZFileItem&) = delete;
  ZFileItem& operator=(const ZFileItem&) = delete;

  ZString path;
  ZString displayName;
  uint8_t isFolder;
  uint8_t isSystemFolder;
  uint8_t isPriority;
  uint8_t isLink;
  // The tree's words, all 0 at first.
  int32_t treeKind = 0;
  ZFileItemData* treeData = nullptr;
  int32_t treeValue = 0;
};
