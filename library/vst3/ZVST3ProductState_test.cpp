// The product's set-up work beside the host's calls through VST 3: a state load renders at
// once as an instance whose queues the GUI thread ran, and runs none of another instance's
// work nor the GUI queue; a message box open elsewhere holds none of the set-up work back.
#include "library/gui/window/ZWindows.h"
#include "library/platform/vst3/host/EventList.h"
#include "library/platform/vst3/host/MemoryStream.h"
#include "library/platform/vst3/host/ParameterChanges.h"
#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"
#include "product/testing/ZProductStateTesting.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vst3;

namespace {

constexpr int32_t kBlock = 512;

// One product instance as a host holds it: initialised, 48 kHz, 512-frame blocks, active
// and processing. Made without the product module, so no message thread runs the queues.
struct Instance {
  Instance() {
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    adapter = new ZAudioPluginVST3Adapter(plugin, ZString("Sorvelin"), nullptr);
    EXPECT_EQ(adapter->initialize(nullptr), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
    EXPECT_EQ(adapter->setupProcessing(setup), kResultOk);
    plugin->optionSleepOnSilence.store(false);
    adapter->setActive(true);
    adapter->setProcessing(true);
    changes = new ParameterChanges;
    events = new EventList;
  }
  ~Instance() {
    changes->release();
    events->release();
    adapter->setActive(false);
    adapter->terminate();
    adapter->release();
  }

  // `blocks` blocks of a sine on the left and an impulse on the right; both outputs.
  std::vector<float> Render(int32_t blocks) {
    return ZRenderProductInput(blocks, kBlock, [&](float** ins, float** outs) {
      AudioBusBuffers inBus{2, 0, {ins}}, outBus{2, 0, {outs}};
      ProcessData data{};
      data.processMode = kRealtime;
      data.symbolicSampleSize = kSample32;
      data.numSamples = kBlock;
      data.numInputs = 1;
      data.numOutputs = 1;
      data.inputs = &inBus;
      data.outputs = &outBus;
      data.inputParameterChanges = changes;
      data.inputEvents = events;
      EXPECT_EQ(adapter->process(data), kResultOk);
      changes->clear();
    });
  }
  std::vector<uint8_t> State() {
    auto* stream = new MemoryStream;
    EXPECT_EQ(adapter->getState(stream), kResultOk);
    std::vector<uint8_t> bytes = stream->bytes();
    stream->release();
    return bytes;
  }
  void Load(const std::vector<uint8_t>& bytes) {
    auto* stream = new MemoryStream(bytes.data(), bytes.size());
    EXPECT_EQ(adapter->setState(stream), kResultOk);
    stream->release();
  }
  // The host index of the product's multiparameter `number` (1 based, as the patch counts).
  int32_t IndexOf(int32_t number) { return plugin->GetParameterIndexOf(&plugin->GetMultiParameter(number - 1)->Value); }
  ZAudioPluginModular::ModuleRecord& Record(const char* name) {
    return static_cast<ZAudioPluginModular::ModuleRecord&>(plugin->FindModule(ZString(name)));
  }

  CustomPlugin* plugin;
  ZAudioPluginVST3Adapter* adapter;
  ParameterChanges* changes;
  EventList* events;
};

// A state load: the instance renders at once as one whose queues the GUI thread ran.
TEST(ZVST3ProductState, AStateLoadRendersAtOnceAsAPumpedOneAndLeavesOtherWorkWaiting) {
  ZExpectLoadRendersAsPumped<Instance>([](Instance& source) { return source.State(); },
                                       [](Instance& instance, const std::vector<uint8_t>& bytes) { instance.Load(bytes); });
}

// A host automating one instance's Mode while another instance's message box is open: the
// switch reaches that instance's graph with the next tick of the GUI thread, whose set-up
// queues run while the box holds the GUI queue back.
TEST(ZVST3ProductState, WithAMessageBoxOpenAnAutomatedModeReachesTheGraphInOneTick) {
  ZWindows* gui = ZWindows::AcquireForModule(nullptr);
  {
    Instance automated;
    automated.Render(2);
    ZPumpAllQueues();
    ASSERT_FALSE(automated.Record("LR-L&R").active);
    ASSERT_TRUE(automated.Record("Crossover 1").active);
    ZHeldMessageBox box;
    int32 point = 0;
    automated.changes->addParameterData(ParamID(automated.IndexOf(3)), point)->addPoint(256, 0.0, point);
    automated.Render(1);
    // The block set the switches; the graph follows off the audio thread.
    EXPECT_TRUE(automated.Record("LR-L&R").IsActive());
    EXPECT_FALSE(automated.Record("LR-L&R").active);
    gui->OnTimer();
    EXPECT_TRUE(automated.Record("LR-L&R").active);
    EXPECT_FALSE(automated.Record("Crossover 1").active);
    box.Close();
    ZPumpAllQueues();
  }
  ZWindows::ReleaseForModule();
}

} // namespace
