// ZVST2Entry.cpp
//
// The VST 2.4 entry: one new effect for the product per call.
#include "library/vst2/ZVST2Entry.h"

#include "library/vst2/ZAudioPluginVSTAdapter.h"

vst2::AEffect* ZVST2PluginMain(vst2::audioMasterCallback host) {
  // A host that does not tell its version does not speak 2.x.
  if (!host || host(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  ZAudioPluginVSTAdapter* adapter = ZAudioPluginVSTAdapter::CreateInstance("Sorvelin", "", kSorvelinUniqueId, host);
  return adapter ? adapter->getAeffect() : nullptr;
}

VST2_EXPORT ZAudioPluginVSTAdapter* ZVST2DispatchCreateInstance(const char* name, const char* second, int32_t uniqueId,
                                                                vst2::audioMasterCallback host) {
  return ZAudioPluginVSTAdapter::CreateInstance(name, second, uniqueId, host);
}
