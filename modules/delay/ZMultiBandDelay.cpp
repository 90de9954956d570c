#include "modules/delay/ZMultiBandDelay.h"

#include "modules/delay/ZDelay.h"
#include "plugin/engine/ZModuleConstructors.h"

#include <memory>

ZMultiBandDelay::ZMultiBandDelay() : ZAudioPluginMB(ZString("ZDelayMB")) {
  SetIdentity(ZString("ZDelayMB"), ZString("Delay"));
  AddBandCores(kBandCores, false);
  SetModulatorCount(4);
  SetConfiguredMultiparameterCount(64);
  SetCapability(kParallelizationOption, false);
  // The separate dry level ("DryWet2", shown as "Dry") and the delay's own option.
  SetOptions(uint16_t(GetOptions() | kSeparateDry | kOption12));
  SetNameField(1, ZString("ZMultiBandDelay"));
  SetNameField(2, ZString("ZMultiBandDelay"));
}

ZMultiBandDelay::~ZMultiBandDelay() { DestroyParameters(); }

void ZMultiBandDelay::AddBandCores(int32_t count, bool childOption) {
  for (int32_t i = 0; i < count; ++i) {
    // Created under the multiband id: a band core's Dry starts at 0.
    auto core = std::make_unique<ZDelay>(ZString("ZDelayMB"));
    core->SetPluginFlag(kHostedModuleFlag, true);
    if (childOption) core->SetCapability(kChildOption, true);
    AddBandPlugin(std::move(core));
  }
  // The multiband object carries its first core's child option.
  if (GetBandPluginCount() > 0) SetCapability(kChildOption, (GetBandPlugin(0)->GetCapabilities() & kChildOption) != 0);
}

void ZMultiBandDelay::RegisterModule() {
  ZModuleConstructors::Register(ZString("DelayMB"), &CreateDelayMBModule);
}

ZAudioPlugin* CreateDelayMBModule(const ZCreationContext&) {
  auto* delay = new ZMultiBandDelay();
  delay->SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, true);
  return delay;
}
