// ZDirectItemSource.h
//
// The item source of list boxes whose array holds their owner's own row objects (the
// preset list, for one): the owner keeps the array and, unless it hands ownership over,
// the rows outlive the source.
//
//   ZDirectItemSource source(&presetRows, false);
//   list->SetItemSource(&source, false);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZListItemArray.h"

// The item source of lists whose array holds the row objects of their owner.
class ZDirectItemSource : public ZListItemArray {
public:
  ZDirectItemSource(ZListItemPointers* items, bool owned) : ZListItemArray(items, owned) {}
};
