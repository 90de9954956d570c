/*
 * Builds the multiband delay through its catalogue constructor and directly, then compares what it
 * holds and renders with plain ZDelay objects. Renderer drives either kind of plug-in through
 * ProcessHostBlock and keeps its block count between calls, so two fresh renderers feed the same
 * input to two plug-ins. The rendering tests prepare the parameters, set the sample rate and call
 * Setup before the first block. One compares samples exactly, the other counts allocations.
 */
#include "modules/delay/ZMultiBandDelay.h"

#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/delay/ZDelay.h"
#include "plugin/core/ZPlaybackInfo.h"
#include "plugin/engine/ZModuleConstructors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

ZString Text(const char* s) { return ZString(s); }

TEST(ZMultiBandDelay, IdentityAndBandCores) {
  // An empty factory is put under the id first, so that the lookup below depends on RegisterModule
  // and not on an earlier registration.
  ZModuleConstructors::Scoped none(Text("DelayMB"), ZModuleFactory());
  ZMultiBandDelay::RegisterModule();
  ZModuleFactory factory = ZModuleConstructors::Find(Text("DelayMB"));
  ASSERT_TRUE(factory);
  std::unique_ptr<ZAudioPlugin> module(factory(ZCreationContext()));
  auto* mb = dynamic_cast<ZMultiBandDelay*>(module.get());
  ASSERT_NE(mb, nullptr);
  mb->PrepareParameters();
  EXPECT_EQ(mb->GetNameField(0), Text("ZDelayMB"));
  EXPECT_EQ(mb->GetCategory(), Text("Delay"));
  EXPECT_EQ(mb->GetNameField(1), Text("ZMultiBandDelay"));
  EXPECT_EQ(mb->GetNameField(2), Text("ZMultiBandDelay"));
  EXPECT_TRUE(mb->HasOption(ZAudioPluginMB::kSeparateDry));
  ASSERT_EQ(mb->GetBandPluginCount(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    auto* core = dynamic_cast<ZDelay*>(mb->GetBandPlugin(i));
    ASSERT_NE(core, nullptr) << i;
    // The core was constructed with the id "ZDelayMB", yet its name field reads "ZDelay"; the id
    // shows in Dry starting at 0.
    EXPECT_EQ(core->GetNameField(0), Text("ZDelay"));
    EXPECT_TRUE(core->Taps[0].Panel.IsOn());
    EXPECT_FALSE(core->Taps[1].Panel.IsOn());
    EXPECT_EQ(core->Dry.Value().Get(), 0.0);
    EXPECT_TRUE(core->GetPluginFlags() & ZAudioPlugin::kHostedModuleFlag);
    EXPECT_TRUE(core->HasState(ZAudioPlugin::kModule));
    EXPECT_EQ(core->GetParent(), mb);
  }
}

// The multiband delay leaves out the parallelization option; band cores added with the
// child option carry it (and list Dry early, version tag 61), and the multiband object
// takes the option of its first core.
TEST(ZMultiBandDelay, OptionsAndTheChildOptionOfBandCores) {
  ZMultiBandDelay mb;
  EXPECT_FALSE(mb.GetCapabilities() & ZAudioPlugin::kParallelizationOption);
  // Appended behind the constructor's six, so the count is 6 + 2 = 8 and cores 6 and 7 carry the
  // option.
  mb.AddBandCores(2, true);
  ASSERT_EQ(mb.GetBandPluginCount(), 8);
  EXPECT_FALSE(mb.GetCapabilities() & ZAudioPlugin::kChildOption) << "the first core has none";
  mb.PrepareParameters();
  for (int32_t i = 0; i < 8; ++i) {
    auto* core = dynamic_cast<ZDelay*>(mb.GetBandPlugin(i));
    ASSERT_NE(core, nullptr);
    const bool child = i >= 6;
    EXPECT_EQ((core->GetCapabilities() & ZAudioPlugin::kChildOption) != 0, child) << i;
    EXPECT_EQ(core->Dry.GetOrderNumber(), child ? 61 : 110000) << i;
  }
}

// Stereo blocks through a plug-in's own frame, as a host would run it: a tone for the
// first half, then silence with the echoes.
struct Renderer {
  explicit Renderer(int32_t frames) : n(frames), buffers(4, std::vector<float>(size_t(frames))) {}
  void Block(ZAudioPlugin& plugin) {
    for (int32_t i = 0; i < n; ++i) {
      // Time runs on across blocks, so the sine has no jump at a block edge: block 2, frame 5
      // gives t = 2 * 64 + 5 = 133.
      const double t = double(blocks * n + i);
      const double on = blocks < 20 ? 1.0 : 0.0;
      buffers[0][size_t(i)] = float(0.5 * std::sin(0.01 * t) * on);
      buffers[1][size_t(i)] = float(0.3 * std::sin(0.017 * t + 1.0) * on);
    }
    float* in[2] = {buffers[0].data(), buffers[1].data()};
    float* out[2] = {buffers[2].data(), buffers[3].data()};
    plugin.ProcessHostBlock(in, out, n, transport);
    ++blocks;
  }
  std::vector<float> Run(ZAudioPlugin& plugin, int32_t count) {
    std::vector<float> result;
    for (int32_t b = 0; b < count; ++b) {
      Block(plugin);
      // The channels alternate by block, 64 left then 64 right samples, so 40 blocks give 5120
      // values.
      result.insert(result.end(), buffers[2].begin(), buffers[2].end());
      result.insert(result.end(), buffers[3].begin(), buffers[3].end());
    }
    return result;
  }
  int32_t n;
  int32_t blocks = 0;
  std::vector<std::vector<float>> buffers;
  ZPlaybackInfo transport;
};

// One band, wet 1, dry 0 and 0 dB: the band core alone, bit for bit.
TEST(ZMultiBandDelay, OneBandIsTheLoneDelay) {
  ZMultiBandDelay mb;
  // Both frames without their start-up fade.
  mb.optionSmartBypass = false;
  mb.PrepareParameters();
  mb.SetBandCount(1);
  mb.dryWet2.Value().Set(0.0);
  mb.dryWet2.SyncProcessing();
  mb.SetSampleRate(48000.0);
  mb.Setup();
  ZDelay lone(Text("ZDelayMB"));
  lone.optionSmartBypass = false;
  lone.PrepareParameters();
  lone.SetSampleRate(48000.0);
  lone.Setup();
  ASSERT_EQ(lone.Dry.Value().Get(), 0.0);
  // Echoes 10 ms apart, within the rendered time.
  for (ZDelay* d : {&lone, static_cast<ZDelay*>(mb.GetBandPlugin(0))}) {
    // 0.01 s is 480 samples at 48 kHz. The tone ends after 20 * 64 = 1280 samples and the render
    // after 2560, which leaves room for echoes over silence.
    d->Taps[0].Delay.Value().Set(0.01);
    d->Taps[0].Delay.SyncProcessing();
    d->Taps[0].Delay.NotifyChanged();
  }
  const std::vector<float> a = Renderer(64).Run(mb, 40);
  const std::vector<float> b = Renderer(64).Run(lone, 40);
  ASSERT_EQ(a.size(), b.size());
  double energy = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i], b[i]) << i;
    // Two silent renders would also match, so the sum shows that there was a signal to compare.
    energy += double(a[i]) * a[i];
  }
  EXPECT_GT(energy, 1.0) << "the echo is heard";
}

TEST(ZMultiBandDelay, BlocksAllocateNothing) {
  ZMultiBandDelay mb;
  mb.PrepareParameters();
  mb.SetSampleRate(48000.0);
  mb.Setup();
  Renderer renderer(64);
  // Block is called directly because Run's result vector would allocate. The four blocks ahead of
  // the counter keep first-use work out of the count.
  for (int32_t b = 0; b < 4; ++b) renderer.Block(mb);
  ZAllocationCounter counter;
  for (int32_t b = 0; b < 8; ++b) renderer.Block(mb);
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
