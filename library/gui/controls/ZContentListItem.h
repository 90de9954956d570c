// ZContentListItem.h
//
// One row of a list control that lists "item" elements (and of the preset lists): a
// content shown on one line, left and vertically centred, with a check state, enabled,
// selected and check-box flags, two attachments (kind 2: owned, released with the row)
// and a text. The preset list's rows (ZPresetListRow) are these rows.
//
//   ZContentListItem item;
//   item.GetState();                  // 0x24: enabled, with a check box
//
// GUI thread.
#pragma once

#include "library/core/string/ZString.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>

class ZContentListItem {
public:
  ZContentListItem();
  ZContentListItem(const ZContentListItem&) = delete;
  ZContentListItem& operator=(const ZContentListItem&) = delete;
  virtual ~ZContentListItem();

  // Check state in bits 0-1, then 0x04 enabled, 0x08 selected, 0x10 the fourth flag,
  // 0x20 has check box.
  uint8_t GetState() const;

  struct Attachment {
    int32_t kind = 0; // 2: owned, deleted with the item
    void* object = nullptr;
    void (*destroy)(void* object) = nullptr;
  };

  int8_t checkState = 0;
  bool enabled = true;
  bool selected = false;
  bool fourthFlag = false;
  bool hasCheckBox = true;
  ZContentRef content;
  Attachment attachments[2];
  ZString text;
};
