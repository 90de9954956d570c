/*
 * Checks the options a ZPluginDefinition gives its plug-in and the path of audio from display taps
 * to analyzers and spectrum displays. The three parts meet by slot number: tap 3 feeds analyzer 3
 * and display 3, provided displaysActive is set and the definition's lock can be taken. Most tap
 * tests write a tap by hand and call Finish, which ends a block without a host. The last test
 * sends in-place blocks through a host, where slots 0 and 1 show the input and the output.
 */
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/analysis/ZAnalyzerDisplay.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/analysis/ZSpectrumDisplay.h"
#include "plugin/core/testing/ZRecordingHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

class DefinitionPlugin : public ZAudioPlugin {
public:
  DefinitionPlugin() : ZAudioPlugin(ZString("Echo")) {
    SetPluginDefinition(&definition);
    PrepareParameters();
  }
  // definition is a member and dies before the base class part, so the plug-in has to let go of it
  // here, after its parameters are destroyed.
  ~DefinitionPlugin() override {
    DestroyParameters();
    SetPluginDefinition(nullptr);
  }
  // A fixed latency other than zero, for the test that counts the host's latency calls.
  int32_t GetLatency() override { return 100; }
  // One block's end, as the sub-block driver runs it.
  void Finish(int32_t length) { ProcessAudio_Finish(length); }
  // Stores the attribute as text on the definition. The plug-in takes it up when
  // ReadDefinitionOptions runs.
  void SetRoot(const char* key, const char* value) {
    definition.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(value)));
  }

  ZPluginDefinition definition;
};

class RecordingDisplay : public ZSpectrumDisplay {
public:
  void Feed(const float* samples, int32_t frames) override {
    ++feeds;
    // -1 marks a null pointer and cannot be mistaken for the samples used here, 0.5 and 0.25.
    first = samples ? samples[0] : -1.0f;
    count = frames;
  }
  void Refresh() override { ++refreshes; }
  int feeds = 0;
  int refreshes = 0;
  float first = 0.0f;
  int32_t count = 0;
};

TEST(ZAudioPluginDefinitionOptions, MaxOversamplingLimitsTheIndexAndResizableTheEditor) {
  // The index is the exponent of the factor: 8 gives 3, as 1 << 3 is 8. A maximum between two
  // powers goes down, so 12 also gives 3, and -5 ends at index 0, no oversampling.
  const struct {
    const char* maximum;
    int32_t index;
  } cases[] = {{"8", 3}, {"16", 4}, {"2", 1}, {"1", 0}, {"12", 3}, {"-5", 0}};
  for (const auto& c : cases) {
    DefinitionPlugin plugin;
    plugin.SetRoot("maxoversampling", c.maximum);
    plugin.ReadDefinitionOptions();
    EXPECT_EQ(plugin.definition.oversampling.GetMin(), 0) << c.maximum;
    EXPECT_EQ(plugin.definition.oversampling.GetMax(), c.index) << c.maximum;
    // No resizable attribute was set, and ReadDefinitionOptions reads a missing one as 1.
    EXPECT_TRUE(plugin.IsEditorResizable());
  }
  DefinitionPlugin fixed;
  fixed.SetRoot("resizable", "0");
  fixed.ReadDefinitionOptions();
  EXPECT_FALSE(fixed.IsEditorResizable());
}

TEST(ZAudioPluginDefinitionOptions, TheDefinitionsOversamplingUpdatesLatencyOnlyWhenAsked) {
  DefinitionPlugin plugin;
  ZRecordingHost host;
  host.LinkPlugin(&plugin);
  plugin.SetSampleRate(48000.0);
  plugin.ReadDefinitionOptions();
  plugin.definition.oversampling.Set(2);
  host.Forget();
  plugin.ApplyDefinitionOversampling(false);
  EXPECT_EQ(plugin.OversamplingNormal().Value().Get(), 3);  // 4x
  EXPECT_EQ(host.Count("latency"), 0);
  // The factor is already 4 from the call before, so the latency call comes from the argument and
  // not from a change of factor.
  plugin.ApplyDefinitionOversampling(true);
  EXPECT_EQ(host.Count("latency"), 1);
  EXPECT_EQ(plugin.GetOversamplingFactor(), 4);
  // host was declared after plugin and is destroyed first, so the plug-in must drop its pointer
  // now.
  plugin.SetHostInterface(nullptr);
}

class ZAudioPluginDisplayTapsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The channels hold different values so that a test can tell which one reached the display:
    // 0.5 means channel 0.
    samples[0].assign(64, 0.5f);
    samples[1].assign(64, 0.25f);
    auto* analyzer = new ZSpectrumAnalyzer;
    analyzer->Flags = uint8_t(analyzer->Flags | ZSpectrumAnalyzer::kSourceInput | ZSpectrumAnalyzer::kSourceSideChain);
    analyzer->Source = 0;
    analyzer->Setup(48000.0, true);
    analyzer->DisplayCount = 1;
    plugin.definition.analyzers[3] = analyzer;
    // The definition owns analyzer and display from here on; display is a plain pointer and must
    // not be used after ClearDisplays.
    plugin.definition.spectrumDisplays[3] = display = new RecordingDisplay;
    plugin.definition.displaysActive.store(true);
  }
  ZDisplayTap& Tap(int32_t slot) { return plugin.GetSharedContext().displayTaps[slot]; }
  // channels ends with this function while the tap is read later in Finish, so the tap has to hold
  // the sample pointers and not this list. The samples themselves live in the fixture.
  void WriteTap() {
    float* channels[2] = {samples[0].data(), samples[1].data()};
    Tap(3).Set(channels, 2, 64);
  }
  // Any fill above zero shows that samples got as far as the analyzer's first stage.
  int32_t AnalyzerFill() { return plugin.definition.analyzers[3]->Traces[0].Stages[0].Fill; }

  DefinitionPlugin plugin;
  RecordingDisplay* display = nullptr;
  std::vector<float> samples[2];
};

TEST_F(ZAudioPluginDisplayTapsTest, ABlocksTapFeedsBothDisplaysOfItsSlotAndIsEmptied) {
  WriteTap();
  plugin.Finish(64);
  EXPECT_EQ(display->feeds, 1);
  EXPECT_EQ(display->first, 0.5f);
  EXPECT_EQ(display->count, 64);
  EXPECT_GT(AnalyzerFill(), 0);
  EXPECT_EQ(Tap(3).frames, 0);
  EXPECT_EQ(Tap(3).channels, 0);
  // An empty tap feeds nothing; an inactive definition neither, and its taps still empty.
  plugin.Finish(64);
  EXPECT_EQ(display->feeds, 1);
  // FeedDisplayTaps clears the taps outside its condition, so a block written while nothing is
  // shown does not wait for the next editor.
  plugin.definition.displaysActive.store(false);
  WriteTap();
  plugin.Finish(64);
  EXPECT_EQ(display->feeds, 1);
  EXPECT_EQ(Tap(3).frames, 0);
}

TEST_F(ZAudioPluginDisplayTapsTest, TheUpdateTickRefreshesEverySlotsAnalyzerAndDisplay) {
  ZAnalyzerGraphDisplay view;
  plugin.definition.analyzers[3]->AttachDisplay(&view);
  // No editor shows them: the tick leaves the slots alone.
  plugin.ProcessUpdate();
  EXPECT_EQ(display->refreshes, 0);
  EXPECT_EQ(view.Refreshes, 0);
  // Called directly, this refreshes the slots without the open editor that ProcessUpdate asks for.
  plugin.UpdateDisplaySlots();
  EXPECT_EQ(display->refreshes, 1);
  EXPECT_EQ(view.Refreshes, 1);
  // Without a definition there is nothing to update.
  plugin.SetPluginDefinition(nullptr);
  plugin.UpdateDisplaySlots();
  EXPECT_EQ(display->refreshes, 1);
  plugin.SetPluginDefinition(&plugin.definition);
  // view is a local and dies before the fixture's analyzer, which must not keep a pointer to it.
  plugin.definition.analyzers[3]->DetachDisplay(&view);
}

TEST_F(ZAudioPluginDisplayTapsTest, ABusyDefinitionLockSkipsTheFeedButEmptiesTheTaps) {
  // held keeps the block from starting before the other thread has the lock; release keeps it
  // locked until Finish returns. A Finish that waited for the lock would hang the test, since
  // release is set after it.
  std::atomic<bool> held{false}, release{false};
  std::thread editor([&] {
    ZScopedLock hold(plugin.definition.lock);
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  WriteTap();
  plugin.Finish(64);
  release = true;
  editor.join();
  // The block is dropped, not kept for later: neither display nor analyzer saw it.
  EXPECT_EQ(display->feeds, 0);
  EXPECT_EQ(AnalyzerFill(), 0);
  EXPECT_EQ(Tap(3).frames, 0);
}

TEST_F(ZAudioPluginDisplayTapsTest, FeedingAllocatesNothing) {
  WriteTap();
  plugin.Finish(64);  // warm-up
  ZAllocationCounter counter;
  for (int block = 0; block < 16; ++block) {
    WriteTap();
    plugin.Finish(64);
  }
  EXPECT_EQ(counter.Count(), 0);
  // Sixteen empty slots cost nothing either.
  plugin.definition.ClearDisplays();
  // ClearDisplays also turns displaysActive off. Without setting it again, the loop over the empty
  // slots would not be reached.
  plugin.definition.displaysActive.store(true);
  counter.Reset();
  for (int block = 0; block < 16; ++block) plugin.Finish(64);
  EXPECT_EQ(counter.Count(), 0);
}

// A plug-in that silences its output, processed in place by a host: source 1 still shows
// what came in, source 2 what went out, at the end of every block.
class SilencingPlugin : public ZAudioPlugin {
public:
  SilencingPlugin() : ZAudioPlugin(ZString("Quiet")) { SetPluginDefinition(&definition); }
  ~SilencingPlugin() override { SetPluginDefinition(nullptr); }
  // With in-place buffers this fill also wipes out the input, so whatever slot 0 shows must have
  // been saved before.
  void ProcessBasicPlugin(float**, float** outputs, int32_t count) override {
    for (int32_t c = 0; c < GetChannelCount(); ++c)
      if (outputs[c]) std::fill(outputs[c], outputs[c] + count, 0.0f);
  }
  ZPluginDefinition definition;
};

class LastSampleDisplay : public ZSpectrumDisplay {
public:
  void Feed(const float* samples, int32_t frames) override {
    ++feeds;
    // The last sample tells the state at the block's end, when a fade running through the block
    // has gone furthest.
    last = frames > 0 ? samples[frames - 1] : -1.0f;
  }
  int feeds = 0;
  float last = -1.0f;
};

TEST(ZAudioPluginHostTaps, SourceOneShowsTheInputAndTwoTheOutputOfAnInPlaceBlock) {
  ZRecordingHost host;
  auto* plugin = new SilencingPlugin;
  host.AttachPlugin(plugin, ZString("Quiet"));
  host.SetBlockSize(64);
  host.SetSampleRate(48000.0);
  host.SetChannelCounts(2, 2);
  host.ApplyChannelCounts(false);
  // This plug-in puts out silence by design, so sleeping on silence is turned off to keep its
  // blocks processed.
  plugin->optionSleepOnSilence.store(false);
  auto* input = new LastSampleDisplay;
  auto* output = new LastSampleDisplay;
  plugin->definition.spectrumDisplays[0] = input;
  plugin->definition.spectrumDisplays[1] = output;
  std::vector<float> left(64), right(64);
  float* channels[2] = {left.data(), right.data()};
  // Refills both buffers on each run, because the same memory serves as input and output and the
  // previous block left zeros in it.
  auto block = [&] {
    std::fill(left.begin(), left.end(), 0.5f);
    std::fill(right.begin(), right.end(), 0.5f);
    host.ProcessAudio(channels, channels, 64);
  };
  // No editor shows them: nothing is fed.
  block();
  EXPECT_EQ(input->feeds + output->feeds, 0);
  plugin->definition.displaysActive.store(true);
  // Past the start's fade from the dry signal (50 ms).
  for (int i = 0; i < 60; ++i) block();
  // Sixty blocks of 64 frames are 3840 frames, or 80 ms at 48000 Hz, so the 50 ms fade is over.
  // One feed per block gives 60.
  EXPECT_EQ(input->feeds, 60);
  EXPECT_EQ(output->feeds, 60);
  EXPECT_EQ(input->last, 0.5f);
  EXPECT_EQ(output->last, 0.0f);
  EXPECT_EQ(left[63], 0.0f);
  // Bypassed, both show the passing signal.
  plugin->SetBypass(true);
  for (int i = 0; i < 60; ++i) block();
  EXPECT_EQ(input->last, 0.5f);
  EXPECT_EQ(output->last, 0.5f);
}

} // namespace
