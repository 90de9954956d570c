// ZAttachmentHolder.h
//
// An owned entry of a tagged table that owns one control in turn: when the entry is
// removed, or dies with its table, the control is deleted. The caption bar hangs one on
// every sub-control it shows, holding that sub-control's caption button.
//
//   item->attachedData.Insert(kTag, ZTaggedDataTable<4>::kOwned, new ZAttachmentHolder(button));
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZTaggedData.h"

class ZControl;

class ZAttachmentHolder : public ZTaggedObject {
public:
  explicit ZAttachmentHolder(ZControl* object = nullptr) : object(object) {}
  // Clears the pointer before deleting, so the object's own teardown finds it empty.
  ~ZAttachmentHolder() override;
  ZAttachmentHolder(const ZAttachmentHolder&) = delete;
  ZAttachmentHolder& operator=(const ZAttachmentHolder&) = delete;

  ZControl* object;
};
