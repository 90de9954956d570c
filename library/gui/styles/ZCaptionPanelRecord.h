// ZCaptionPanelRecord.h
//
// What the style attaches to a window (or captioned panel) that has a caption bar, under
// the tag "CCDE" of its tagged table: the caption panel control and the rectangle in the
// panel's own coordinates where the caption text goes.
//
//   auto* record = ZCaptionPanelRecord::Find(window);
//   if (record) Use(record->panel, record->textArea);
//
// GUI thread; the window's table owns the record.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZTaggedData.h"
#include "library/gui/graphics/ZRect.h"

class ZCaptionPanelRecord : public ZTaggedObject {
public:
  static constexpr int32_t kTag = 0x43434445;  // "CCDE"

  static ZCaptionPanelRecord* Find(const ZControl* control) {
    return control ? static_cast<ZCaptionPanelRecord*>(control->attachedData.Find(kTag)) : nullptr;
  }

  ZControl* panel = nullptr;
  ZRect textArea;
};
