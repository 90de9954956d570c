// The product's set-up work beside the host's calls through VST 2.4: a chunk loaded off the
// GUI thread renders at once as an instance whose queues the GUI thread ran, and runs none
// of another instance's work nor the GUI queue, also with a message box open elsewhere.
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/vst2/ZAudioPluginVSTAdapter.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"
#include "product/testing/ZHeldMessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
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
    std::vector<float> rendered;
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
      in[c].assign(kBlock, 0.0f);
      out[c].assign(kBlock, 0.0f);
    }
    float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    for (int32_t b = 0; b < blocks; ++b) {
      for (int32_t i = 0; i < kBlock; ++i) {
        in[0][size_t(i)] = float(0.5 * std::sin(0.013 * (b * kBlock + i)));
        in[1][size_t(i)] = b == 0 && i == 0 ? 1.0f : 0.0f;
      }
      effect->processReplacing(effect, ins, outs, kBlock);
      for (int c = 0; c < 2; ++c) rendered.insert(rendered.end(), out[c].begin(), out[c].end());
    }
    return rendered;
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

struct CountedWork : ZEventReceiver {
  CountedWork() { event.Subscribe(this, &CountedWork::Run); }
  void Run(const ZPluginRequest&) { ++runs; }
  ZEventT<ZPluginRequest> event;
  int32_t runs = 0;
};

// Ticks of the GUI thread until no queue holds work.
void Pump() {
  for (int32_t i = 0; i < 100 && (ZEventQueue::GUIQueue().Count() > 0 || ZGUIEventPump::HasSetupWork()); ++i)
    ZGUIEventPump::Tick();
}

// A state away from the defaults in every section the patch has: another mode, both delays
// synced at other lengths, the modulation section on, ducking.
std::vector<uint8_t> MovedState() {
  Instance source;
  const std::pair<int32_t, double> moved[] = {{3, 2.0 / 3.0}, {8, 0.7}, {25, 0.2}, {17, 1.0}, {18, 0.6},
                                              {34, 1.0},      {11, 0.6}, {28, 0.7}, {41, 0.5}, {29, 0.3}};
  for (auto [number, value] : moved) source.plugin->GetMultiParameter(number - 1)->Value.SetValueNormalized(value);
  Pump();
  return source.Chunk();
}

// A chunk the host loads on a thread of its own: the next block meets the instance as set
// up, bit for bit as one whose queues the GUI thread ran before it rendered, with a message
// box of a third instance open or not. The load ran none of another instance's set-up work
// and nothing of the GUI queue (an editor's click): both wait for the GUI thread.
TEST(ZVST2ProductState, AChunkLoadedOffTheGUIThreadRendersAtOnceAsAPumpedOne) {
  const std::vector<uint8_t> state = MovedState();
  ASSERT_FALSE(state.empty());
  std::vector<float> reference;
  {
    Instance pumped;
    pumped.Render(2);
    Pump();
    ASSERT_TRUE(pumped.Load(state));
    Pump();
    reference = pumped.Render(24);
  }
  for (bool messageBox : {false, true}) {
    SCOPED_TRACE(messageBox);
    Instance loaded, other;
    loaded.Render(2);
    Pump();
    CountedWork otherWork, click;
    otherWork.event.ExecuteLater(&other.plugin->SetupQueue(), {nullptr, other.plugin, 0});
    click.event.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, loaded.plugin, 0});
    {
      std::optional<ZHeldMessageBox> box;
      if (messageBox) box.emplace();
      bool done = false;
      std::thread([&] { done = loaded.Load(state); }).join();
      EXPECT_TRUE(done);
      EXPECT_EQ(otherWork.runs, 0);
      EXPECT_EQ(click.runs, 0);
      EXPECT_EQ(loaded.Render(24), reference);
    }
    Pump();
    EXPECT_EQ(otherWork.runs, 1);
    EXPECT_EQ(click.runs, 1);
  }
}

} // namespace
