// ZGroupPresetStore.h
//
// What a parameter panel needs of the preset manager of the parameters it heads: the
// panel owns the manager and keeps the record of its current preset with the panel's
// settings, in the panel's "PresetManager" child.
//
//   panel.SetGroupPresets(new GroupPresets(...));     // the panel owns it
//   panel.Store({ZXMLStoreContext::kSave, &node}, false);
//
// Stores run on the host's or the GUI thread under the plug-in's lock.
#pragma once

#include "library/io/xml/ZPresetObject.h"

struct ZXMLStoreContext;

class ZGroupPresetStore : public ZPresetObject {
public:
  // Saves the record of the current preset into the context's node (nothing without a
  // current preset), or loads it from the node.
  virtual void StoreCurrentPreset(const ZXMLStoreContext& context) = 0;
  // Loads new settings for the group mixed from its presets (the manager's randomizer);
  // nothing here.
  virtual void RandomizeSettings() {}
};
