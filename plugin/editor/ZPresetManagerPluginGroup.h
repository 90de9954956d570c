// ZPresetManagerPluginGroup.h
//
// A parameter panel's own preset manager: the presets of one panel's run of parameters,
// with the preset bar, lists, clipboard and randomizer of a preset manager, listed and
// stored under a preset type of their own. The panel owns it (a second one made for the
// same panel deletes the first) and keeps its current preset with the panel's settings.
//
//   new ZPresetManagerPluginGroup(&ampPanel, ZString("ZRotaryAmp"), nullptr);   // the panel owns it
//   static_cast<ZPresetManagerPluginGroup*>(ampPanel.GetGroupPresets())->CreatePresetBar(...);
//
// Made while the module sets up its parameters, after the panel exists; GUI thread
// afterwards. Allocates.
#pragma once

#include "library/presets/ZPresetManager.h"
#include "plugin/editor/ZPresetManagerPluginGroupBase.h"

class ZPresetManagerPluginGroup : public ZPresetManager, public ZPresetManagerPluginGroupBase {
public:
  ZPresetManagerPluginGroup(ZParameterPanel* panel, const ZString& presetType, void* target);
  ~ZPresetManagerPluginGroup() override;

  // The current preset's record ("CurrentPresetID"; the name is its last part).
  void StoreCurrentPreset(const ZXMLStoreContext& context) override;
};
