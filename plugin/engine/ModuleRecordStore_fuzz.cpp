// Random and truncated "Plugin" elements loaded into a module record: never a crash and
// never an index outside the engine, whatever the element holds (wrong value types, huge
// counts, feedback channels and input rows out of range, bank children missing or
// doubled).
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/testing/ZEngineTestModules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The modules member is declared before the engine, so it is constructed first and already exists
// when the constructor body creates the four records.
struct Fixture {
  Fixture() : engine(ZCreationContext{}, true, false) {
    for (const char* id : {"Mixer", "Crossover", "Ratio", "Delay"})
      records.push_back(new ZAudioPluginModular::ModuleRecord(engine, *engine.FindModuleInfo(ZString(id)),
                                                              engine.MakeUniqueName(ZString(id))));
  }
  ZEngineTestModules modules;
  ZAudioPluginModular engine;
  std::vector<ZAudioPluginModular::ModuleRecord*> records;
};

// Aborts instead of returning a result, so the fuzzer records the input as a crash. Row entries
// are tested past the used counts too, and only against the upper bound, so negative ones pass.
void Check(ZAudioPluginModular::ModuleRecord& r, int32_t channels) {
  if (r.feedbackChannel < -1 || r.feedbackChannel >= 16) std::abort();
  // 0 stands for any channel; AcceptsNote compares 1 to 16 with the event's channel plus one.
  if (r.midiChannel < 0 || r.midiChannel > 16) std::abort();
  if (r.bankCount < 1 || r.bankCount > 64 || r.GetBankNodeCount() != r.bankCount) std::abort();
  if (r.inputCount < 0 || r.inputCount > r.inputRows.Count()) std::abort();
  if (r.outputCount < 0 || r.outputCount > r.outputRows.Count()) std::abort();
  for (int32_t v : r.inputRows)
    if (v >= channels) std::abort();
  for (int32_t v : r.outputRows)
    if (v >= channels) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once and kept, so a record still carries what earlier inputs loaded into it.
  static Fixture* fixture = new Fixture;
  if (size < 1) return 0;
  ZXMLNode node(ZString("Plugin"));
  ZMemoryStream stream;
  // The cap of 1 << 20 bytes keeps the cast to int32_t in range.
  stream.Attach(data + 1, int32_t(size - 1 > 1 << 20 ? 1 << 20 : size - 1));
  try {
    node.Load(stream);
  } catch (...) {
    // A parse that throws is an expected outcome; an exception from the Store calls below is not
    // caught.
    return 0;
  }
  // The first byte picks both record and row: with six channels, 9 gives record 1 (Crossover) and
  // row 3.
  ZAudioPluginModular::ModuleRecord& record = *fixture->records[data[0] % fixture->records.size()];
  const int32_t channels = fixture->engine.GetModularChannelCount();
  record.Store(ZXMLStoreContext{0, &node});
  Check(record, channels);
  record.UpdateRouting(data[0] % channels);
  Check(record, channels);
  ZXMLNode saved(ZString("Plugin"));
  record.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  return 0;
}
