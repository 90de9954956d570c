#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/testing/ZFrameworkRunningScope.h"
#include "library/io/module/ZModule.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what the plugin tells its host. Only direct automation is counted, which is how the
// rebuild test recognises re-sent values.
struct FakeHost : ZAudioPluginInterface {
  std::vector<int32_t> reported;
  int resent = 0;
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void SetParameterAutomatedDirect(int32_t, double) override { ++resent; }
  void EndEdit(int32_t) override {}
  void UpdateParameterNames() override {}
  void ReportLatency(int32_t samples) override {
    // The base still handles the report, so its own state stays in step with the recorded list.
    ZAudioPluginInterface::ReportLatency(samples);
    reported.push_back(samples);
  }
};

// Stands in for the filtering oversampler: fixed latency and tail.
class FixedOversampler : public ZPassThroughOversampler {
public:
  // Added after the plugin's own latency has been divided by the oversampling factor, and not
  // divided itself.
  int32_t GetLatency() const override { return 10; }
  // Added the same way to the divided tail; with the selector at index 0 it does not count, so a
  // tail of 40 stays 40.
  int32_t GetTailLength() const override { return 20; }
};

class TestPlugin : public ZAudioPlugin {
public:
  explicit TestPlugin(const char* id = "Test") : ZAudioPlugin(ZString(id)) {}
  int32_t GetLatency() override { return latency; }
  int32_t GetTailLength() override { return tail; }
  void ParametersChanged() override { ++parametersChanged; }
  bool CanUpdateLatency() override { return canUpdateLatency; }

  // While false, UpdateLatencyDeferred returns false and the host hears nothing.
  bool canUpdateLatency = true;
  int32_t latency = 0;
  // A tail of -1 goes through the total unchanged, whatever the oversampling.
  int32_t tail = -1;
  int parametersChanged = 0;

protected:
  // Replaces the oversampler so that latency and tail totals come out as exact small integers.
  std::unique_ptr<ZPluginOversampler> MakeOversampler() override { return std::make_unique<FixedOversampler>(); }
};

// Prepared with `maxPerBus`, then set up at `rate`.
void Prepare(TestPlugin& plugin, int32_t maxPerBus = 8) {
  // The limit goes in before the preparation, which may widen it: with the ambisonics switch on, 8
  // becomes 64. No rate is set here, and Setup is left to the caller.
  plugin.SetMaxChannelsPerBus(maxPerBus);
  plugin.PrepareParameters();
}

// Runs the queued work on the calling thread, so a test decides when deferred changes happen.
void RunGUIEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }

TEST(ZAudioPlugin, ANewPluginIsAsleepAndSetupWaitsForASampleRate) {
  TestPlugin plugin;
  Prepare(plugin);
  EXPECT_TRUE(plugin.IsInitialized());
  // With a sample rate of 0 Setup leaves everything as constructed: no limiter states, no
  // ParametersChanged call, and a tempo still at -1.
  plugin.Setup();
  EXPECT_TRUE(plugin.IsAsleep());
  EXPECT_EQ(plugin.GetSampleRate(), 0.0);
  EXPECT_EQ(plugin.GetOversampledRate(), 0.0);
  EXPECT_EQ(plugin.LimiterStates().Count(), 0);
  EXPECT_EQ(plugin.parametersChanged, 0);
  EXPECT_EQ(plugin.Transport().tempo, -1.0);

  plugin.SetSampleRate(48000.0);
  plugin.Setup();
  EXPECT_TRUE(plugin.IsAsleep());
  EXPECT_EQ(plugin.GetSleepCountdown(), ZAudioPlugin::kAsleepMark);
  EXPECT_EQ(plugin.GetModulationRate(), 48000.0);
  // 960 samples are 20 ms at 48000 Hz.
  EXPECT_EQ(plugin.GetControllerDelaySamples(), 960);
  // Setup gives the transport a usable 120 in 4/4, while the time received from the host keeps its
  // -1 mark.
  EXPECT_EQ(plugin.Transport().tempo, 120.0);
  EXPECT_EQ(plugin.Transport().numerator, 4);
  EXPECT_EQ(plugin.HostTime().tempo, -1.0);
  EXPECT_TRUE(plugin.IsNotYetProcessed());
  // A lower bound, since the test does not depend on how often set-up makes the call.
  EXPECT_GE(plugin.parametersChanged, 1);
  EXPECT_FALSE(plugin.HaveParametersChanged());
  // A factor per sample: applied 480 times, which is 10 ms at this rate, it comes to exp(-1).
  EXPECT_DOUBLE_EQ(plugin.GetLimiterRelease(), std::exp(-100.0 / 48000.0));
  RunGUIEvents();
}

TEST(ZAudioPlugin, OptionParametersAreInTheTableButNeitherStoredNorShownToHosts) {
  TestPlugin plugin;
  Prepare(plugin);
  const char* names[] = {"Oversampling (normal)", "Oversampling (offline)", "HQ oversampling", "Bypass"};
  for (const char* name : names) {
    const int32_t index = plugin.LookupParameterName(ZString(name));
    // ASSERT rather than EXPECT, because a negative index must not reach ParameterAt below.
    ASSERT_GE(index, 0) << name;
    const ZParameterBase* parameter = plugin.ParameterTable().ParameterAt(index);
    EXPECT_FALSE(parameter->HasFlag(ZParameterBase::kHostExposed)) << name;
    EXPECT_FALSE(parameter->HasFlag(ZParameterBase::kStored)) << name;
  }
  // TestPlugin adds no parameters of its own and the four options are hidden, so only the
  // multiparameters remain for the host.
  EXPECT_EQ(plugin.GetHostParameterCount(), plugin.GetMultiParameterObjectCount()) << "the multiparameters' values alone";
  EXPECT_EQ(plugin.OversamplingNormal().GetItemCount(), 15);
  EXPECT_EQ(Utf8Of(plugin.OversamplingNormal().Value().GetOption(14)), "1024x");
}

TEST(ZAudioPlugin, TheSubBlockLimitShrinksWithTheChannelCount) {
  struct Case {
    int32_t channels, baseLimit, expected;
  };
  // From a base of 1024 the limit halves at 8, 16 and 32 channels: 512, 256, 128. A base of 64
  // stays 64 at 40 channels instead of being divided down to 8, and a base of 0 gives 1, so a
  // block never has length zero.
  const Case cases[] = {{6, 1024, 1024}, {7, 1024, 1024}, {8, 1024, 512}, {15, 1024, 512}, {16, 1024, 256},
                        {31, 1024, 256}, {32, 1024, 128}, {40, 1024, 128}, {40, 64, 64},    {2, 0, 1}};
  for (const Case& c : cases) {
    TestPlugin plugin;
    plugin.SetChannelCount(c.channels);
    plugin.SetBaseBlockLimit(c.baseLimit);
    // Called directly, without preparation or Setup, to show that the channel count and the base
    // limit are enough for the result.
    plugin.UpdateMaxBlockSize();
    EXPECT_EQ(plugin.GetMaxBlockSize(), c.expected) << c.channels << " channels";
  }
  // Through set-up: the surround mode handles 8 channels.
  TestPlugin surround;
  Prepare(surround);
  surround.SetHostChannelsPerBus(8);
  surround.SetChannelMode(ZAudioPlugin::kModeSurround);
  surround.SetSampleRate(44100.0);
  surround.Setup();
  EXPECT_EQ(surround.GetChannelCount(), 8);
  EXPECT_EQ(surround.GetMaxBlockSize(), 512);
  RunGUIEvents();
}

TEST(ZAudioPlugin, ChannelModesFollowTheHostLayout) {
  struct Case {
    int32_t maxPerBus, hostPerBus, mode, order, custom;
    int32_t effectiveMode, channels, processed, stride;
  };
  // The stride follows the host's channels per bus, at least 2 and at most the maximum: 1 gives 2,
  // 100 gives 8. In mode 12 the rows fit (order + 2) squared channels, so order 0 gives 4 and
  // order 2 gives 16, while order 7 takes the custom count instead.
  const Case cases[] = {
      {2, 2, 11, 0, 10, 0, 2, 2, 2},     // multichannel modes need wider buses
      {2, 2, 12, 0, 10, 0, 2, 2, 2},
      {8, 1, 0, 0, 10, 0, 2, 1, 2},      // one host channel: one processed, stride 2
      {8, 1, 3, 0, 10, 3, 1, 1, 2},
      {8, 6, 0, 0, 10, 0, 2, 2, 6},
      {8, 8, 11, 0, 10, 11, 8, 8, 8},
      {8, 6, 11, 0, 10, 11, 6, 6, 6},    // limited to the enabled (existing) channels
      {64, 16, 12, 0, 10, 12, 4, 4, 16},
      {64, 16, 12, 2, 10, 12, 16, 16, 16},
      {64, 16, 12, 7, 12, 12, 12, 12, 16},
      {64, 8, 12, 7, 12, 12, 8, 8, 8},   // custom count limited by the host's channels
      {64, 16, 12, 7, -5, 12, 1, 1, 16}, // a damaged custom count still gives a channel
      {8, 100, 0, 0, 10, 0, 2, 2, 8},    // host channels limited to the maximum
      {8, 2, 40, 0, 10, 0, 2, 2, 2},     // unknown mode
  };
  for (const Case& c : cases) {
    // A new plugin for each row, so that no mode or channel count carries over from the row
    // before.
    TestPlugin plugin;
    Prepare(plugin, c.maxPerBus);
    plugin.SetHostChannelsPerBus(c.hostPerBus);
    plugin.SetChannelMode(c.mode);
    plugin.Surround().ambisonicOrder = c.order;
    plugin.Surround().customChannels = c.custom;
    plugin.SetSampleRate(48000.0);
    // Effective mode, counts and stride are derived here, so the mode, the order and the custom
    // count must all be in place first.
    plugin.Setup();
    const std::string label = std::to_string(c.maxPerBus) + "/" + std::to_string(c.hostPerBus) + " mode " +
                              std::to_string(c.mode) + " order " + std::to_string(c.order);
    EXPECT_EQ(plugin.GetEffectiveChannelMode(), c.effectiveMode) << label;
    EXPECT_EQ(plugin.GetChannelCount(), c.channels) << label;
    EXPECT_EQ(plugin.GetProcessedChannels(), c.processed) << label;
    EXPECT_EQ(plugin.GetChannelStride(), c.stride) << label;
    // The shared flag follows the effective mode, not the requested one, and is set for mode 3
    // alone.
    EXPECT_EQ(plugin.GetSharedContext().midSide.load(), c.effectiveMode == 3) << label;
  }
  RunGUIEvents();
}

TEST(ZAudioPlugin, DisabledSurroundChannelsAreNotProcessedButKeptInTime) {
  TestPlugin plugin;
  Prepare(plugin);
  // A latency above zero is needed here: without one no delay lines are made.
  plugin.latency = 64;
  plugin.SetHostChannelsPerBus(8);
  plugin.SetChannelMode(ZAudioPlugin::kModeSurround);
  // Three of eight channels go off, some of them between enabled ones. That leaves 5 channels
  // handled, while the processed count stays at 8.
  for (int i : {1, 4, 6}) plugin.Surround().enables[i] = 0;
  plugin.SetSampleRate(48000.0);
  plugin.Setup();
  EXPECT_EQ(plugin.GetEnabledChannelCount(), 5);
  EXPECT_EQ(plugin.GetChannelCount(), 5);
  EXPECT_EQ(plugin.GetProcessedChannels(), 8);
  // The disabled channels wait for the processed ones: one line per processed channel.
  EXPECT_EQ(plugin.UnprocessedLines().size(), 8u);

  // With every enable off, Setup turns channel 0 on in its working copy, so the channel count is 1
  // and not 0.
  for (uint8_t& on : plugin.Surround().enables) on = 0;
  plugin.Setup();
  EXPECT_EQ(plugin.GetChannelCount(), 1);
  EXPECT_EQ(plugin.WorkingEnables()[0], 1);
  EXPECT_EQ(plugin.Surround().enables[0], 0);  // the setting itself is kept
  RunGUIEvents();
}

TEST(ZAudioPlugin, SetupSizesTheLatencyLinesAndTheLimiter) {
  struct Case {
    int32_t hostPerBus, mode, latency;
    bool audition;
    size_t passThrough, unprocessed, difference, dry;
    int32_t limiterChannels;
  };
  // Zero latency needs no lines at all, even with audition on. Otherwise there is one dry line per
  // processed channel, and the difference lines come with the audition option. Pass-through covers
  // host channels beyond the processed ones: 6 - 2 = 4.
  const Case cases[] = {
      {2, 0, 0, true, 0, 0, 0, 0, 2},
      {2, 0, 100, false, 0, 0, 0, 2, 2},
      {6, 0, 100, false, 4, 0, 0, 2, 2},   // the surround channels of a 5.1 bus pass by
      {2, 1, 100, true, 0, 1, 2, 2, 2},    // "Left": one channel handled, two processed
  };
  for (const Case& c : cases) {
    TestPlugin plugin;
    Prepare(plugin);
    plugin.latency = c.latency;
    plugin.optionAuditionDifference = c.audition;
    // Set before Setup, which makes the limiter states. They match the processed channels, so mode
    // 1 gets 2 although it handles one channel.
    plugin.optionLimiter = true;
    plugin.SetHostChannelsPerBus(c.hostPerBus);
    plugin.SetChannelMode(c.mode);
    plugin.SetSampleRate(44100.0);
    plugin.Setup();
    const std::string label = std::to_string(c.hostPerBus) + " mode " + std::to_string(c.mode);
    EXPECT_EQ(plugin.PassThroughLines().size(), c.passThrough) << label;
    EXPECT_EQ(plugin.UnprocessedLines().size(), c.unprocessed) << label;
    EXPECT_EQ(plugin.DifferenceLines().size(), c.difference) << label;
    EXPECT_EQ(plugin.DryLines().size(), c.dry) << label;
    // Each line must be as long as the latency it makes up for; the zero-latency row has no lines
    // to visit.
    for (const ZDelayLine& line : plugin.DryLines()) EXPECT_EQ(line.GetRequestedLength(), c.latency);
    EXPECT_TRUE(plugin.IsLimiterEnabled());
    EXPECT_EQ(plugin.LimiterStates().Count(), c.limiterChannels) << label;
  }
  RunGUIEvents();
}

TEST(ZAudioPlugin, LatencyAndTailIncludeTheOversampler) {
  TestPlugin plugin;
  FakeHost host;
  plugin.SetHostInterface(&host);
  Prepare(plugin);
  plugin.latency = 7;
  plugin.SetSampleRate(48000.0);
  plugin.OversamplingNormal().Value().Set(1);  // 2x
  // Takes up the new selection without a Setup call: factor, total latency, host report and dry
  // lines all change here.
  plugin.UpdateLatency();
  EXPECT_EQ(plugin.GetOversamplingFactor(), 2);
  // The division drops the remainder: 7 samples at twice the rate count as 3, then the
  // oversampler's 10 are added.
  EXPECT_EQ(plugin.GetTotalLatency(), 13);  // 7 / 2 + 10
  EXPECT_EQ(plugin.GetReportedLatency(), 13);
  EXPECT_EQ(host.reported, std::vector<int32_t>{13});
  EXPECT_EQ(host.GetChangedMark(), 1);
  EXPECT_EQ(plugin.GetStoredTotalLatency(), 13);
  EXPECT_EQ(plugin.DryLines()[0].GetRequestedLength(), 13);

  // Turning reporting off changes only what the host is told. The inner total and its delay lines
  // must stay, or dry and processed signals would drift apart.
  plugin.optionEnableLatencyReporting = false;
  plugin.UpdateLatency();
  EXPECT_EQ(plugin.GetReportedLatency(), 0);
  EXPECT_EQ(host.reported.back(), 0);
  EXPECT_EQ(plugin.GetStoredTotalLatency(), 13);  // still compensated inside

  struct TailCase {
    int32_t index, tail, expected;
  };
  // -1 is kept at every index. Otherwise the tail is divided by the factor and the oversampler's
  // 20 added: index 3 is 4x, so 40 gives 40 / 4 + 20 = 30, and 0 gives 20.
  const TailCase tails[] = {{0, -1, -1}, {1, -1, -1}, {8, -1, -1}, {0, 40, 40}, {3, 0, 20}, {3, 40, 30}};
  for (const TailCase& t : tails) {
    plugin.OversamplingNormal().Value().Set(t.index);
    plugin.tail = t.tail;
    plugin.UpdateOversampling();
    EXPECT_EQ(plugin.GetTotalTailLength(), t.expected) << t.index << " " << t.tail;
  }
  RunGUIEvents();
  // The host is declared after the plugin and so is destroyed first; detaching it keeps the plugin
  // from holding a dangling pointer.
  plugin.SetHostInterface(nullptr);
}

TEST(ZAudioPlugin, OversamplingRequestsPickTheSmallestFactorThatIsLargeEnough) {
  struct Case {
    int32_t factor, index;
  };
  // The indices fit a list that climbs by one up to 8x at index 7 and then doubles: 16x at 8,
  // 1024x at 14. So 9 and 12 both land on 16x, and 17 moves on to index 9. Requests below 2 or
  // above 1024 select index 0.
  const Case cases[] = {{-3, 0}, {1, 0},   {2, 1},    {7, 6},    {8, 7},     {9, 8},      {12, 8},
                        {16, 8}, {17, 9},  {33, 10},  {65, 11},  {200, 12},  {257, 13},   {513, 14},
                        {1024, 14}, {1025, 0}, {2000, 0}};
  TestPlugin plugin;
  Prepare(plugin);
  for (const Case& c : cases) {
    plugin.SetOversamplingFactor(c.factor);
    EXPECT_EQ(plugin.OversamplingNormal().Value().Get(), c.index) << c.factor;
  }
  RunGUIEvents();
}

TEST(ZAudioPlugin, AnOversamplingRequestReachesTheHostAsLatency) {
  TestPlugin plugin;
  FakeHost host;
  plugin.SetHostInterface(&host);
  Prepare(plugin);
  plugin.latency = 7;
  plugin.SetSampleRate(48000.0);
  plugin.Setup();
  // Clears what Setup queued, so that the next drain shows the effect of the request alone.
  RunGUIEvents();
  // The selector changes at once, but its consequences are queued.
  plugin.SetOversamplingFactor(2);
  EXPECT_TRUE(host.reported.empty());  // the change runs on the GUI thread
  RunGUIEvents();
  EXPECT_EQ(host.reported, std::vector<int32_t>{13});
  EXPECT_EQ(plugin.GetOversampledRate(), 96000.0);

  // The offline selector counts only while rendering offline.
  plugin.OversamplingOffline().Value().Set(3);
  // Setting the stored value alone starts no update; the change has to be posted.
  plugin.OversamplingOffline().PostChange();
  RunGUIEvents();
  // Still the single report from before: the offline selector has no say while the plugin runs in
  // real time.
  EXPECT_EQ(host.reported.size(), 1u);
  plugin.SetOffline(true);
  // Posted again after the switch to offline, so the 4x chosen earlier now becomes the active
  // factor.
  plugin.OversamplingOffline().PostChange();
  RunGUIEvents();
  EXPECT_EQ(plugin.GetOversamplingFactor(), 4);
  EXPECT_EQ(host.reported.back(), 11);  // 7 / 4 + 10
  plugin.SetHostInterface(nullptr);
}

TEST(ZAudioPlugin, DefaultOversamplingByRateHappensOnlyAtTheFirstSetup) {
  TestPlugin plugin;
  // Set before preparation and the first Setup, which is where the default is applied.
  plugin.SetCapability(ZAudioPlugin::kDefaultOversamplingByRate, true);
  Prepare(plugin);
  plugin.SetSampleRate(96000.0);
  plugin.Setup();
  // At 96000 Hz both selectors are moved to index 1, which is 2x.
  EXPECT_EQ(plugin.OversamplingNormal().Value().Get(), 1);
  EXPECT_EQ(plugin.OversamplingOffline().Value().Get(), 1);
  EXPECT_EQ(plugin.GetOversamplingFactor(), 2);
  // Stands for a choice made after the first set-up. The second Setup runs at twice the rate and
  // must still leave it at 0.
  plugin.OversamplingNormal().Value().Set(0);
  plugin.SetSampleRate(192000.0);
  plugin.Setup();
  EXPECT_EQ(plugin.OversamplingNormal().Value().Get(), 0);
  RunGUIEvents();
}

TEST(ZAudioPlugin, BusNames) {
  struct Case {
    int32_t inputs, outputs;
    std::vector<std::string> in, out;
  };
  const Case cases[] = {
      {1, 1, {"In"}, {"Out"}},
      {2, 2, {"In", "Sidechain"}, {"Out 1", "Out 2"}},
      {3, 1, {"In 1", "In 2", "In 3"}, {"Out"}},
  };
  for (const Case& c : cases) {
    TestPlugin plugin;
    // With exactly two inputs the second is named "Sidechain"; with three they are numbered
    // instead. Outputs are numbered as soon as there are two.
    plugin.SetInputCount(c.inputs);
    plugin.SetOutputCount(c.outputs);
    std::vector<std::string> in, out;
    for (int32_t i = 0; i < c.inputs; ++i) in.push_back(Utf8Of(plugin.GetInputName(i)));
    // Loops over the plugin's own count, so the comparison below also checks the number of
    // outputs.
    for (int32_t i = 0; i < plugin.GetOutputCount(); ++i) out.push_back(Utf8Of(plugin.GetOutputName(i)));
    EXPECT_EQ(in, c.in);
    EXPECT_EQ(out, c.out);
  }
}

TEST(ZAudioPlugin, AHostedModuleWithModulatorsGetsASidechainBus) {
  TestPlugin host, module, alone;
  for (TestPlugin* plugin : {&module, &alone}) {
    plugin->SetModulatorCount(1);
    plugin->SetCapability(ZAudioPlugin::kSideChain, true);
  }
  // The parent must be known before SetupStructures, which decides there about the extra bus. The
  // plugin without a parent has the same settings and stays at one input.
  module.SetParent(&host);
  module.SetupStructures();
  alone.SetupStructures();
  EXPECT_EQ(module.GetInputCount(), 2);
  EXPECT_EQ(Utf8Of(module.GetInputName(1)), "Sidechain");
  EXPECT_TRUE(module.HasState(ZAudioPlugin::kSideChainAdded));
  EXPECT_EQ(alone.GetInputCount(), 1);
}

// The counts a module's constructor sets serve it as a top-level plug-in; marked as
// hosted it makes none of its own (each modulator alone holds hundreds of kilobytes).
TEST(ZAudioPlugin, AHostedModuleMakesNoModulatorsMultiparametersOrControllers) {
  TestPlugin host, hosted, alone;
  for (TestPlugin* plugin : {&hosted, &alone}) {
    plugin->SetModulatorCount(4);
    plugin->SetMultiparameterCount(8);
    plugin->SetControllerCount(2);
  }
  hosted.SetParent(&host);
  // Both the parent and the flag are in place before SetupStructures, because that call turns the
  // counts into objects.
  hosted.SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, true);
  hosted.SetupStructures();
  alone.SetupStructures();
  EXPECT_EQ(hosted.GetLFOCount(), 0);
  EXPECT_EQ(hosted.GetMultiparameterCount(), 0);
  EXPECT_EQ(hosted.GetControllerCount(), 0);
  EXPECT_FALSE(hosted.HasState(ZAudioPlugin::kHasModulators));
  EXPECT_EQ(alone.GetLFOCount(), 4);
  EXPECT_EQ(alone.GetMultiparameterCount(), 8);
  EXPECT_TRUE(alone.HasState(ZAudioPlugin::kHasModulators));
}

TEST(ZAudioPlugin, MultiparameterCountsAboveFifteenAndThirtyOneAreMarked) {
  struct Case {
    int32_t count;
    bool many, veryMany;
  };
  // The marks add up: 32 sets both. 15 and 16 stand on either side of the first threshold.
  for (const Case& c : {Case{4, false, false}, Case{15, false, false}, Case{16, true, false}, Case{32, true, true}}) {
    TestPlugin plugin;
    plugin.SetMultiparameterCount(c.count);
    plugin.SetupStructures();
    EXPECT_EQ(plugin.HasState(ZAudioPlugin::kManyMultiparameters), c.many) << c.count;
    EXPECT_EQ(plugin.HasState(ZAudioPlugin::kVeryManyMultiparameters), c.veryMany) << c.count;
  }
  TestPlugin plugin;
  // The constructor's default is 4, and disabling takes effect at once, with no SetupStructures
  // call.
  EXPECT_EQ(plugin.GetMultiparameterCount(), 4);
  plugin.DisableModulationStructures();
  EXPECT_EQ(plugin.GetMultiparameterCount(), 0);
}

TEST(ZAudioPlugin, SurroundCapabilityAndAmbisonicsMaximum) {
  std::atomic<int32_t>& ambisonics = ZPluginProcessFlags::Get().ambisonics;
  // The switch belongs to the whole process, so the old value is kept and put back for the tests
  // that follow.
  const int32_t previous = ambisonics.exchange(1);
  TestPlugin stereo, wide;
  stereo.SetCapability(ZAudioPlugin::kSurround, true);
  wide.SetCapability(ZAudioPlugin::kSurround, true);
  Prepare(stereo, 2);
  Prepare(wide, 8);
  // Restored before the checks: PrepareParameters has read the switch by now, and the results live
  // in the plugins.
  ambisonics.store(previous);
  // A limit of 2 channels per bus removes the surround capability and keeps the limit; a limit of
  // 8 keeps the capability and grows to 64.
  EXPECT_FALSE(stereo.GetCapabilities() & ZAudioPlugin::kSurround);
  EXPECT_EQ(stereo.GetMaxChannelsPerBus(), 2);
  EXPECT_TRUE(wide.GetCapabilities() & ZAudioPlugin::kSurround);
  EXPECT_EQ(wide.GetMaxChannelsPerBus(), 64);
  EXPECT_EQ(wide.Surround().enables.Count(), 64);
  EXPECT_EQ(wide.Surround().gains.Capacity(), 64);
}

// "ZPluginConfiguration.xml" in the user data folder sets the process-wide switches; a
// missing file leaves the defaults quietly, a damaged one leaves them and says so once.
TEST(ZAudioPlugin, TheConfigurationFileSetsTheProcessSwitches) {
  struct Case {
    const char* what;
    const char* contents;  // null: no file
    int32_t ambisonics, acm, confirmation;
    size_t reports;
  };
  const Case cases[] = {
      {"switches on", "<Configuration Ambisonics=\"1\" ACM=\"2\" ConfirmationEnabled=\"0\"/>", 1, 2, 0, 0},
      {"no file", nullptr, 0, 0, 1, 0},
      {"damaged", "<Configuration Ambisonics=\"1\"", 0, 0, 1, 1},
      {"not XML", "\x01\x02garbage", 0, 0, 1, 1},
  };
  ZPluginProcessFlags& flags = ZPluginProcessFlags::Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZTempFolder folder;
    // Points the user data folder at an empty temporary one until the end of this round, so each
    // case sees its own file or none.
    ZScopedEnvironment user("SORVELIN_USER_DATA", folder.Path().c_str());
    // The stream is a temporary, destroyed at the end of the statement; the file is therefore
    // flushed and closed before the reload reads it.
    if (c.contents) std::ofstream(folder.Path() + "/ZPluginConfiguration.xml") << c.contents;
    flags.ambisonics.store(7);  // left over from an earlier read: a reload forgets it
    // Must exist before the reload, or the report about a damaged file would go uncounted.
    ZReportRecorder reports;
    ZAudioPlugin::ReloadProcessFlags();
    EXPECT_EQ(flags.ambisonics.load(), c.ambisonics);
    EXPECT_EQ(flags.acm.load(), c.acm);
    EXPECT_EQ(flags.confirmationEnabled.load(), c.confirmation);
    EXPECT_EQ(reports.Count(), c.reports);
    if (c.ambisonics) {
      TestPlugin wide;
      // Shows the loaded switch at work: preparing with a limit of 8 now ends at 64.
      Prepare(wide, 8);
      EXPECT_EQ(wide.GetMaxChannelsPerBus(), 64);
    }
  }
  // Runs after the last scoped environment has gone; otherwise the last case's values would leak
  // into later tests.
  ZAudioPlugin::ReloadProcessFlags();  // back to this process's own (empty) data folder
}

TEST(ZAudioPlugin, ConfiguredModulesRunAtTheOversampledRate) {
  TestPlugin parent, child;
  Prepare(parent);
  Prepare(child);
  parent.SetSampleRate(48000.0);
  parent.OversamplingNormal().Value().Set(3);  // 4x
  parent.SetOffline(true);
  // The parent has to be set up first, as the child's values are taken from it.
  parent.Setup();
  child.SetParent(&parent);
  child.SetMaxChannelsPerBus(64);
  // The child gets the rate behind the oversampler, 48000 x 4 = 192000, for both audio and
  // modulation. It also takes over the offline state, the stride and the bus limit, so its own 64
  // drops to 8.
  parent.ConfigureChild(child, true);
  EXPECT_EQ(child.GetSampleRate(), 192000.0);
  EXPECT_EQ(child.GetModulationRate(), 192000.0);
  EXPECT_TRUE(child.IsOffline());
  EXPECT_EQ(child.GetMaxChannelsPerBus(), 8);
  EXPECT_EQ(child.GetChannelStride(), parent.GetChannelStride());
  EXPECT_EQ(child.GetProcessedChannels(), 2);
  RunGUIEvents();
}

TEST(ZAudioPlugin, SetBypassRaisesAChangeOnlyWhenTheStateChanges) {
  // Declared before the plugin, so the receiver outlives the parameter it subscribes to.
  struct Counter : ZEventReceiver {
    int changes = 0;
    void OnChange(const ZParameterEvent&) { ++changes; }
  } counter;
  TestPlugin plugin;
  Prepare(plugin);
  plugin.Bypass().ImmediateChangeEvent().Subscribe(&counter, &Counter::OnChange);
  // Bypass is already off, so this must stay silent; the repeated call with true further down
  // checks the same for the on state.
  plugin.SetBypass(false);
  EXPECT_EQ(counter.changes, 0);
  plugin.SetBypass(true);
  EXPECT_TRUE(plugin.Bypass().IsOn());
  EXPECT_EQ(counter.changes, 1);
  plugin.SetBypass(true);
  EXPECT_EQ(counter.changes, 1);
  RunGUIEvents();
}

TEST(ZAudioPlugin, MetersDecay) {
  TestPlugin plugin;
  Prepare(plugin);
  ZParameterNumber meter;
  meter.Value().SetRange(-100.0, 100.0);
  meter.Init(&plugin, ZString("Meter"), ZString("~"), ZString());
  // Sets both copies of the value, the one used in processing and the stored one, so each check
  // starts from a known level.
  auto show = [&](double v) {
    meter.GetProcessingStorage().Set(v);
    meter.Value().GetStorage().Set(v);
  };

  // Without a sample rate the coefficients make meters follow the new value.
  show(50.0);
  plugin.DecayMeterExponential(meter, 3.0, 64);
  EXPECT_EQ(meter.GetProcessing(), 3.0);
  show(50.0);
  plugin.DecayMeterLinear(meter, -20.0, 64);
  EXPECT_EQ(meter.GetProcessing(), -20.0);

  plugin.SetSampleRate(48000.0);
  plugin.Setup();
  show(1.0);
  // One second with a target of 0: the level falls by exp(-1) per second.
  plugin.DecayMeterExponential(meter, 0.0, 48000);
  EXPECT_NEAR(meter.GetProcessing(), std::exp(-1.0), 1e-9);
  EXPECT_EQ(meter.Value().Get(), meter.GetProcessing());
  plugin.DecayMeterExponential(meter, 0.5, 10);
  EXPECT_EQ(meter.GetProcessing(), 0.5);  // a higher value shows at once

  show(0.0);
  plugin.DecayMeterLinear(meter, -90.0, 24000);
  EXPECT_NEAR(meter.GetProcessing(), -20.0, 1e-9);  // 40 units per second
  // Three seconds would drop the meter by 120, from -20 to -140, but it stops at the new value,
  // -90.
  plugin.DecayMeterLinear(meter, -90.0, 48000 * 3);
  EXPECT_EQ(meter.GetProcessing(), -90.0);
  // Here the fall would reach -210, still above the new value of -500, so the range's lower end
  // decides.
  plugin.DecayMeterLinear(meter, -500.0, 48000 * 3);
  EXPECT_EQ(meter.GetProcessing(), -100.0);  // limited to the range

  show(-20.0);
  // The decay works on linear gain and moves towards 1: -20 dB is 0.1, its distance of 0.9 shrinks
  // to about 0.331 in one second, leaving 0.669, or about -3.5 dB.
  plugin.DecayMeterDecibel(meter, 1.0, 48000);
  EXPECT_NEAR(meter.GetProcessing(), 20.0 * std::log10(1.0 - 0.9 * std::exp(-1.0)), 1e-9);
  show(-20.0);
  // A lower new value wins: 0.5 is below the decayed 0.669 and shows directly, at about -6 dB.
  plugin.DecayMeterDecibel(meter, 0.5, 48000);
  EXPECT_NEAR(meter.GetProcessing(), 20.0 * std::log10(0.5), 1e-9);

  // A new rate changes the decay over a block of the same length.
  plugin.SetSampleRate(96000.0);
  // Setup has to follow the new rate for the meters to use it; 48000 samples are now half a
  // second.
  plugin.Setup();
  show(1.0);
  plugin.DecayMeterExponential(meter, 0.0, 48000);
  EXPECT_NEAR(meter.GetProcessing(), std::exp(-0.5), 1e-9);
  RunGUIEvents();
}

TEST(ZAudioPlugin, IdentityTests) {
  TestPlugin drummer("ZDrummer"), host("Vexa"), module("Delay");
  EXPECT_TRUE(drummer.IsZDrummer());
  EXPECT_FALSE(module.IsZDrummer());
  // The comparison is with the parent's id, so a plugin without a parent matches nothing, not even
  // an empty id. It is case-sensitive.
  EXPECT_FALSE(module.HostIdEquals(ZString("Vexa")));
  EXPECT_FALSE(module.HostIdEquals(ZString()));
  module.SetParent(&host);
  EXPECT_TRUE(module.HostIdEquals(ZString("Vexa")));
  EXPECT_FALSE(module.HostIdEquals(ZString("vexa")));
}

TEST(ZAudioPlugin, AHostedModuleAsksItsParentForADeferredLatencyUpdate) {
  TestPlugin parent, module;
  Prepare(parent);
  Prepare(module);
  parent.SetSampleRate(48000.0);
  module.SetSampleRate(48000.0);
  module.SetParent(&parent);
  // A module with a parent starts a countdown in the parent: 12000 samples, a quarter of a second
  // at 48000 Hz. LatencyUpdated puts it back to -1, its idle value.
  module.UpdateLatency();
  EXPECT_EQ(parent.GetLatencyCountdown(), 12000);
  parent.LatencyUpdated();
  EXPECT_EQ(parent.GetLatencyCountdown(), -1);
  RunGUIEvents();
}

TEST(ZAudioPlugin, DeferredLatencyUpdatesReportOnlyChanges) {
  TestPlugin plugin;
  FakeHost host;
  plugin.SetHostInterface(&host);
  Prepare(plugin);
  plugin.SetSampleRate(48000.0);
  plugin.latency = 40;
  plugin.SetParametersChanged();  // set-up and report
  EXPECT_TRUE(plugin.IsInterpolationResetRequested());
  EXPECT_EQ(host.reported, std::vector<int32_t>{40});

  EXPECT_TRUE(plugin.UpdateLatencyDeferred(true, false));
  EXPECT_EQ(host.reported.size(), 1u);  // unchanged: nothing told
  // With these arguments the same 40 samples are told to the host a second time.
  EXPECT_TRUE(plugin.UpdateLatencyDeferred(false, true));
  EXPECT_EQ(host.reported.size(), 2u);

  plugin.latency = 90;
  plugin.canUpdateLatency = false;
  // A refusal loses nothing: the new latency of 90 is reported by the next call that is allowed.
  EXPECT_FALSE(plugin.UpdateLatencyDeferred(true, false));
  EXPECT_EQ(host.reported.size(), 2u);
  plugin.canUpdateLatency = true;
  EXPECT_TRUE(plugin.UpdateLatencyDeferred(true, false));
  EXPECT_EQ(host.reported.back(), 90);
  EXPECT_EQ(plugin.DryLines()[0].GetRequestedLength(), 90);  // lines rebuilt with the lock
  RunGUIEvents();
  plugin.SetHostInterface(nullptr);
}

// With one host-exposed parameter.
class GainPlugin : public TestPlugin {
public:
  // Registered during construction, so the parameter is there before PrepareParameters runs.
  GainPlugin() { gain.Init(this, "Gain", "", ""); }
  ZParameterNumber gain;
};

TEST(ZAudioPlugin, RebuildingTheStructureSetsUpAndResendsAutomation) {
  GainPlugin plugin;
  FakeHost host;
  plugin.SetHostInterface(&host);
  plugin.SetSampleRate(48000.0);
  plugin.RebuildStructure();  // not initialised yet: nothing
  EXPECT_EQ(host.GetChangedMark(), 0);
  Prepare(plugin);
  {
    // A change the host has not heard of: the rebuild re-sends it.
    ZAutomationSuspend quiet(plugin.AutomationSuspendCounter());
    plugin.SetBypass(true);
    plugin.gain.SetValueNormalized(0.75);
  }
  plugin.RebuildStructure();
  // Two parameters changed, but bypass is not exposed to hosts, so only the gain is sent.
  EXPECT_EQ(host.resent, 1);
  EXPECT_EQ(host.GetChangedMark(), 2);
  // No test line calls Setup, so this rate shows that the rebuild did.
  EXPECT_EQ(plugin.GetModulationRate(), 48000.0);
  const int32_t bypass = plugin.GetParameterIndexOf(&plugin.Bypass());
  // Bypass is not sent, yet its last known value is still brought up to date.
  EXPECT_EQ(plugin.ParameterTable().EntryAt(bypass)->GetLastValue(), 1.0);
  RunGUIEvents();
  plugin.SetHostInterface(nullptr);
}

// Without a host adapter the rebuild still tells every host-exposed parameter's
// listeners (the fifth event), so displays bound to them follow.
TEST(ZAudioPlugin, RebuildingWithoutAHostRunsTheFifthEvents) {
  // Declared ahead of the plugin so that it is still alive while the plugin's events exist.
  struct Listener : ZEventReceiver {
    int count = 0;
    void On(const ZParameterEvent&) { ++count; }
  } listener;
  GainPlugin plugin;
  plugin.SetSampleRate(48000.0);
  Prepare(plugin);
  plugin.gain.FifthEvent().Subscribe(&listener, &Listener::On);
  plugin.RebuildStructure();
  EXPECT_EQ(listener.count, 1);
  RunGUIEvents();
}

TEST(ZAudioPlugin, ATopLevelPluginNamesItsModuleAndTakesTheConfiguredMultiparameterCount) {
  FakeHost host;
  auto* plugin = new TestPlugin("Echo");
  // Set before attaching; the count of 16 then replaces the default of 4 and brings its mark with
  // it.
  plugin->SetConfiguredMultiparameterCount(16);
  ZModule* module = ZModuleAcquire(ZString("ZAudioPluginNamingTest"));
  host.AttachPlugin(plugin, ZString("Echo"), module);
  EXPECT_EQ(Utf8Of(module->GetDisplayName()), "Echo");
  EXPECT_EQ(plugin->GetMultiparameterCount(), 16);
  EXPECT_TRUE(plugin->HasState(ZAudioPlugin::kManyMultiparameters));

  // A hosted module keeps its class's count.
  TestPlugin child("Child");
  child.SetConfiguredMultiparameterCount(32);
  // The parent is set before preparation, so the configured 32 is ignored and the module keeps its
  // display name.
  child.SetParent(plugin);
  child.PrepareParameters();
  EXPECT_EQ(child.GetMultiparameterCount(), 4);
  EXPECT_EQ(Utf8Of(module->GetDisplayName()), "Echo");
}

TEST(ZAudioPluginThreads, SetupNeverRunsInsideABlock) {
  ZFrameworkRunningScope running;
  TestPlugin plugin;
  Prepare(plugin);
  // Must be above zero: without latency there are no dry lines, and the check in the audio thread
  // would count every block as torn.
  plugin.latency = 32;
  plugin.SetSampleRate(48000.0);
  plugin.Setup();
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0}, torn{0};
  std::thread audio([&] {
    while (!stop.load()) {
      // A block: try the processing lock, pass the block through when busy.
      if (!plugin.ProcessingLock().Lock(false, true, false)) continue;
      {
        // Both locks are held while looking. A half-finished Setup would show up as dry lines that
        // do not match the processed channels, or as too few limiter states.
        ZScopedLock parameters(plugin.ParameterLock());
        const size_t dry = plugin.DryLines().size();
        if (dry != size_t(plugin.GetProcessedChannels()) || plugin.LimiterStates().Count() < plugin.GetChannelCount())
          ++torn;
      }
      // Released after the parameter lock, whose scope has just closed: the reverse of the order
      // in which they were taken.
      plugin.ProcessingLock().Unlock(true);
      ++blocks;
    }
  });
  for (int i = 0; i < 200; ++i) {
    // Alternates between 1 and 2 host channels, so each Setup changes the number of lines and a
    // partial one could be noticed.
    plugin.SetHostChannelsPerBus(1 + i % 2);
    plugin.Setup();
  }
  while (blocks.load() == 0) std::this_thread::yield();
  // The wait above makes sure that at least one block was examined, as a count of 0 would
  // otherwise prove nothing. The flag must be set before join, or the thread would never end.
  stop = true;
  audio.join();
  EXPECT_EQ(torn.load(), 0);
  RunGUIEvents();
}

} // namespace
