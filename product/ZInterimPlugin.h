// ZInterimPlugin.h
//
// INTERIM: the product plug-in that CreatePluginInstance makes until the definition-driven
// product class exists. A stereo pass-through with an output gain and a polarity switch,
// so that the host adapters, the bundle and the hosts that load it have a real instance
// to drive. It goes when the product class replaces it.
//
//   ZInterimPlugin plugin;                    // one input and one output bus, 1..2 channels
#pragma once

#include "plugin/core/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterSwitch.h"

class ZInterimPlugin : public ZAudioPlugin {
public:
  ZInterimPlugin();
  ~ZInterimPlugin() override;

  void SetupParameters() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  ZParameterGain output;
  ZParameterSwitch invert;
};
