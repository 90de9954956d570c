// Arbitrary bytes loaded as the product's state, the way a host hands its chunk back: the
// bytes become a tree (any form) and go through the locked store into a product instance.
// A chunk that does not load must leave the saved state exactly as it was; one that
// loads must save a state that loads into a second instance and saves the same again.
#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/ZReportSink.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"

#include <cstdint>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Silent : ZReportSink {
  void Report(std::u16string_view) override {}
};

ZAudioPlugin& Make() {
  ZAudioPlugin* plugin = CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()});
  plugin->PrepareParameters();
  return *plugin;
}

std::vector<uint8_t> Chunk(ZAudioPlugin& plugin) {
  ZXMLNode state(ZString("Sorvelinsettings"));
  Check(plugin.StoreLock(ZXMLStoreContext{ZXMLStoreContext::kSave, &state}));
  ZMemoryStream out;
  state.WriteZBX(out, false);
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}

bool Load(ZAudioPlugin& plugin, const uint8_t* data, size_t size) {
  ZMemoryStream in;
  in.Attach(data, int32_t(size));
  ZXMLNode state;
  try {
    state.Load(in);
  } catch (const ZException&) {
    return false;
  }
  return plugin.StoreLock(ZXMLStoreContext{0, &state});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Silent silent;
  static ZReportSink* installed = ZReportSink::Install(&silent);
  (void)installed;
  static ZAudioPlugin& plugin = Make();
  static ZAudioPlugin& second = Make();

  const std::vector<uint8_t> before = Chunk(plugin);
  const bool loaded = Load(plugin, data, size);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  const std::vector<uint8_t> after = Chunk(plugin);
  if (!loaded) {
    Check(after == before);
    return 0;
  }
  Check(Load(second, after.data(), after.size()));
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  Check(Chunk(second) == after);
  return 0;
}
