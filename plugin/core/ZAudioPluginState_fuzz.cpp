// Arbitrary bytes loaded as a plug-in's state, the way a host hands a chunk back, into a
// test plug-in with every store option on and a modulation block on "A" (its settings
// in "MOD#A"; checks in ZStateChunkFuzz.h).
#include "plugin/core/testing/ZStateChunkFuzz.h"
#include "plugin/core/testing/ZStateTestPlugin.h"

#include <cstdint>

namespace {

constexpr uint32_t kBits = ZAudioPlugin::kParameterLockList | ZAudioPlugin::kParameterLockStore |
                           ZAudioPlugin::kBypassOption | ZAudioPlugin::kLimiterOption | ZAudioPlugin::kPhaseSyncOption |
                           ZAudioPlugin::kMPEOption | ZAudioPlugin::kSincOption | ZAudioPlugin::kAuditionOption;

ZStateTestPlugin& Make() {
  auto* plugin = new ZStateTestPlugin(kBits, 8);
  plugin->Ready();
  plugin->a.EnableModulation(plugin->GetModulationSourceList());
  return *plugin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZStateTestPlugin& plugin = Make();
  static ZStateTestPlugin& second = Make();
  return FuzzStateChunk(plugin, second, "Statesettings", data, size);
}
