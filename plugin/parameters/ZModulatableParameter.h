// ZModulatableParameter.h
//
// A parameter that modulators can drive: it may own a modulation block (sources, depth,
// drift), stored beside the parameter in the child element "MOD" + its "#" store name,
// and carries the per-block fields that module block code fills before rendering the
// parameter's values for one block.
//
//   delayTime.EnableModulation(&plugin.ModulationSources());
//   delayTime.GetModulation()->SetSlotCount(1);
//
// Block fields are written and read on the audio thread inside the owner's processing;
// modulation set-up and storage run on the host's or the GUI thread.
#pragma once

#include "plugin/parameters/ZParameter.h"

class ZAudioPluginBase;
class ZModulationBlockParameters;
class ZModulationSourceList;

class ZModulatableParameter : public ZParameter {
public:
  ~ZModulatableParameter() override;

  ZParameterModulation* GetModulation() const override { return modulation_; }
  double GetLimit() const override { return limit_; }
  void SetLimit(double limit) { limit_ = limit; }

  // The gain ramp of one block for gain kinds: start and per-sample increment, true when
  // the gain moves; here 0, 0 and false. Audio thread; no allocation.
  virtual bool GetGainRamp(int32_t length, double& start, double& increment, double scale);

  // Creates the modulation block and its parameters once (registered in this parameter's
  // owner group, so register the parameter first) and marks the parameter modulatable;
  // later calls do nothing. Allocates.
  void EnableModulation(ZModulationSourceList* sources);
  // The block's parameters, or null without a block.
  ZModulationBlockParameters* GetModulationParameters() const { return blockParameters_; }
  // Enters the parameter into the plug-in's table under `groupText`, followed by its
  // block's parameters when it has a block. Allocates.
  void AddToPlugin(ZAudioPluginBase& plugin, const ZString& groupText);
  // Stores or loads the modulation block in the child "MOD" + GetStoreName(true, full);
  // the child is removed again when it is left empty. Nothing without a block.
  void StoreModulation(const ZXMLStoreContext& context, bool full);

  // A parameter with a modulation block is modulated per sample unless it is marked
  // block-rate only (its modulation is then taken once per block).
  bool IsBlockRateOnly() const { return blockRateOnly_; }
  void SetBlockRateOnly(bool on) { blockRateOnly_ = on; }
  bool IsModulatedPerSample() const { return modulation_ != nullptr && !blockRateOnly_; }

  // Block fields: the processing number at the start and the end of the current block,
  // whether it moved (by 1e-10 or more) and whether the modulation block contributes.
  bool IsChanging() const { return changing_; }
  bool IsModulated() const { return modulated_; }
  double GetBlockStart() const { return blockStart_; }
  double GetBlockEnd() const { return blockEnd_; }
  void SetBlockValues(double start, double end, bool changing, bool modulated) {
    blockStart_ = start;
    blockEnd_ = end;
    changing_ = changing;
    modulated_ = modulated;
  }

protected:
  ZModulatableParameter() = default;
  // The block EnableModulation installs; kinds with a block of their own override it.
  virtual ZParameterModulation* CreateModulation(ZModulationSourceList* sources);

private:
  bool changing_ = false;
  bool modulated_ = false;
  bool blockRateOnly_ = false;
  double blockStart_ = 0.0;
  double blockEnd_ = 0.0;
  double limit_ = 1.7e308;
  ZParameterModulation* modulation_ = nullptr;
  ZModulationBlockParameters* blockParameters_ = nullptr;
};
