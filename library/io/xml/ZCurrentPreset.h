// ZCurrentPreset.h
//
// The current-preset record of an object with presets of its own: the preset's display
// name and its id, whose last part after the last "~" is the name ("Bass~Deep" names
// "Deep"). It travels with the owner's settings: saving writes only "CurrentPresetID"
// (nothing for an empty id); loading reads the id (empty when missing) and takes
// "CurrentPresetName" when the element has it, else derives the name from the id.
//
//   ZCurrentPreset current;
//   current.Id = ZString("Bass~Deep");
//   current.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &element});
//
// Allocates when texts change; the thread that runs the owner's Store.
#pragma once

#include "library/core/string/ZString.h"

struct ZXMLStoreContext;

class ZCurrentPreset {
public:
  void Store(const ZXMLStoreContext& context) { Store(context, Id, Name); }
  // The same on two texts that live elsewhere (a preset component's fields).
  static void Store(const ZXMLStoreContext& context, ZString& id, ZString& name);
  // The text after the last "~" of `id`, or the whole id when it has none.
  static ZString NameOfId(const ZString& id);

  ZString Name;
  ZString Id;
};
