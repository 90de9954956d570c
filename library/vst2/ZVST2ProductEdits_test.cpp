// The product behind the VST 2.4 entry, its blocks running on an audio thread between the
// test's calls on a driven clock: a host's setParameter from a second host thread takes
// neither of the root's processing and parameter locks (a block meeting one passes the
// plug-in dry); the value reads back at once, and the next blocks apply it.
#include "library/platform/ZRealTimeWatch.h"
#include "library/platform/testing/ZDrivenAudioThread.h"
#include "library/vst2/ZAudioPluginVSTAdapter.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace vst2;

namespace {

constexpr int32_t kBlock = 128;

VstIntPtr HostCallback(AEffect*, int32 opcode, int32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// The product under its VST 2.4 entry, on for stereo blocks at 48 kHz, and an audio thread
// that runs its blocks when the test asks.
class ZVST2ProductEdits : public ::testing::Test {
protected:
  void SetUp() override {
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    auto* adapter = new ZAudioPluginVSTAdapter(&HostCallback, 0x536f7276);
    adapter->Attach(plugin, ZString("Sorvelin"), nullptr);
    effect = adapter->getAeffect();
    Activate();
    plugin->optionSleepOnSilence.store(false);
    for (auto& channel : in_) std::fill(std::begin(channel), std::end(channel), 0.1f);
    audio = std::make_unique<ZDrivenAudioThread>(clock, [this] { Block(); });
  }
  void TearDown() override {
    audio.reset();
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  }
  // The host's set-up: rate and block size, then on.
  void Activate() {
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  }
  ZMultiParameter& Multi(const char* name, const char* group) {
    for (int32_t i = 0; i < plugin->GetMultiParameterObjectCount(); ++i) {
      ZMultiParameter& m = *plugin->GetMultiParameter(i);
      if (m.Name == ZString(name) && m.Group == ZString(group)) return m;
    }
    ADD_FAILURE() << "no multiparameter " << name << " (" << group << ")";
    return *plugin->GetMultiParameter(0);
  }
  static void ExpectNoUnmarkedLocking(const ZRealTimeWatch& watch) {
    if (!ZRealTimeGuard::kEnabled) return;
    EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kOffThread), 0) << watch.Describe(10);
    EXPECT_EQ(watch.DryBlocks(ZRealTimeGuard::Scope::kNone), 0) << watch.Describe(10);
  }

  ZFakeClock clock{100000};
  CustomPlugin* plugin = nullptr;
  AEffect* effect = nullptr;
  std::unique_ptr<ZDrivenAudioThread> audio;

private:
  void Block() {
    float* ins[2] = {in_[0], in_[1]};
    float* outs[2] = {out_[0], out_[1]};
    effect->processReplacing(effect, ins, outs, kBlock);
  }

  float in_[2][kBlock] = {}, out_[2][kBlock] = {};
};

TEST_F(ZVST2ProductEdits, ASetParameterFromAHostThreadTakesNoLockOfTheRunningBlocks) {
  ZMultiParameter& feedback = Multi("Feedback", "Delay 1");
  const int32_t index = plugin->GetParameterIndexOf(&feedback.Value);
  ASSERT_GE(index, 0);
  audio->Run(4);
  ZRealTimeWatch watch;
  for (int k = 0; k < 50; ++k) {
    effect->setParameter(effect, index, float(k % 2 ? 0.25 : 0.75));
    if (k % 5 == 4) audio->Run(1);
  }
  effect->setParameter(effect, index, 0.6f);
  EXPECT_NEAR(effect->getParameter(effect, index), 0.6, 1e-6);
  audio->Run(4);
  ExpectNoUnmarkedLocking(watch);
  EXPECT_NEAR(feedback.Value.GetNormalized(), 0.6, 1e-6);
}

} // namespace
