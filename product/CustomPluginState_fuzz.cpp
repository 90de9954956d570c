// Arbitrary bytes loaded as the product's state, the way a host hands its chunk back,
// into a product instance through the locked store (checks in ZStateChunkFuzz.h).
#include "plugin/core/testing/ZStateChunkFuzz.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"

#include <cstdint>

namespace {

ZAudioPlugin& Make() {
  ZAudioPlugin* plugin = CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()});
  plugin->PrepareParameters();
  return *plugin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZAudioPlugin& plugin = Make();
  static ZAudioPlugin& second = Make();
  return FuzzStateChunk(plugin, second, "Sorvelinsettings", data, size);
}
