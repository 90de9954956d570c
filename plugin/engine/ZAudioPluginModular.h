// ZAudioPluginModular.h
//
// The modular engine: a plug-in that hosts effect modules from its catalogue in a grid
// of one row per modular channel and 16 positions, and runs them as one effect. The
// catalogue constructor fills the 28 catalogue entries and the alias tables; the engine
// variants (ZVexaPlugin and the configuration forms) build on it.
//
//   ZAudioPluginModular engine(context, true, false);
//   engine.GetCatalogueCount();                  // 28
//   engine.FindModuleInfo("VolPan")->longName;   // "Volume & Panorama"
//
// Construction allocates and runs before the plug-in reaches a host; it takes no lock.
#pragma once

#include "plugin/engine/ZAudioPluginModuleHost.h"

#include <cstdint>

class ZAudioPluginModular : public ZAudioPluginModuleHost {
public:
  static constexpr int32_t kPositionCount = 16;
  static constexpr int32_t kMaxChannels = 64;

  // The catalogue constructor: the basic construction, the nine module-id aliases and
  // the two band-module aliases, then the 28 catalogue entries in their fixed order. The
  // nested-form switch picks what the three nested-engine entries create; the first
  // switch does not change the catalogue.
  ZAudioPluginModular(const ZCreationContext& context, bool firstSwitch, bool nestedForm);
  ~ZAudioPluginModular() override;

  // The number of modular channels (6, 16 or 32; at most 64, channel sets being 64-bit
  // masks).
  int32_t GetModularChannelCount() const { return modularChannels_; }
  void SetModularChannelCount(int32_t channels);
  bool IsNestedForm() const { return nestedForm_; }

private:
  void RegisterCatalogue();

  int32_t modularChannels_ = 6;
  bool nestedForm_ = false;
};
