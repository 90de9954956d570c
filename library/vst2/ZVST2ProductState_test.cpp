// The product's set-up work beside the host's calls through VST 2.4: a chunk loaded off the
// GUI thread renders at once as an instance whose queues the GUI thread ran, and runs none
// of another instance's work nor the GUI queue, also with a message box open elsewhere.
#include "library/vst2/ZAudioPluginVSTAdapter.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"
#include "product/testing/ZProductStateTesting.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace vst2;

namespace {

constexpr int32_t kBlock = 512;

VstIntPtr HostCallback(AEffect*, int32 opcode, int32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// One product instance as a VST 2.4 host holds it, resumed at 48 kHz with 512-frame blocks.
// Made without the product module, so no message thread runs the queues.
struct Instance {
  Instance() {
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    auto* adapter = new ZAudioPluginVSTAdapter(&HostCallback, 0x536f7276);
    adapter->Attach(plugin, ZString("Sorvelin"), nullptr);
    effect = adapter->getAeffect();
    Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effSetBlockSize, 0, kBlock);
    plugin->optionSleepOnSilence.store(false);
    Dispatch(effMainsChanged, 0, 1);
  }
  ~Instance() { Dispatch(effClose); }
  VstIntPtr Dispatch(int32 opcode, int32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  // `blocks` blocks of a sine on the left and an impulse on the right; both outputs.
  std::vector<float> Render(int32_t blocks) {
    return ZRenderProductInput(blocks, kBlock, [&](float** ins, float** outs) { effect->processReplacing(effect, ins, outs, kBlock); });
  }
  std::vector<uint8_t> Chunk() {
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return size > 0 && bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
  }
  bool Load(std::vector<uint8_t> chunk) { return Dispatch(effSetChunk, 0, VstIntPtr(chunk.size()), chunk.data()) == 1; }

  CustomPlugin* plugin;
  AEffect* effect;
};

// A chunk the host loads on a thread of its own: the instance renders at once as one whose
// queues the GUI thread ran.
TEST(ZVST2ProductState, AChunkLoadedOffTheGUIThreadRendersAtOnceAsAPumpedOne) {
  ZExpectLoadRendersAsPumped<Instance>([](Instance& source) { return source.Chunk(); },
                                       [](Instance& instance, const std::vector<uint8_t>& bytes) {
    bool done = false;
    std::thread([&] { done = instance.Load(bytes); }).join();
    EXPECT_TRUE(done);
  });
}

} // namespace
