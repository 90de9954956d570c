// The product behind the VST 2.4 entry, its blocks running on an audio thread: a host's
// setParameter from a second host thread takes neither of the root's processing and
// parameter locks (a block meeting one passes the plug-in dry); the value reads back at
// once, and the next blocks apply it.
#include "library/platform/ZRealTimeWatch.h"
#include "library/vst2/ZAudioPluginVSTAdapter.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace vst2;

namespace {

constexpr int32_t kBlock = 128;

VstIntPtr HostCallback(AEffect*, int32 opcode, int32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(ZVST2ProductEdits, ASetParameterFromAHostThreadTakesNoLockOfTheRunningBlocks) {
  if (!ZRealTimeGuard::kEnabled) GTEST_SKIP() << "the real-time guard is off in this build";
  auto* plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
  auto* adapter = new ZAudioPluginVSTAdapter(&HostCallback, 0x536f7276);
  adapter->Attach(plugin, ZString("Sorvelin"), nullptr);
  AEffect* effect = adapter->getAeffect();
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  plugin->optionSleepOnSilence.store(false);
  ZMultiParameter* feedback = nullptr;
  for (int32_t i = 0; i < plugin->GetMultiParameterObjectCount(); ++i)
    if (plugin->GetMultiParameter(i)->Name == ZString("Feedback") && plugin->GetMultiParameter(i)->Group == ZString("Delay 1"))
      feedback = plugin->GetMultiParameter(i);
  ASSERT_NE(feedback, nullptr);
  const int32_t index = plugin->GetParameterIndexOf(&feedback->Value);
  ASSERT_GE(index, 0);

  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0};
  std::thread audio([&] {
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
      in[c].assign(kBlock, 0.1f);
      out[c].assign(kBlock, 0.0f);
    }
    float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    while (!stop.load()) {
      effect->processReplacing(effect, ins, outs, kBlock);
      blocks.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  auto afterBlocks = [&](int64_t n) {
    const int64_t until = blocks.load() + n;
    while (blocks.load() < until) std::this_thread::yield();
  };
  afterBlocks(4);
  ZRealTimeWatch watch;
  float readBack = -1.0f;
  std::thread host([&] {
    for (int k = 0; k < 50; ++k) {
      effect->setParameter(effect, index, float(k % 2 ? 0.25 : 0.75));
      std::this_thread::yield();
    }
    effect->setParameter(effect, index, 0.6f);
    readBack = effect->getParameter(effect, index);
  });
  host.join();
  afterBlocks(4);
  stop.store(true);
  audio.join();
  EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kOffThread), 0) << watch.Describe(10);
  EXPECT_EQ(watch.DryBlocks(ZRealTimeGuard::Scope::kNone), 0) << watch.Describe(10);
  EXPECT_NEAR(readBack, 0.6, 1e-6);
  EXPECT_NEAR(feedback->Value.GetNormalized(), 0.6, 1e-6);
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

} // namespace
