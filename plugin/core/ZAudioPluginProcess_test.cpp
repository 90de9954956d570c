#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/x11/testing/ZSteppedWaits.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/modulation/ZLFO.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// Counts the conversions, so tests see that the oversampled path ran.
class CountingOversampler : public ZPassThroughOversampler {
public:
  float* Upsample(int32_t channel, const float* input, int32_t frames) override {
    ++upsampled;
    return ZPassThroughOversampler::Upsample(channel, input, frames);
  }
  int upsampled = 0;
};

// Processes its own channels: output = input x gain, or a fixed value while `fill` is
// set; can emit a short tail after its input fell silent.
class BlockPlugin : public ZAudioPlugin {
public:
  BlockPlugin() : ZAudioPlugin(ZString("Block")) {}

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    ++calls;
    frames += count;
    if (subBlockCount < int32_t(std::size(subBlocks))) subBlocks[subBlockCount++] = count;
    for (int32_t c = 0; c < GetChannelCount(); ++c) {
      float* out = outputs[c];
      if (!out) continue;
      const float* in = inputs ? inputs[c] : nullptr;
      for (int32_t i = 0; i < count; ++i) {
        float v = useFill ? fill : (in ? in[i] * gain : 0.0f);
        if (tailLeft > 0 && c == 0) v += 1e-7f;
        out[i] = v;
      }
    }
    if (tailLeft > 0) tailLeft -= count;
    if (shortLeft > 0) --shortLeft;
  }
  void BeginBlock(float**, float**, int32_t count) override { lastBlockFrames = count; }
  void ReceiveMIDI(const uint8_t* bytes) override {
    if (midiCount < int32_t(std::size(midiAt))) midiAt[midiCount++] = {frames, bytes[0]};
    if (shortFromMIDI) shortAlways = true;
  }
  // Timed work for the next `shortLeft` sub-blocks, always, or from the first MIDI event.
  bool SubBlockLengthMatters() override { return shortAlways || shortLeft > 0; }
  int32_t GetLatency() override { return latency; }
  int32_t GetSleepTail() override { return sleepTail; }

  int calls = 0;
  int64_t frames = 0;
  int32_t subBlocks[16] = {};
  int32_t subBlockCount = 0;
  int32_t lastBlockFrames = 0;
  struct Midi {
    int64_t at;
    uint8_t status;
  } midiAt[8] = {};
  int32_t midiCount = 0;
  float gain = 1.0f;
  bool useFill = false;
  float fill = 0.0f;
  int32_t tailLeft = 0;
  int32_t latency = 0;
  int32_t sleepTail = 0;
  int32_t shortLeft = 0;
  bool shortAlways = false;
  bool shortFromMIDI = false;
  CountingOversampler* oversampler = nullptr;

protected:
  std::unique_ptr<ZPluginOversampler> MakeOversampler() override {
    auto made = std::make_unique<CountingOversampler>();
    oversampler = made.get();
    return made;
  }
};

// A stereo host at 48 kHz with 512-frame blocks; sleeping on silence off unless asked.
struct Rig {
  explicit Rig(bool sleep = false, int32_t inputs = 2, int32_t outputs = 2, BlockPlugin* made = nullptr) {
    plugin = made ? made : new BlockPlugin;
    plugin->optionSleepOnSilence = sleep;
    host.AttachPlugin(plugin, ZString("Block"));
    host.SetBlockSize(kBlock);
    host.SetSampleRate(kRate);
    host.SetChannelCounts(inputs, outputs);
    host.ApplyChannelCounts(false);
    for (auto* v : {&inL, &inR, &outL, &outR}) v->assign(kBlock, 0.0f);
    // A new plug-in fades in from its dry signal over 50 ms; tests start after that.
    if (!sleep)
      for (int i = 0; i < 5; ++i) Run();
  }
  void Run(int32_t frames = kBlock) {
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    host.ProcessAudio(ins, outs, frames);
  }
  void FillInput(float left, float right) {
    std::fill(inL.begin(), inL.end(), left);
    std::fill(inR.begin(), inR.end(), right);
  }
  // Applies a changed option or mode through a set-up.
  void Setup() { plugin->Setup(); }

  ZRecordingHost host;
  BlockPlugin* plugin;
  std::vector<float> inL, inR, outL, outR;
};

// The safety limiter's recurrence written out per sample and channel (power x^2, level
// |x|, instant attack, release per sample), from the rig's limiter state.
struct LimiterRecurrence {
  explicit LimiterRecurrence(Rig& rig)
      : release(rig.plugin->GetLimiterRelease()),
        envelope{rig.plugin->LimiterStates()[0].envelope, rig.plugin->LimiterStates()[1].envelope} {}
  float operator()(int c, double x) {
    const double level = std::fabs(x);
    envelope[c] = level + (envelope[c] - level) * (level > envelope[c] ? 0.0 : release);
    return float(x * (envelope[c] < 0.9942600727081299 ? 1.0 : 0.9942600727081299 / envelope[c]));
  }
  double release;
  double envelope[2];
};

// With one host-exposed parameter whose processing value each sub-block records.
class AutomatedPlugin : public BlockPlugin {
public:
  AutomatedPlugin() {
    level.Init(this, ZString("Level"), ZString(), ZString());
    SetMultiparameterCount(0);  // Level is the one host parameter
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    if (subBlockCount < int32_t(std::size(levels))) levels[subBlockCount] = level.GetNormalized();
    BlockPlugin::ProcessBasicPlugin(inputs, outputs, count);
  }
  ZParameterNumber level;
  double levels[16] = {};
};

float MaxAbs(const std::vector<float>& v) {
  float m = 0.0f;
  for (float x : v) m = std::max(m, std::fabs(x));
  return m;
}

TEST(ZAudioPluginFrame, NullFirstOutputPointerProcessesNothing) {
  Rig rig;
  rig.FillInput(0.5f, 0.5f);
  float* ins[2] = {rig.inL.data(), rig.inR.data()};
  float* outs[2] = {nullptr, rig.outR.data()};
  std::fill(rig.outR.begin(), rig.outR.end(), 3.0f);
  const ZPlaybackInfo before = rig.plugin->Transport();
  const int calls = rig.plugin->calls;
  const int32_t length = rig.plugin->GetLastBlockLength();
  rig.host.ProcessAudio(ins, outs, 100);
  rig.host.ProcessAudio(ins, nullptr, 100);
  EXPECT_EQ(rig.plugin->calls, calls);
  EXPECT_EQ(rig.plugin->GetLastBlockLength(), length);
  EXPECT_EQ(rig.plugin->Transport().samplePosition, before.samplePosition);
  EXPECT_EQ(rig.outR[0], 3.0f);
}

// The block's one scan keeps each output's peak for a host engine's meter: a null channel
// in the middle of the bus has no level, whatever an earlier block left in its place.
TEST(ZAudioPluginFrame, ANullChannelAddsNoPeakToTheScannedLevel) {
  auto* plugin = new BlockPlugin;
  plugin->SetMaxChannelsPerBus(3);
  plugin->SetChannelMode(ZAudioPlugin::kModeSurround);
  Rig rig(true, 3, 3, plugin);  // the rig's own blocks are stereo: none run here
  rig.plugin->optionSleepOnSilence = false;
  ASSERT_EQ(rig.plugin->GetChannelCount(), 3);
  std::vector<float> in[3], out[3];
  for (int32_t c = 0; c < 3; ++c) {
    in[c].assign(kBlock, c == 1 ? 0.9f : 0.1f);
    out[c].assign(kBlock, 0.0f);
  }
  float* ins[3] = {in[0].data(), in[1].data(), in[2].data()};
  float* outs[3] = {out[0].data(), out[1].data(), out[2].data()};
  rig.plugin->ProcessHostBlock(ins, outs, kBlock, ZPlaybackInfo());
  float peak = 0.0f;
  ASSERT_TRUE(rig.plugin->LastOutputPeak(outs, 3, peak));
  EXPECT_FLOAT_EQ(peak, 0.9f);
  float* holed[3] = {out[0].data(), nullptr, out[2].data()};
  rig.plugin->ProcessHostBlock(ins, holed, kBlock, ZPlaybackInfo());
  ASSERT_TRUE(rig.plugin->LastOutputPeak(holed, 3, peak));
  EXPECT_FLOAT_EQ(peak, 0.1f);
}

TEST(ZAudioPluginFrame, MonoHostInputFeedsBothChannelsAndIgnoresEntriesBeyondTheHostCount) {
  Rig rig(false, 1, 2);
  ASSERT_EQ(rig.plugin->GetHostChannelsPerBus(), 2);
  rig.FillInput(0.25f, 7.0f);  // the second entry lies beyond the host's one channel
  rig.Run();
  EXPECT_EQ(rig.outL[100], 0.25f);
  EXPECT_EQ(rig.outR[100], 0.25f);

  // A missing input channel takes the one before it; a missing output writes scratch.
  Rig stereo;
  stereo.FillInput(0.5f, 0.0f);
  float* ins[2] = {stereo.inL.data(), nullptr};
  float* outs[2] = {stereo.outL.data(), nullptr};
  const int calls = stereo.plugin->calls;
  stereo.host.ProcessAudio(ins, outs, kBlock);
  EXPECT_EQ(stereo.outL[kBlock - 1], 0.5f);
  EXPECT_EQ(stereo.plugin->calls, calls + 1);
}

TEST(ZAudioPluginFrame, BrokenInputChannelsAreSilencedForTheBlock) {
  struct Case {
    int32_t index;
    float value;
  };
  const Case cases[] = {{0, 1e6f},
                        {300, 1e6f},
                        {511, -1e6f},
                        {17, std::numeric_limits<float>::quiet_NaN()},
                        {200, std::numeric_limits<float>::infinity()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Rig rig;
    rig.FillInput(0.5f, 0.25f);
    rig.inL[c.index] = c.value;
    rig.Run();
    EXPECT_EQ(MaxAbs(rig.outL), 0.0f);
    EXPECT_EQ(rig.outR[c.index], 0.25f);
    // The host's own buffer is left as it was.
    if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(rig.inL[c.index]));
    else EXPECT_EQ(rig.inL[c.index], c.value);
    EXPECT_EQ(rig.inL[c.index == 0 ? 1 : 0], 0.5f);
  }
  // Processing in place: the broken channel's output is silence, the other passes.
  {
    Rig rig;
    rig.FillInput(0.5f, 0.25f);
    rig.inL[40] = std::numeric_limits<float>::quiet_NaN();
    float* ins[2] = {rig.inL.data(), rig.inR.data()};
    rig.host.ProcessAudio(ins, ins, kBlock);
    EXPECT_EQ(MaxAbs(rig.inL), 0.0f);
    EXPECT_EQ(rig.inR[40], 0.25f);
  }
  // A mono input feeding both channels is silenced in both.
  {
    Rig rig(false, 1, 2);
    rig.FillInput(0.5f, 0.0f);
    rig.inL[7] = 1e7f;
    rig.Run();
    EXPECT_EQ(MaxAbs(rig.outL), 0.0f);
    EXPECT_EQ(MaxAbs(rig.outR), 0.0f);
  }
  Rig rig;
  rig.FillInput(0.5f, 0.25f);
  rig.inL[3] = 99999.0f;  // loud but not broken
  rig.Run();
  EXPECT_EQ(rig.outL[3], 99999.0f);
  EXPECT_EQ(rig.outL[4], 0.5f);
}

TEST(ZAudioPluginFrame, OutputsAreClampedAndNaNBecomesZero) {
  const float cases[][2] = {{1e9f, 100000.0f},
                            {-1e9f, -100000.0f},
                            {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                            {-std::numeric_limits<float>::infinity(), -100000.0f},
                            {0.75f, 0.75f}};
  for (const auto& c : cases) {
    Rig rig;
    rig.FillInput(0.5f, 0.5f);
    rig.plugin->useFill = true;
    rig.plugin->fill = c[0];
    rig.Run();
    EXPECT_EQ(rig.outL[10], c[1]) << c[0];
    EXPECT_EQ(rig.outR[kBlock - 1], c[1]) << c[0];
  }
}

// The limiter vouches only for the channels it limited to the end: a broken output it
// hands to its recurrence still meets the output clamp, and loud finite ones end within
// the ceiling.
TEST(ZAudioPluginFrame, SafetyLimiterLeavesBrokenOutputsToTheClamp) {
  const float cases[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e9f, -1e9f, 0.75f};
  for (const float fill : cases) {
    SCOPED_TRACE(fill);
    Rig rig;
    rig.plugin->optionLimiter = true;
    rig.Setup();
    ASSERT_TRUE(rig.plugin->IsLimiterEnabled());
    rig.FillInput(0.5f, 0.5f);
    rig.plugin->useFill = true;
    rig.plugin->fill = fill;
    for (int block = 0; block < 2; ++block) {
      rig.Run();
      for (int32_t i = 0; i < kBlock; ++i) {
        for (const float y : {rig.outL[size_t(i)], rig.outR[size_t(i)]}) {
          ASSERT_TRUE(std::isfinite(y)) << block << " " << i;
          ASSERT_LE(std::fabs(y), std::isfinite(fill) ? 0.99427f : 100000.0f) << block << " " << i;
          if (std::isnan(fill)) {
            ASSERT_EQ(y, 0.0f) << block << " " << i;
          }
        }
      }
    }
  }
}

TEST(ZAudioPluginFrame, SafetyLimiterKeepsQuietPeaksAndCatchesFullScale) {
  for (const double amplitude : {0.99, 1.0}) {
    Rig rig;
    rig.plugin->optionLimiter = true;
    rig.Setup();
    ASSERT_TRUE(rig.plugin->IsLimiterEnabled());
    float peak = 0.0f;
    double worst = 0.0;
    for (int block = 0; block < 8; ++block) {
      for (int32_t i = 0; i < kBlock; ++i) {
        const double t = double(block * kBlock + i);
        rig.inL[i] = rig.inR[i] = float(amplitude * std::sin(2.0 * M_PI * 441.0 * t / kRate));
      }
      rig.Run();
      for (int32_t i = 0; i < kBlock; ++i) worst = std::max(worst, double(std::fabs(rig.outL[i] - rig.inL[i])));
      peak = std::max(peak, MaxAbs(rig.outL));
    }
    if (amplitude < 1.0) {
      EXPECT_EQ(worst, 0.0);
    } else {
      EXPECT_NEAR(peak, 0.99426, 5e-5);
    }
  }
}

// The limiter against its recurrence written out per sample (power x^2, level |x|,
// instant attack, release per sample), over blocks of odd lengths with bursts above the
// ceiling, different levels per channel, and one block whose broken input is silenced.
TEST(ZAudioPluginFrame, SafetyLimiterFollowsItsRecurrence) {
  Rig rig;
  rig.plugin->optionLimiter = true;
  rig.Setup();
  ASSERT_TRUE(rig.plugin->IsLimiterEnabled());
  LimiterRecurrence expect(rig);
  const int32_t lengths[] = {512, 37, 3, 256, 511, 1, 512, 64};
  int64_t t = 0;
  for (int block = 0; block < int(std::size(lengths)); ++block) {
    const int32_t n = lengths[block];
    std::vector<float> expectedL(static_cast<size_t>(n)), expectedR(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i, ++t) {
      const double burst = (t / 300) % 3 == 1 ? 1.6 : 0.4;
      rig.inL[size_t(i)] = float(burst * std::sin(0.031 * double(t)));
      rig.inR[size_t(i)] = float(0.7 * burst * std::cos(0.017 * double(t)));
      if (block == 5) rig.inR[size_t(i)] = std::numeric_limits<float>::quiet_NaN();
    }
    rig.Run(n);
    for (int32_t i = 0; i < n; ++i) {
      expectedL[size_t(i)] = expect(0, rig.inL[size_t(i)]);
      // A broken input channel reaches the plug-in (and its limiter) as silence.
      expectedR[size_t(i)] = expect(1, block == 5 ? 0.0 : rig.inR[size_t(i)]);
    }
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_NEAR(rig.outL[size_t(i)], expectedL[size_t(i)], 1e-6) << block << " " << i;
      ASSERT_NEAR(rig.outR[size_t(i)], expectedR[size_t(i)], 1e-6) << block << " " << i;
    }
  }
}

// A loud sample at each place of a block (in either group of eight, in the tail) after a
// quiet stretch: the frames before it stay exactly as they came, the rest follows the
// recurrence, also into the next block while the envelope falls back; the other channel,
// never loud, passes untouched throughout.
TEST(ZAudioPluginFrame, SafetyLimiterCatchesTheFirstLoudSampleWhereverItIs) {
  constexpr int32_t kLength = 21;  // two groups of eight and a tail of five
  for (const int32_t at : {0, 1, 7, 8, 13, 15, 16, 18, 20}) {
    Rig rig;
    rig.plugin->optionLimiter = true;
    rig.Setup();
    LimiterRecurrence expect(rig);
    int64_t t = 0;
    for (const int32_t n : {64, kLength, 37}) {
      const bool loudBlock = n == kLength;
      for (int32_t i = 0; i < n; ++i, ++t) {
        rig.inL[size_t(i)] = float(0.9 * std::sin(0.05 * double(t)));
        rig.inR[size_t(i)] = float(-0.6 * std::sin(0.07 * double(t)));
        if (loudBlock && i == at) rig.inR[size_t(i)] = 1.3f;  // the right channel only
      }
      rig.Run(n);
      for (int32_t i = 0; i < n; ++i) {
        const float left = expect(0, rig.inL[size_t(i)]), right = expect(1, rig.inR[size_t(i)]);
        ASSERT_NEAR(rig.outL[size_t(i)], left, 1e-6) << at << " " << n << " " << i;
        ASSERT_NEAR(rig.outR[size_t(i)], right, 1e-6) << at << " " << n << " " << i;
        ASSERT_EQ(rig.outL[size_t(i)], rig.inL[size_t(i)]) << at << " " << n << " " << i;  // never loud
        if (n == 64 || (loudBlock && i < at)) {
          ASSERT_EQ(rig.outR[size_t(i)], rig.inR[size_t(i)]) << at << " " << n << " " << i;
        }
      }
    }
    EXPECT_NEAR(rig.plugin->LimiterStates()[1].envelope, expect.envelope[1], 1e-6) << at;
    EXPECT_GT(expect.envelope[1], 0.9942600727081299) << at;  // still limiting at the end
  }
}

// One block whose processed output is broken must not leave the limiter's state broken:
// the next clean block passes as after a set-up instead of staying silent.
TEST(ZAudioPluginFrame, SafetyLimiterRecoversAfterABrokenBlock) {
  for (const float broken : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(broken);
    Rig rig;
    rig.plugin->optionLimiter = true;
    rig.Setup();
    ASSERT_TRUE(rig.plugin->IsLimiterEnabled());
    rig.FillInput(0.5f, 0.25f);
    rig.plugin->useFill = true;
    rig.plugin->fill = broken;
    rig.Run();
    for (const auto& state : rig.plugin->LimiterStates()) {
      EXPECT_TRUE(std::isfinite(state.power));
      EXPECT_TRUE(std::isfinite(state.envelope));
    }
    rig.plugin->useFill = false;
    rig.Run();
    for (int32_t i = 0; i < kBlock; ++i) {
      ASSERT_EQ(rig.outL[size_t(i)], 0.5f) << i;
      ASSERT_EQ(rig.outR[size_t(i)], 0.25f) << i;
    }
  }
}

TEST(ZAudioPluginFrameThreads, BusyLocksPassTheInputThroughWithoutWaiting) {
  for (const bool parameterLock : {false, true}) {
    Rig rig;
    rig.plugin->gain = 0.5f;
    rig.FillInput(0.5f, 0.25f);
    rig.Run();
    ASSERT_EQ(rig.outL[0], 0.25f);
    const int calls = rig.plugin->calls;

    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    ZLockable& lock = parameterLock ? rig.plugin->ParameterLock() : rig.plugin->ProcessingLock();
    std::thread setup([&] {
      lock.Lock(true, true, false);
      held = true;
      while (!done) std::this_thread::yield();
      lock.Unlock(true);
    });
    while (!held) std::this_thread::yield();
    rig.Run();
    rig.Run();
    done = true;
    setup.join();
    EXPECT_EQ(rig.plugin->calls, calls) << parameterLock;
    EXPECT_EQ(rig.outL[100], 0.5f);
    EXPECT_EQ(rig.outR[100], 0.25f);

    rig.Run();
    EXPECT_EQ(rig.plugin->calls, calls + 1);
    EXPECT_EQ(rig.outL[100], 0.25f);
  }
}

// A block that meets a set-up holding the processing lock passes its input through, but
// only sanitised input: a broken channel reaches the host as silence.
TEST(ZAudioPluginFrameThreads, TheBusyPathPassesOnlySanitisedInput) {
  struct Case {
    const char* what;
    float left, right;
    float outLeft, outRight;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{"NaN", nan, 0.25f, 0.0f, 0.25f},
                        {"1e6", 0.5f, 1e6f, 0.5f, 0.0f},
                        {"infinite", -std::numeric_limits<float>::infinity(), 1e6f, 0.0f, 0.0f},
                        {"at the limit", 100000.0f, -0.5f, 100000.0f, -0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.FillInput(0.1f, 0.1f);
    rig.inL[300] = c.left;
    rig.inR[300] = c.right;
    const int calls = rig.plugin->calls;
    {
      ZLockHolder setup(rig.plugin->ProcessingLock());
      rig.Run();
    }
    EXPECT_EQ(rig.plugin->calls, calls);
    const float left = c.outLeft == 0.0f ? 0.0f : 0.1f, right = c.outRight == 0.0f ? 0.0f : 0.1f;
    EXPECT_EQ(rig.outL[0], left);
    EXPECT_EQ(rig.outR[0], right);
    EXPECT_EQ(rig.outL[300], c.outLeft);
    EXPECT_EQ(rig.outR[300], c.outRight);
  }
}

TEST(ZAudioPluginFrameThreads, SetUpsWhileBlocksRunNeverTearABlock) {
  Rig rig;
  rig.plugin->latency = 32;
  rig.FillInput(0.5f, 0.25f);
  std::atomic<bool> done{false};
  std::thread gui([&] {
    for (int i = 0; i < 40; ++i) {
      rig.host.SetChannelCounts(i % 2 ? 1 : 2, 2);
      rig.host.ApplyChannelCounts(false);
      rig.plugin->OversamplingNormal().Value().Set(i % 3);
      rig.plugin->Setup();
    }
    done = true;
  });
  int blocks = 0;
  while (!done || blocks < 10) {
    rig.Run(blocks % 2 ? kBlock : 100);
    // Pass-through, processed or a mono host: the left output is always the left input
    // (delayed by the latency at most).
    ASSERT_TRUE(rig.outL[99] == 0.5f || rig.outL[99] == 0.0f) << rig.outL[99];
    ++blocks;
  }
  gui.join();
}

TEST(ZAudioPluginSleep, ANewPluginSleepsThroughSilence) {
  Rig rig(true);
  EXPECT_TRUE(rig.plugin->IsAsleep());
  std::fill(rig.outL.begin(), rig.outL.end(), 0.3f);
  std::fill(rig.outR.begin(), rig.outR.end(), 0.3f);
  rig.FillInput(1e-9f, -1e-9f);  // below the silence threshold
  rig.Run();
  ZAllocationCounter counter;
  rig.Run();
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_TRUE(rig.plugin->IsAsleep());
  EXPECT_EQ(rig.plugin->calls, 0);
  EXPECT_EQ(MaxAbs(rig.outL), 0.0f);
  EXPECT_EQ(MaxAbs(rig.outR), 0.0f);
  // Time keeps running while asleep.
  EXPECT_EQ(rig.plugin->Transport().samplePosition, kBlock);

  rig.inR[200] = 0.01f;
  rig.Run();
  EXPECT_FALSE(rig.plugin->IsAsleep());
  EXPECT_EQ(rig.plugin->calls, 1);
  EXPECT_EQ(rig.plugin->GetSleepCountdown(), 96000);
}

TEST(ZAudioPluginSleep, ATailKeepsThePluginAwakeForTwoSecondsPlusItsSleepTail) {
  Rig rig(true);
  rig.plugin->sleepTail = 4800;
  rig.FillInput(0.5f, 0.5f);
  rig.Run();  // wakes
  rig.FillInput(0.0f, 0.0f);
  rig.plugin->tailLeft = 10 * kBlock;  // the output stays above 1e-8 for ten more blocks
  for (int i = 0; i < 10; ++i) rig.Run();
  // Two seconds (188 blocks) of silence, then the 4800-sample tail (10 blocks).
  for (int i = 0; i < 197; ++i) {
    rig.Run();
    ASSERT_FALSE(rig.plugin->IsAsleep()) << i;
  }
  rig.Run();
  EXPECT_TRUE(rig.plugin->IsAsleep());
  const int calls = rig.plugin->calls;
  rig.Run();
  EXPECT_EQ(rig.plugin->calls, calls);
}

TEST(ZAudioPluginBypass, FadesOverFiftyMillisecondsAndRestartsOnEveryToggle) {
  Rig rig;
  rig.FillInput(1.0f, 1.0f);
  rig.plugin->useFill = true;  // processed = 0, dry = 1: the output is the dry weight
  rig.Run();
  EXPECT_EQ(rig.outL[0], 0.0f);

  const double step = 20.0 / kRate;
  rig.plugin->SetBypass(true);
  rig.Run();
  EXPECT_EQ(rig.outL[0], 0.0f);
  EXPECT_NEAR(rig.outL[100], 100 * step, 1e-5);
  EXPECT_NEAR(rig.outR[kBlock - 1], (kBlock - 1) * step, 1e-5);
  EXPECT_NEAR(rig.plugin->GetBypassFade(), kBlock * step, 1e-5);

  // Toggled back within 50 ms: the fade starts again from 0, now towards the processed.
  rig.plugin->SetBypass(false);
  rig.Run();
  EXPECT_EQ(rig.outL[0], 1.0f);
  EXPECT_NEAR(rig.outL[100], 1.0 - 100 * step, 1e-5);

  rig.plugin->SetBypass(true);
  for (int i = 0; i < 5; ++i) rig.Run();  // 2560 samples > 2400
  EXPECT_GE(rig.plugin->GetBypassFade(), 0.9999999f);
  EXPECT_EQ(rig.outL[kBlock - 1], 1.0f);
  const int calls = rig.plugin->calls;
  rig.Run();
  EXPECT_EQ(rig.plugin->calls, calls);  // fully bypassed: no processing
  EXPECT_EQ(rig.outL[0], 1.0f);
}

TEST(ZAudioPluginBypass, WithoutSmartBypassTheSwitchCutsAtOnce) {
  Rig rig;
  rig.plugin->optionSmartBypass = false;
  rig.FillInput(1.0f, 0.5f);
  rig.plugin->useFill = true;
  rig.Run();
  rig.plugin->SetBypass(true);
  const int calls = rig.plugin->calls;
  rig.Run();
  EXPECT_EQ(rig.plugin->calls, calls);
  EXPECT_EQ(rig.outL[0], 1.0f);
  EXPECT_EQ(rig.outR[0], 0.5f);
  rig.plugin->SetBypass(false);
  rig.Run();
  EXPECT_EQ(rig.outL[0], 0.0f);
}

// A host's reset (a new set-up) in the middle of a bypass fade ends it, whichever way the
// switch went and however far the fade had got, so the blocks after it never depend on
// how many ran before it. A new plug-in's set-ups keep its fade-in from the dry signal.
TEST(ZAudioPluginBypass, ASetUpEndsAFadeUnderWay) {
  Rig fresh(true);  // no warm-up: its first blocks are a new plug-in's, after its set-up
  fresh.plugin->optionSleepOnSilence = false;
  fresh.FillInput(1.0f, 1.0f);
  fresh.plugin->useFill = true;  // processed = 0, dry = 1: the output is the dry weight
  fresh.Run();
  EXPECT_EQ(fresh.outL[0], 1.0f);
  EXPECT_LT(fresh.outL[kBlock - 1], 1.0f);
  for (const bool bypassed : {true, false}) {
    for (const int before : {1, 2}) {
      SCOPED_TRACE(testing::Message() << bypassed << " " << before);
      Rig rig;
      rig.FillInput(1.0f, 1.0f);
      rig.plugin->useFill = true;
      rig.plugin->SetBypass(!bypassed);
      for (int i = 0; i < 6; ++i) rig.Run();  // past any fade
      rig.plugin->SetBypass(bypassed);
      for (int i = 0; i < before; ++i) rig.Run();
      ASSERT_LT(rig.plugin->GetBypassFade(), 0.9f);
      rig.host.ApplyChannelCounts(false);
      rig.Run();
      const std::vector<float> held(kBlock, bypassed ? 1.0f : 0.0f);
      EXPECT_EQ(rig.outL, held);
      EXPECT_EQ(rig.outR, held);
    }
  }
}

// A host resets a plug-in by a new set-up (VST 3 setActive off and on, VST 2.4 suspend and
// resume): the latency's dry lines must not give back the signal from before it.
TEST(ZAudioPluginBypass, ASetUpEmptiesTheDryLinesOfTheLatency) {
  auto* made = new BlockPlugin;
  made->latency = 700;
  Rig rig(false, 2, 2, made);
  ASSERT_FALSE(rig.plugin->DryLines().empty());
  rig.plugin->SetBypass(true);
  rig.FillInput(0.5f, -0.5f);
  for (int i = 0; i < 6; ++i) rig.Run();  // past the 50 ms fade: the delayed dry signal
  EXPECT_EQ(rig.outL[0], 0.5f);
  rig.host.ApplyChannelCounts(false);
  rig.FillInput(0.0f, 0.0f);
  rig.Run();
  EXPECT_EQ(MaxAbs(rig.outL), 0.0f);
  EXPECT_EQ(MaxAbs(rig.outR), 0.0f);
  // The lines still delay by the latency afterwards.
  rig.FillInput(1.0f, 1.0f);
  rig.Run();
  rig.Run();
  EXPECT_EQ(rig.outL[700 - kBlock - 1], 0.0f);
  EXPECT_EQ(rig.outL[700 - kBlock], 1.0f);
}

TEST(ZAudioPluginTransport, MissingFieldsFollowTheLastBlock) {
  Rig rig;
  rig.Setup();  // the transport starts again
  rig.FillInput(0.1f, 0.1f);
  ASSERT_LT(rig.host.Transport().tempo, 0.0);
  const double quarterPerBlock = 120.0 * kBlock / (kRate * 60.0);
  for (int block = 0; block < 3; ++block) {
    rig.Run();
    const ZPlaybackInfo& t = rig.plugin->Transport();
    EXPECT_EQ(t.tempo, 120.0);
    EXPECT_EQ(t.samplePosition, int64_t(block) * kBlock);
    EXPECT_NEAR(t.position, block * quarterPerBlock, 1e-12);
    EXPECT_EQ(t.numerator, 4);
  }
  // A given record is taken; a jump of more than 2 quarter notes is flagged.
  rig.host.Transport() = ZPlaybackInfo();
  rig.host.Transport().tempo = 90.0;
  rig.host.Transport().position = 33.5;
  rig.host.Transport().flags = ZPlaybackInfo::kPlaying;
  rig.Run();
  const ZPlaybackInfo& t = rig.plugin->Transport();
  EXPECT_EQ(t.tempo, 90.0);
  EXPECT_EQ(t.barStart, 32.0);
  EXPECT_EQ(t.flags, ZPlaybackInfo::kPlaying | ZPlaybackInfo::kPositionJumped | ZPlaybackInfo::kTransportChanged);
}

TEST(ZAudioPluginTransport, ReportedLatencyMovesThePositionBack) {
  Rig rig;
  rig.plugin->latency = 512;
  rig.host.ApplyChannelCounts(false);
  ASSERT_EQ(rig.host.GetLatency(), 512);
  rig.host.Transport().tempo = 120.0;
  rig.host.Transport().position = 10.0;
  rig.FillInput(0.1f, 0.1f);
  rig.Run();
  EXPECT_NEAR(rig.plugin->Transport().position, 10.0 - 0.0213333, 1e-6);
  EXPECT_EQ(rig.plugin->Transport().barStart, 8.0);
  EXPECT_EQ(rig.host.Transport().position, 10.0);  // the host's record stays as given
}

TEST(ZAudioPluginSubBlocks, ChannelModesTransformAroundTheProcessing) {
  struct Case {
    int32_t mode;
    float left;
    float right;
  };
  // Input L 0.5, R 0.25; the plug-in doubles the channels it processes.
  const Case cases[] = {{0, 1.0f, 0.5f},    {1, 1.0f, 0.25f},    {2, 0.5f, 0.5f},  {3, 0.875f, 0.625f},
                        {4, 0.625f, 0.125f}, {5, 1.0f, 0.5f},     {6, 1.0f, -0.5f}, {7, 1.0f, 0.0f},
                        {8, 0.0f, 0.5f},     {9, 0.75f, 0.75f},   {10, 0.25f, -0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Rig rig;
    rig.plugin->gain = 2.0f;
    rig.plugin->SetChannelMode(c.mode);
    rig.Setup();
    rig.FillInput(0.5f, 0.25f);
    rig.Run();
    EXPECT_FLOAT_EQ(rig.outL[7], c.left);
    EXPECT_FLOAT_EQ(rig.outR[kBlock - 1], c.right);
    // The transforms work on copies: the host's input is untouched.
    EXPECT_EQ(rig.inL[7], 0.5f);
    EXPECT_EQ(rig.inR[7], 0.25f);
  }
}

// Events queued before a set-up were timed for the old rate or factor: none survives it,
// and events queued after it play as usual.
TEST(ZAudioPluginSubBlocks, ASetupEmptiesTheMIDIQueue) {
  Rig rig;
  const uint8_t noteOn[4] = {0x90, 60, 100, 0};
  const uint8_t noteOff[4] = {0x80, 60, 0, 0};
  rig.plugin->ScheduleMIDIEvent(10, noteOn);
  rig.plugin->ScheduleMIDIEvent(700, noteOn);
  rig.host.SetSampleRate(96000.0);
  rig.host.ApplyChannelCounts(false);
  rig.plugin->ScheduleMIDIEvent(20, noteOff);
  rig.plugin->midiCount = 0;
  rig.Run();
  rig.Run();
  ASSERT_EQ(rig.plugin->midiCount, 1);
  EXPECT_EQ(rig.plugin->midiAt[0].status, 0x80);
}

TEST(ZAudioPluginSubBlocks, MIDIEventsCutTheBlockAndAreDispatchedAtTheirSample) {
  Rig rig;
  rig.FillInput(0.1f, 0.1f);
  const uint8_t noteOn[4] = {0x90, 60, 100, 0};
  const uint8_t noteOff[4] = {0x80, 60, 0, 0};
  const uint8_t later[4] = {0xB0, 1, 64, 0};
  rig.plugin->ScheduleMIDIEvent(100, noteOn);
  rig.plugin->ScheduleMIDIEvent(600, later);  // beyond this block
  rig.plugin->ScheduleMIDIEvent(100, noteOff);
  rig.plugin->subBlockCount = 0;
  const int64_t start = rig.plugin->frames;
  rig.Run();
  ASSERT_EQ(rig.plugin->subBlockCount, 2);
  EXPECT_EQ(rig.plugin->subBlocks[0], 100);
  EXPECT_EQ(rig.plugin->subBlocks[1], 412);
  ASSERT_EQ(rig.plugin->midiCount, 2);
  EXPECT_EQ(rig.plugin->midiAt[0].at, start + 100);
  EXPECT_EQ(rig.plugin->midiAt[0].status, 0x90);  // same time: arrival order
  EXPECT_EQ(rig.plugin->midiAt[1].status, 0x80);
  EXPECT_EQ(rig.outL[99], 0.1f);
  EXPECT_EQ(rig.outL[100], 0.1f);

  // The later event stays queued, its time moved on by the block.
  rig.plugin->subBlockCount = 0;
  rig.Run();
  ASSERT_EQ(rig.plugin->subBlockCount, 2);
  EXPECT_EQ(rig.plugin->subBlocks[0], 88);
  ASSERT_EQ(rig.plugin->midiCount, 3);
  EXPECT_EQ(rig.plugin->midiAt[2].at, start + 600);
}

// A block runs whole unless timed work asks for the modulation block length (32 here),
// and only for the sub-blocks in which it runs: the driver asks before each one, after its
// events are out.
TEST(ZAudioPluginSubBlocks, TimedWorkShortensOnlyTheSubBlocksItRunsIn) {
  struct Case {
    const char* what;
    int32_t shortLeft;
    bool always;
    bool fromMIDI;
    std::vector<int32_t> lengths;
  } const cases[] = {
      {"no timed work", 0, false, false, {512}},
      {"two sub-blocks of it", 2, false, false, {32, 32, 448}},
      {"all the time", 0, true, false, std::vector<int32_t>(16, 32)},
      {"from an event at 100 on", 0, false, true, {100, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.plugin->GetSharedContext().maxLFOBlockSize = 32;
    rig.FillInput(0.1f, 0.1f);
    const uint8_t controller[4] = {0xB0, 1, 64, 0};
    if (c.fromMIDI) rig.plugin->ScheduleMIDIEvent(100, controller);
    rig.plugin->shortLeft = c.shortLeft;
    rig.plugin->shortAlways = c.always;
    rig.plugin->shortFromMIDI = c.fromMIDI;
    rig.plugin->subBlockCount = 0;
    rig.Run();
    ASSERT_EQ(rig.plugin->subBlockCount, int32_t(c.lengths.size()));
    for (size_t i = 0; i < c.lengths.size(); ++i) EXPECT_EQ(rig.plugin->subBlocks[i], c.lengths[i]) << i;
    EXPECT_EQ(rig.outL[511], 0.1f);
  }
}

TEST(ZAudioPluginSubBlocks, AutomationPointsCutTheBlock) {
  auto* plugin = new AutomatedPlugin;
  Rig rig(false, 2, 2, plugin);
  rig.FillInput(0.1f, 0.1f);
  ASSERT_EQ(rig.host.GetPlugin()->GetHostParameterCount(), 1);
  rig.host.HostParameterChanged(300, 0, 1.0);
  plugin->subBlockCount = 0;
  rig.Run();
  ASSERT_EQ(plugin->subBlockCount, 2);
  EXPECT_EQ(plugin->subBlocks[0], 300);
  EXPECT_EQ(plugin->subBlocks[1], 212);
  EXPECT_DOUBLE_EQ(plugin->levels[0], 0.5);  // each sub-block sees the value at its start
  EXPECT_DOUBLE_EQ(plugin->levels[1], 1.0);
  EXPECT_TRUE(plugin->PendingAutomation().IsEmpty());
}

TEST(ZAudioPluginSubBlocks, SmartAutomationMovesInSteps) {
  auto* plugin = new AutomatedPlugin;
  plugin->level.SetFlag(ZParameterBase::kSubBlock, true);
  plugin->GetSharedContext().maxLFOBlockSize = 256;  // the smart length
  Rig rig(false, 2, 2, plugin);
  rig.FillInput(0.1f, 0.1f);
  rig.host.HostParameterChanged(0, 0, 0.2);
  rig.host.HostParameterChanged(1024, 0, 0.8);  // over two blocks of 512
  plugin->subBlockCount = 0;
  rig.Run();
  rig.Run();
  ASSERT_EQ(plugin->subBlockCount, 4);
  const double expected[] = {0.2, 0.35, 0.5, 0.65};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(plugin->subBlocks[i], 256) << i;
    EXPECT_NEAR(plugin->levels[i], expected[i], 1e-12) << i;
  }
  EXPECT_NEAR(plugin->level.GetNormalized(), 0.8, 1e-12);
  EXPECT_TRUE(plugin->PendingAutomation().IsEmpty());
}

TEST(ZAudioPluginSubBlocks, AQueuedEventWakesASleepingPlugin) {
  Rig rig(true);
  ASSERT_TRUE(rig.plugin->IsAsleep());
  const uint8_t noteOn[4] = {0x90, 60, 100, 0};
  rig.plugin->ScheduleMIDIEvent(0, noteOn);
  rig.Run();
  EXPECT_FALSE(rig.plugin->IsAsleep());
  EXPECT_EQ(rig.plugin->midiCount, 1);
}

TEST(ZAudioPluginSubBlocks, SurroundModeProcessesOnlyEnabledChannelsAndAppliesGains) {
  ZRecordingHost host;
  auto* plugin = new BlockPlugin;
  plugin->optionSleepOnSilence = false;
  plugin->gain = 2.0f;
  host.AttachPlugin(plugin, ZString("Block"));
  plugin->SetChannelMode(ZAudioPlugin::kModeSurround);
  plugin->Surround().enables[1] = 0;
  plugin->Surround().gains[2] = 0.5;
  host.SetBlockSize(kBlock);
  host.SetSampleRate(kRate);
  host.SetChannelCounts(4, 4);
  host.ApplyChannelCounts(false);
  ASSERT_EQ(plugin->GetChannelCount(), 3);
  std::vector<float> in[4], out[4];
  float* ins[4];
  float* outs[4];
  for (int c = 0; c < 4; ++c) {
    in[c].assign(kBlock, 0.1f * float(c + 1));
    out[c].assign(kBlock, 0.0f);
    ins[c] = in[c].data();
    outs[c] = out[c].data();
  }
  for (int i = 0; i < 6; ++i) host.ProcessAudio(ins, outs, kBlock);
  EXPECT_FLOAT_EQ(out[0][9], 0.2f);
  EXPECT_FLOAT_EQ(out[1][9], 0.2f);  // disabled: passed through
  EXPECT_FLOAT_EQ(out[2][9], 0.3f);  // 0.3 x 2 x gain 0.5
  EXPECT_FLOAT_EQ(out[3][9], 0.8f);
}

TEST(ZAudioPluginSubBlocks, OversamplingRunsTheDriverAtTheHigherRate) {
  Rig rig;
  rig.plugin->OversamplingNormal().Value().Set(3);  // 4x
  rig.Setup();
  ASSERT_EQ(rig.plugin->GetOversamplingFactor(), 4);
  ASSERT_NE(rig.plugin->oversampler, nullptr);
  for (int32_t i = 0; i < kBlock; ++i) rig.inL[i] = rig.inR[i] = float(i) / kBlock;
  const int64_t frames = rig.plugin->frames;
  rig.Run();
  EXPECT_EQ(rig.plugin->lastBlockFrames, 4 * kBlock);
  EXPECT_EQ(rig.plugin->frames - frames, 4 * kBlock);
  EXPECT_EQ(rig.plugin->oversampler->upsampled, 2);
  EXPECT_EQ(rig.outL[300], rig.inL[300]);
  EXPECT_EQ(rig.outR[511], rig.inR[511]);
}

TEST(ZAudioPluginFrame, MutedOrAuditioningTheDifferenceOfAnUnchangedSignalIsSilent) {
  Rig muted;
  muted.FillInput(0.5f, 0.25f);
  muted.plugin->SetState(ZAudioPlugin::kMuted, true);
  muted.Run();
  EXPECT_EQ(MaxAbs(muted.outL) + MaxAbs(muted.outR), 0.0f);

  Rig audition;
  audition.plugin->optionAuditionDifference = true;
  audition.Setup();
  audition.FillInput(0.5f, 0.25f);
  audition.Run();
  EXPECT_EQ(MaxAbs(audition.outL) + MaxAbs(audition.outR), 0.0f);
  audition.plugin->gain = 2.0f;
  audition.Run();
  EXPECT_EQ(audition.outL[5], 0.5f);  // only what the plug-in changed
}

TEST(ZAudioPluginFrame, ShortAndOverlongBlocksWithoutAllocation) {
  Rig rig;
  const int32_t longBlock = 5 * kBlock + 37;
  std::vector<float> inL(longBlock), inR(longBlock), outL(longBlock), outR(longBlock);
  for (int32_t i = 0; i < longBlock; ++i) {
    inL[i] = float(i % 100) / 100.0f;
    inR[i] = -inL[i];
  }
  float* ins[2] = {inL.data(), inR.data()};
  float* outs[2] = {outL.data(), outR.data()};
  rig.host.ProcessAudio(ins, outs, longBlock);  // warm-up
  ZAllocationCounter counter;
  rig.host.ProcessAudio(ins, outs, longBlock);
  rig.host.ProcessAudio(ins, outs, 1);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(outL, inL);
  EXPECT_EQ(outR, inR);
  EXPECT_EQ(rig.plugin->GetLastBlockLength(), 1);
}

TEST(ZAudioPluginFrame, NoAllocationPerBlockAfterWarmUp) {
  Rig rig(true);
  rig.plugin->optionLimiter = true;
  rig.plugin->SetChannelMode(3);
  rig.plugin->OversamplingNormal().Value().Set(1);
  rig.plugin->latency = 64;  // dry and unprocessed lines
  rig.Setup();
  rig.FillInput(0.5f, 0.25f);
  rig.Run();
  rig.plugin->SetBypass(true);
  ZAllocationCounter counter;
  for (int i = 0; i < 8; ++i) rig.Run();
  rig.FillInput(0.0f, 0.0f);
  for (int i = 0; i < 4; ++i) rig.Run();
  EXPECT_EQ(counter.Count(), 0);
}

TEST(ZAudioPluginFrame, DeferredLatencyUpdateIsArmedByBlocksAndRunByTheTimer) {
  Rig rig;
  rig.FillInput(0.1f, 0.1f);
  rig.plugin->latency = 100;
  rig.plugin->LatencyChangeEvent().ExecuteImmediately({nullptr, rig.plugin, 1});
  ASSERT_EQ(rig.plugin->GetLatencyCountdown(), 12000);
  const int reports = rig.host.Count("latency");
  for (int i = 0; i < 24; ++i) rig.Run();
  EXPECT_TRUE(rig.plugin->IsLatencyUpdateDue());
  EXPECT_EQ(rig.host.Count("latency"), reports);  // never from the audio thread
  rig.host.OnTimer();
  ASSERT_EQ(rig.host.Count("latency"), reports + 1);
  EXPECT_EQ(rig.host.Calls().back().index, 100);
  EXPECT_FALSE(rig.plugin->IsLatencyUpdateDue());
}

// Without an editor the message thread ticks the interface itself: the deferred latency
// update reaches the host.
TEST(ZAudioPluginFrame, WithoutAnEditorTheMessageThreadReportsADeferredLatency) {
  // The thread's waits step the test clock: its interface ticks come round by round.
  ZSteppedWaits waits;
  ZWindowsModule module;
  ASSERT_TRUE(module.RunMessageThread());
  std::unique_ptr<Rig> rig;
  int reports = 0;
  {
    // The test plays host and audio thread: the thread's rounds wait meanwhile.
    ZScopedLock gui(ZGUIEventPump::WindowLock());
    rig = std::make_unique<Rig>();
    rig->FillInput(0.1f, 0.1f);
    rig->plugin->latency = 100;
    rig->plugin->LatencyChangeEvent().ExecuteImmediately({nullptr, rig->plugin, 1});
    reports = rig->host.Count("latency");
    for (int i = 0; i < 24; ++i) rig->Run();
    ASSERT_TRUE(rig->plugin->IsLatencyUpdateDue());
  }
  EXPECT_TRUE(waits.Until([&] { return !rig->plugin->IsLatencyUpdateDue(); }));
  // Held, the lock keeps the thread's next round out while the host's record is read.
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  EXPECT_FALSE(rig->plugin->IsLatencyUpdateDue());
  ASSERT_EQ(rig->host.Count("latency"), reports + 1);
  EXPECT_EQ(rig->host.Calls().back().index, 100);
  rig.reset();
}

} // namespace

namespace {

// The options and the Bypass switch change on the GUI thread while blocks run: every
// value the audio thread reads of them is an atomic (ThreadSanitizer stays quiet).
TEST(ZAudioPluginOptionsThreads, OptionsAndBypassToggleWhileBlocksRun) {
  Rig rig;
  rig.FillInput(0.25f, 0.25f);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    while (!done.load()) rig.Run();
  });
  for (int i = 0; i < 400; ++i) {
    const bool on = (i & 1) != 0;
    rig.plugin->optionSmartBypass = !on;
    rig.plugin->optionAuditionDifference = on;
    rig.plugin->optionSleepOnSilence = on;
    rig.plugin->optionLimiter = on;
    rig.plugin->SetBypass(on);
    if (i % 50 == 0) std::this_thread::yield();
  }
  done = true;
  audio.join();
  EXPECT_TRUE(rig.plugin->Bypass().IsOn());
}

} // namespace

namespace {

// Two multiparameters, each driving a target of its own, and a modulator, under a stereo
// host at 48 kHz with 4,096-frame blocks: the plug-in records each sub-block's length.
class TimedPlugin : public ZAudioPlugin {
public:
  TimedPlugin() : ZAudioPlugin(ZString("Timed")) {
    SetMultiparameterCount(2);
    SetModulatorCount(1);
    optionSleepOnSilence = false;
    targetA.Init(this, ZString("Target A"), ZString(), ZString());
    targetB.Init(this, ZString("Target B"), ZString(), ZString());
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    if (lengthCount < int32_t(std::size(lengths))) lengths[lengthCount] = count;
    ++lengthCount;
    for (int32_t c = 0; c < GetChannelCount(); ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs ? inputs[c][i] : 0.0f;
  }
  std::vector<int32_t> Lengths() const {
    return std::vector<int32_t>(lengths, lengths + std::min(lengthCount, int32_t(std::size(lengths))));
  }
  ZParameterNumber targetA, targetB;
  int32_t lengths[256] = {};
  int32_t lengthCount = 0;
};

struct TimedRig {
  static constexpr int32_t kHostBlock = 4096;
  TimedRig() : plugin(new TimedPlugin) {
    host.AttachPlugin(plugin, ZString("Timed"));
    host.SetBlockSize(kHostBlock);
    host.SetSampleRate(kRate);
    host.SetChannelCounts(2, 2);
    host.ApplyChannelCounts(false);
    for (auto* v : {&inL, &inR, &outL, &outR}) v->assign(kHostBlock, 0.25f);
  }
  ZMultiParameter& M(int32_t i) { return *plugin->GetMultiParameter(i); }
  ZLFO& Modulator() { return *plugin->GetLFO(0); }
  // A link over the whole range from multiparameter `i` to the parameter named `target`.
  void Link(int32_t i, const ZString& target) {
    ZTargetParameter& link = M(i).AddLink(target);
    link.Value.SetNormalizedQuiet(0.0);
    link.MaxValue.SetNormalizedQuiet(1.0);
  }
  // Mode, Speed and Switch time of multiparameter `i`, resting at `value`, as a loaded
  // state leaves it.
  void Shape(int32_t i, int32_t mode, double speed, double switchTime, double value = 0.0) {
    ZMultiParameter& m = M(i);
    m.Mode = mode;
    m.Speed.Value().Set(speed);
    m.SwitchTime.Value().Set(switchTime);
    m.Value.Write(value);
    m.ResetRuntime();
    m.UpdateTargets(false, true);
    ZMultiParameter::CheckTimedWork(*plugin);
  }
  // An edit of multiparameter `i`'s Value, as an editor's knob or a modulator makes it.
  void Move(int32_t i, double value) {
    M(i).Value.SetNormalizedQuiet(value);
    M(i).Value.SetNormalized(value);
  }
  int32_t HostIndex(ZParameterBase& p) {
    const int32_t index = plugin->GetParameterIndexOf(&p);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, plugin->GetHostParameterCount());
    return index;
  }
  void Run(int32_t frames) {
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    plugin->lengthCount = 0;
    host.ProcessAudio(ins, outs, frames);
  }
  ZRecordingHost host;
  TimedPlugin* plugin;
  std::vector<float> inL, inR, outL, outR;
};

// `count` sub-blocks of `length` each, run after run.
std::vector<int32_t> Runs(std::initializer_list<std::pair<int32_t, int32_t>> runs) {
  std::vector<int32_t> lengths;
  for (const auto& [count, length] : runs) lengths.insert(lengths.end(), size_t(count), length);
  return lengths;
}

// The root cuts its sub-blocks to the modulation length (32 frames) only while timed work
// runs or is about to start, asked before each sub-block; otherwise it runs the host's
// block in pieces of up to 1,024 frames. Each case arranges the work, then runs one host
// call of 4,096 and, in a new instance, one of 64 frames, and reads the cuts. The
// automation points fall at frame 1,000 and 40. A Switch of 1/32 s (1,500 frames) is over
// after 47 sub-blocks, a Trigger of the same time after 94 (up, then down).
TEST(ZAudioPluginSubBlocks, TimedWorkCutsTheHostsBlockExactlyWhileItRuns) {
  struct Case {
    const char* what;
    // Before the first block (an analysing modulator needs a set-up), then after it.
    std::function<void(TimedRig&)> configure;
    std::function<void(TimedRig&, int32_t point)> arrange;
    std::vector<int32_t> lengths4096, lengths64;
  };
  auto glide = [](TimedRig& rig) { rig.Shape(0, ZMultiParameter::kNormal, 1.0, 0.0); };
  auto follower = [](TimedRig& rig, bool on) {
    ZLFO& lfo = rig.Modulator();
    lfo.Mode = ZLFO::kFollower;
    lfo.Enabled.SetOn(on);
    lfo.Enabled.NotifyChanged();
    rig.plugin->Setup();
  };
  const Case cases[] = {
      {"nothing moving (a glide and a switch at rest)",
       [](TimedRig& rig) {
         rig.Shape(0, ZMultiParameter::kNormal, 1.0, 0.0);
         rig.Shape(1, ZMultiParameter::kSwitch, 0.0, 0.03125);
       },
       nullptr, Runs({{4, 1024}}), Runs({{1, 64}})},
      {"a glide running", glide,
       [](TimedRig& rig, int32_t) {
         rig.Move(0, 1.0);
         rig.Run(64);  // under way, a second of it to go
       },
       Runs({{128, 32}}), Runs({{2, 32}})},
      {"a glide about to start at an automation point", glide,
       [](TimedRig& rig, int32_t point) { rig.host.HostParameterChanged(point, rig.HostIndex(rig.M(0).Value), 1.0); },
       Runs({{1, 1000}, {96, 32}, {1, 24}}), Runs({{1, 40}, {1, 24}})},
      {"a Switch transition",
       [](TimedRig& rig) { rig.Shape(1, ZMultiParameter::kSwitch, 0.0, 0.03125); },
       [](TimedRig& rig, int32_t) { rig.Move(1, 1.0); }, Runs({{47, 32}, {2, 1024}, {1, 544}}), Runs({{2, 32}})},
      {"a Trigger transition",
       [](TimedRig& rig) { rig.Shape(1, ZMultiParameter::kTrigger, 0.0, 0.03125); },
       [](TimedRig& rig, int32_t) { rig.Move(1, 1.0); }, Runs({{94, 32}, {1, 1024}, {1, 64}}), Runs({{2, 32}})},
      {"an enabled modulator analysing audio", [&](TimedRig& rig) { follower(rig, true); }, nullptr,
       Runs({{128, 32}}), Runs({{2, 32}})},
      {"an analysing modulator switched on at an automation point (by a multiparameter)",
       [&](TimedRig& rig) {
         follower(rig, false);
         rig.Link(0, rig.plugin->GetParameterName(rig.plugin->GetParameterIndexOf(&rig.Modulator().Enabled)));
         rig.Shape(0, ZMultiParameter::kNormal, 0.0, 0.0);
       },
       [](TimedRig& rig, int32_t point) { rig.host.HostParameterChanged(point, rig.HostIndex(rig.M(0).Value), 1.0); },
       Runs({{1, 1000}, {96, 32}, {1, 24}}), Runs({{1, 40}, {1, 24}})},
      {"an update that met a busy list, retried",
       [](TimedRig& rig) { rig.Shape(0, ZMultiParameter::kNormal, 0.0, 0.0); },
       [](TimedRig& rig, int32_t) {
         ZLockHolder editor(rig.plugin->MultiParameterListLock());
         rig.host.HostParameterChanged(100, rig.HostIndex(rig.M(0).Value), 0.75);
         rig.Run(TimedRig::kHostBlock);
         EXPECT_NEAR(rig.plugin->targetA.GetAutomationValue(), 0.0, 1e-12) << "mapped through a busy list";
       },
       Runs({{1, 32}, {3, 1024}, {1, 992}}), Runs({{2, 32}})},
      {"Meter-mode multiparameters only",
       [](TimedRig& rig) {
         rig.Shape(0, ZMultiParameter::kMeter, 0.0, 0.0);
         rig.Shape(1, ZMultiParameter::kMeter, 0.0, 0.0);
       },
       [](TimedRig& rig, int32_t) {
         rig.plugin->targetA.SetValueNormalized(0.25);
         rig.plugin->targetB.SetValueNormalized(0.75);
       },
       Runs({{4, 1024}}), Runs({{1, 64}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const int32_t frames : {4096, 64}) {
      SCOPED_TRACE(frames);
      TimedRig rig;
      rig.Link(0, ZString("Target A"));
      rig.Link(1, ZString("Target B"));
      c.configure(rig);
      rig.Run(64);  // the first block applies host changes at once
      if (c.arrange) c.arrange(rig, frames == 4096 ? 1000 : 40);
      rig.Run(frames);
      EXPECT_EQ(rig.plugin->Lengths(), frames == 4096 ? c.lengths4096 : c.lengths64);
    }
  }
}

} // namespace
