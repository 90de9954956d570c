// The product's host automation through the VST 3 entry, played as a host plays it: each
// value at offset 0 of the process call, and, as some hosts do, written on the controller
// just before that call.
#include "library/platform/vst3/host/ParameterChanges.h"
#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"
#include "product/testing/ZProductStateTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace vst3;

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kBlocks = 12;

// One product instance as a host holds it: initialised, 48 kHz, 512-frame blocks, active
// and processing.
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
  }
  ~Instance() {
    changes->release();
    adapter->setActive(false);
    adapter->terminate();
    adapter->release();
  }
  void Process(float** ins, float** outs) {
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
    EXPECT_EQ(adapter->process(data), kResultOk);
    changes->clear();
  }
  // The host index of the product's multiparameter `number` (1 based, as the patch counts).
  int32_t IndexOf(int32_t number) { return plugin->GetParameterIndexOf(&plugin->GetMultiParameter(number - 1)->Value); }

  CustomPlugin* plugin;
  ZAudioPluginVST3Adapter* adapter;
  ParameterChanges* changes;
};

// The product's output while the host moves the multiparameters `numbers` from the third
// block on, one value per call at offset 0: Dry (1) falls, any other rises. With
// `controller` each value is first written on the controller, just before its call.
std::vector<float> RenderAutomated(bool controller, const std::vector<int32_t>& numbers) {
  Instance instance;
  int32_t block = 0;
  return ZRenderProductInput(kBlocks, kBlock, [&](float** ins, float** outs) {
    for (int32_t number : numbers) {
      if (block < 2) break;
      const ParamID id = ParamID(instance.IndexOf(number));
      const double value = number == 1 ? 1.0 - 0.05 * (block - 1) : 0.05 * block;
      if (controller) {
        EXPECT_EQ(instance.adapter->setParamNormalized(id, value), kResultOk);
      }
      int32 at = 0;
      instance.changes->addParameterData(id, at)->addPoint(0, value, at);
    }
    ++block;
    instance.Process(ins, outs);
  });
}

// The frame (of either channel) where two renders of kBlock-frame blocks first differ; -1
// for equal ones.
int64_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return int64_t(i / (2 * kBlock)) * kBlock + int64_t(i % kBlock);
  return -1;
}

// A value written on the controller before the call that brings it sounds from the call's
// offset, as without the write: not ramped to the end of the block (one block late in whole
// blocks), nor stepped at whatever sub-blocks the blocks run in, which a multiparameter
// switched off that moved (Mod Level of the first delay, its section's Modulation being off)
// once kept short.
TEST(ZVST3ProductAutomation, AValueWrittenOnTheControllerFirstSoundsFromItsOffsetInTheCall) {
  const std::vector<float> reference = RenderAutomated(false, {1});
  ASSERT_NE(FirstDifference(reference, RenderAutomated(false, {})), -1) << "Dry's automation is heard";
  const struct Case {
    const char* what;
    std::vector<int32_t> numbers;
  } cases[] = {
      {"Dry", {1}},
      {"Dry, and Mod Level (Delay 1) switched off", {1, 18}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstDifference(RenderAutomated(true, c.numbers), reference), -1) << c.what;
}

} // namespace
