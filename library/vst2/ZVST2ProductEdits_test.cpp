// The product behind the VST 2.4 entry, its blocks running on an audio thread between the
// test's calls on a driven clock: a host's setParameter from a second host thread takes
// neither of the root's processing and parameter locks (a block meeting one passes the
// plug-in dry); the value reads back at once, and the next blocks apply it.
#include "library/platform/ZRealTimeWatch.h"
#include "library/platform/testing/ZDrivenAudioThread.h"
#include "library/vst2/ZAudioPluginVSTAdapter.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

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
  std::vector<uint8_t> SaveState() {
    void* data = nullptr;
    const auto size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return size > 0 && bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
  }
  void LoadState(std::vector<uint8_t> bytes) {
    EXPECT_EQ(effect->dispatcher(effect, effSetChunk, 0, VstIntPtr(bytes.size()), bytes.data(), 0.0f), 1);
  }
  // A control's step, as a knob or a switch makes it.
  static void Step(ZParameterBase& parameter, double normalized) {
    parameter.SetNormalizedQuiet(normalized);
    parameter.Changed(true, false, true);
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

// An editor's step and then the host's write of the same parameter between two blocks:
// the host's is the newer, and the sound follows it.
TEST_F(ZVST2ProductEdits, TheLatestOfAnEditAndAHostWriteBeforeOneBlockWins) {
  ZMultiParameter& feedback = Multi("Feedback", "Delay 1");
  const int32_t index = plugin->GetParameterIndexOf(&feedback.Value);
  audio->Run(4);
  Step(feedback.Value, 0.5);
  effect->setParameter(effect, index, 0.9f);
  audio->Run(3);
  EXPECT_NEAR(feedback.Value.GetNormalized(), 0.9, 1e-6);
  EXPECT_NEAR(effect->getParameter(effect, index), 0.9, 1e-6);
}

// A setParameter while another thread holds the table lock: it reads back as written,
// before and after the next block, a state saved before the blocks apply it holds it, a
// set-up before the next block keeps it, and the next blocks apply it.
TEST_F(ZVST2ProductEdits, ASetParameterMeetingABusyTableReadsBackIsSavedAndOutlivesASetUp) {
  ZMultiParameter& feedback = Multi("Feedback", "Delay 1");
  const int32_t index = plugin->GetParameterIndexOf(&feedback.Value);
  audio->Run(4);
  ZRealTimeWatch watch;
  {
    ZLockHolder busy(plugin->TableLock());
    effect->setParameter(effect, index, 0.7f);
    EXPECT_NEAR(effect->getParameter(effect, index), 0.7, 1e-6);
    audio->Run(1);
    EXPECT_NEAR(effect->getParameter(effect, index), 0.7, 1e-6) << "after a block that found the table busy";
  }
  const std::vector<uint8_t> saved = SaveState();
  EXPECT_NEAR(feedback.Value.GetAutomationValue(), 0.7, 1e-6) << "the save left the value unset";
  audio->Run(3);
  EXPECT_NEAR(feedback.Value.GetNormalized(), 0.7, 1e-6);

  {
    ZLockHolder busy(plugin->TableLock());
    effect->setParameter(effect, index, 0.3f);
  }
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  Activate();
  audio->Run(3);
  EXPECT_NEAR(effect->getParameter(effect, index), 0.3, 1e-6);
  EXPECT_NEAR(feedback.Value.GetAutomationValue(), 0.3, 1e-6) << "the set-up lost the write";
  EXPECT_NEAR(feedback.Value.GetNormalized(), 0.3, 1e-6);
  ExpectNoUnmarkedLocking(watch);

  clock.Advance(2000);
  LoadState(saved);
  EXPECT_NEAR(feedback.Value.GetAutomationValue(), 0.7, 1e-6) << "the saved state lacks the write";
}

} // namespace
