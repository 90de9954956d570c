/*
 * Sets the identity, channel, input and control counts of the engine on construction, then adjusts
 * the control counts and input names in the two setup overrides before the base class does its own
 * setup.
 */
#include "plugin/engine/ZVexaPlugin.h"

ZVexaPlugin::ZVexaPlugin(const ZCreationContext& context, bool moduleSwitch, int32_t channels)
    : ZAudioPluginModular(context, moduleSwitch, false) {
  SetIdentity(ZString("Vexa"), ZString());
  SetModularChannelCount(channels);
  SetMultiparameterCount(32);
  SetModulatorCount(4);
  SetInputCount(2);
  SetEngineOption(kMeteringOption, true);
}

// The delegated constructor has already run in full, so the counts set here replace its 32
// multiparameters and 4 modulators.
ZVexaPlugin::ZVexaPlugin(const ZCreationContext& context) : ZVexaPlugin(context, true, 6) {
  SetIdentity(ZString("Vexa"), ZString());
  SetNameField(kNameFields - 1, ZString("Vexa1"));
  SetControllerCount(128);
  // The top-level count: a plug-in that is not hosted takes it.
  SetMultiparameterCount(128);
  SetModulatorCount(16);
  SetCapability(kMultiparametersToHost, true);
}

ZVexaPlugin::~ZVexaPlugin() = default;

void ZVexaPlugin::SetupParameters() {
  // The host's counts must be in place before the base setup below runs; without a parent the
  // constructor's counts stand.
  if (ZAudioPlugin* host = GetParent()) {
    SetModulatorCount(host->GetModulatorCount());
    SetMultiparameterCount(host->GetMultiparameterCount());
  }
  ZAudioPluginModular::SetupParameters();
}

void ZVexaPlugin::SetupStructures() {
  inputNames_.Clear();
  inputNames_.Add(ZString("Input"));
  if (GetInputCount() >= 2) inputNames_.Add(sideChainName_);
  ZAudioPluginModular::SetupStructures();
}
