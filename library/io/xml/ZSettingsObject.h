// ZSettingsObject.h
//
// The preset slots of the framework's small settings objects (the envelope generator's
// settings, tuner settings, surround settings): a preset of such an object is its Store
// run on the preset element.
//
//   class TunerSettings : public ZSettingsObject {
//     void Store(const ZXMLStoreContext& c) override { c.Store("Reference", reference, 440.0); }
//   };
//   settings.SavePreset(element, 0, nullptr, true, ZString());   // Store in save direction
//
// Runs on the thread that drives the presets; SavePreset may ask for a name (GUI thread).
#pragma once

#include "library/io/xml/ZPresetObject.h"

struct ZXMLStoreContext;

class ZSettingsObject : public ZPresetObject {
public:
  // Saves or loads the object's settings in the context's node.
  virtual void Store(const ZXMLStoreContext& context) = 0;

  // The base save (name and information, unless silent); when it succeeds, Store in save
  // direction. The base's result.
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) override;
  // Store in load direction; true.
  bool LoadPreset(ZXMLNode& preset, ZControl* parent) override;
};
