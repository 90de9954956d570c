#include "library/gui/controls/ZFileListItem.h"

#include "library/core/string/ZTextCompare.h"

ZFileListItem::ZFileListItem(const ZString& itemName, const ZString& itemPath, int32_t index)
    : name(itemName), path(itemPath), iconIndex(index) {}

ZContentRef ZFileListItem::GetContent(ZControl*, uint8_t) {
  return ZContentRef(name, ZContentRef::kSingleLine | ZContentRef::kVCenter);
}

int32_t ZFileListItem::Compare(ZListItem* other) {
  if (!other) return 1;
  // Every digit run counts as a number, wherever it stands (file names such as "take2").
  const int32_t c = CompareFileNamesNatural(name, other->GetText());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}
