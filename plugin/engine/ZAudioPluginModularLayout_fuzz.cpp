// Random and truncated layouts loaded into an engine with substitute modules (cells
// outside the grid, huge counts, feedback channels out of range, unknown names, deep
// nesting): never a crash, hang or access outside the engine; the layout is loaded or
// cleared with a message, and a block runs over it.
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/testing/ZEngineTestModules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Fixture {
  Fixture() : engine(ZCreationContext{}, ZAudioPluginModular::Configuration{6, true}) {
    engine.SetSampleRate(48000.0);
    engine.SetPreparedBlockSize(64);
    engine.PrepareParameters();
    engine.Setup();
    for (auto* v : {&a, &b, &c, &d, &e, &f}) v->assign(64, 0.25f);
  }
  ZEngineTestModules modules;
  ZAudioPluginModular engine;
  std::vector<float> a, b, c, d, e, f;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fixture = new Fixture;
  ZXMLNode node(ZString("Vexasettings"));
  ZMemoryStream stream;
  stream.Attach(data, int32_t(size > (1u << 20) ? (1u << 20) : size));
  try {
    node.Load(stream);
  } catch (...) {
    return 0;
  }
  ZAudioPluginModular& engine = fixture->engine;
  engine.Store(ZXMLStoreContext{0, &node});
  for (int32_t i = 0; i < engine.GetRecordCount(); ++i) {
    auto* record = static_cast<ZAudioPluginModular::ModuleRecord*>(engine.GetRecord(i));
    if (record->feedbackChannel < -1 || record->feedbackChannel >= 16) std::abort();
  }
  float* ins[4] = {fixture->a.data(), fixture->b.data(), fixture->c.data(), fixture->d.data()};
  float* outs[2] = {fixture->e.data(), fixture->f.data()};
  engine.ProcessBasicPlugin(ins, outs, 64);
  ZXMLNode saved(ZString("Vexasettings"));
  engine.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  return 0;
}
