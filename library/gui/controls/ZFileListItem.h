// ZFileListItem.h
//
// A row of the file browser's list: the entry's name (shown and ordered by), its path,
// its icon. Rows order themselves naturally: "track2" before "track10", case and accents
// ignored.
//
//   auto* row = new ZFileListItem(ZString("track10.wav"), ZString("/samples/track10.wav"), 3);
//   int32_t order = row->Compare(other);         // -1, 0 or 1
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZListItem.h"
#include "library/gui/graphics/ZBitmap.h"

class ZFileListItem : public ZListItem {
public:
  ZFileListItem(const ZString& name, const ZString& path, int32_t iconIndex);

  ZString GetText() override { return name; }
  ZContentRef GetContent(ZControl* list, uint8_t state) override;
  // The natural order of the names over the whole texts: -1, 0 or 1 (another kind of
  // row by its text).
  using ZListItem::Compare;
  int32_t Compare(ZListItem* other) override;

  ZString name;
  ZString path;
  ZBitmap icon;
  int32_t iconIndex;
};
