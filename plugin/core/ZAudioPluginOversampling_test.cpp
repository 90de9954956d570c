// The core's filtering oversampler and loudness compensation, driven through a recording
// host like a real one.
#include "plugin/core/ZAudioPlugin.h"

#include "library/platform/ZRealTimeWatch.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZFilteringOversampler.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/core/testing/ZRecordingHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int32_t kBlock = 512;

// output = input x gain on every channel; an own latency in samples at its own rate.
class GainPlugin : public ZAudioPlugin {
public:
  GainPlugin() : ZAudioPlugin(ZString("Gain")) {}
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    frames += count;
    for (int32_t c = 0; c < GetChannelCount(); ++c) {
      const float* in = inputs ? inputs[c] : nullptr;
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = in ? in[i] * gain : 0.0f;
    }
  }
  int32_t GetLatency() override { return latency; }

  int64_t frames = 0;
  float gain = 1.0f;
  int32_t latency = 0;
};

struct Rig {
  explicit Rig(double rate) : rate(rate) {
    plugin = new GainPlugin;
    host.AttachPlugin(plugin, ZString("Gain"));
    host.SetBlockSize(kBlock);
    host.SetSampleRate(rate);
    host.SetChannelCounts(2, 2);
    host.ApplyChannelCounts(false);
  }
  // Runs x (both channels) through the host in blocks; returns the left output. The
  // buffers are the rig's, so a second run of the same length allocates nothing.
  const std::vector<float>& Run(const std::vector<float>& x) {
    inL.assign(x.begin(), x.end());
    inR.assign(x.begin(), x.end());
    outL.resize(x.size());
    outR.resize(x.size());
    for (size_t at = 0; at < x.size(); at += kBlock) {
      const int32_t n = int32_t(std::min(x.size() - at, size_t(kBlock)));
      float* ins[2] = {inL.data() + at, inR.data() + at};
      float* outs[2] = {outL.data() + at, outR.data() + at};
      host.ProcessAudio(ins, outs, n);
    }
    return outL;
  }
  std::vector<float> Sine(double frequency, size_t n, float amplitude = 1.0f) const {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = amplitude * float(std::sin(2.0 * kPi * frequency * double(i) / rate));
    return v;
  }

  double rate;
  ZRecordingHost host;
  GainPlugin* plugin;
  std::vector<float> inL, inR, outL, outR;
};

TEST(ZAudioPluginOversampling, HighQualityTwiceAtNinetySixKilohertz) {
  Rig rig(96000.0);
  rig.plugin->latency = 100;
  rig.plugin->OversamplingNormal().Value().Set(1);  // "2x"
  rig.plugin->HighQualityOversampling().SetOn(true);
  rig.plugin->Setup();
  ASSERT_EQ(rig.plugin->GetOversamplingFactor(), 2);
  ASSERT_NE(dynamic_cast<ZFilteringOversampler*>(rig.plugin->GetOversampler()), nullptr);
  const int32_t latency = rig.plugin->GetReportedLatency();
  EXPECT_EQ(latency, 100 / 2 + 1536);
  // The plug-in's own latency is not real here: only the oversampler's delays the audio.
  const std::vector<float> x = rig.Sine(1000.0, 12000);
  const int64_t before = rig.plugin->frames;
  const std::vector<float> y = rig.Run(x);
  EXPECT_EQ(rig.plugin->frames - before, 2 * int64_t(x.size()));
  // After the 50 ms fade-in from the dry signal of a new plug-in.
  for (size_t i = 6000; i < x.size(); ++i) ASSERT_NEAR(y[i], x[i - 1536], 1e-3) << i;
}

TEST(ZAudioPluginOversampling, OneTimesMakesNoOversamplerCall) {
  Rig rig(48000.0);
  rig.plugin->Setup();
  ASSERT_EQ(rig.plugin->GetOversamplingFactor(), 1);
  EXPECT_EQ(rig.plugin->GetOversampler(), nullptr);
  const std::vector<float> x = rig.Sine(1000.0, 2048);
  const int64_t before = rig.plugin->frames;
  EXPECT_EQ(rig.Run(x), x);
  EXPECT_EQ(rig.plugin->frames - before, int64_t(x.size()));
}

TEST(ZAudioPluginOversampling, SteadyOversampledBlocksAllocateNothing) {
  Rig rig(48000.0);
  rig.plugin->OversamplingNormal().Value().Set(3);  // "4x"
  rig.plugin->HighQualityOversampling().SetOn(true);
  rig.plugin->Setup();
  const std::vector<float> x = rig.Sine(440.0, 8 * kBlock);
  rig.Run(x);
  ZAllocationCounter counter;
  rig.Run(x);
  EXPECT_EQ(counter.Count(), 0);
}

// Blocks that meet a state load holding the processing lock pass their input on as late as
// the host was told, so an impulse train keeps its places through the dry stretch. Impulses
// within the latency before either edge of the stretch are left out: the processing never
// sees the ones before the second edge, and gives again after the stretch the ones before
// the first that its filters still hold.
TEST(ZAudioPluginOversamplingThreads, DryBlocksKeepTheReportedLatencySoImpulsesFallInPlace) {
  Rig rig(48000.0);
  rig.plugin->OversamplingNormal().Value().Set(1);  // "2x"
  rig.plugin->HighQualityOversampling().SetOn(true);
  rig.host.ApplyChannelCounts(false);
  ASSERT_EQ(rig.plugin->GetOversamplingFactor(), 2);
  const int32_t latency = rig.host.GetLatency();
  ASSERT_GT(latency, 0);
  ASSERT_LT(latency, 3 * kBlock);
  constexpr int32_t kBlocks = 48, kDryFrom = 20, kDryTo = 26, kPeriod = 997;
  const int64_t dryFrom = int64_t(kDryFrom) * kBlock, dryTo = int64_t(kDryTo) * kBlock;
  std::vector<float> x(size_t(kBlocks) * kBlock, 0.0f);
  std::vector<int64_t> impulses;
  // After the new plug-in's 50 ms fade-in; none whose echo would leave the recording.
  for (int64_t p = 4000; p + latency + kBlock < int64_t(x.size()); p += kPeriod) {
    const bool hidden = (p >= dryFrom - latency && p < dryFrom) || (p >= dryTo - latency && p < dryTo);
    if (hidden) continue;
    x[size_t(p)] = 1.0f;
    impulses.push_back(p);
  }
  std::vector<float> inL(x), inR(x), outL(x.size()), outR(x.size());
  ZRealTimeWatch watch;
  std::unique_ptr<ZLockHolder> loading;
  for (int32_t k = 0; k < kBlocks; ++k) {
    if (k == kDryFrom) loading = std::make_unique<ZLockHolder>(rig.plugin->ProcessingLock(), ZRealTimeGuard::Scope::kStateLoad);
    if (k == kDryTo) loading.reset();
    float* ins[2] = {inL.data() + size_t(k) * kBlock, inR.data() + size_t(k) * kBlock};
    float* outs[2] = {outL.data() + size_t(k) * kBlock, outR.data() + size_t(k) * kBlock};
    rig.host.ProcessAudio(ins, outs, kBlock);
  }
  if (ZRealTimeGuard::kEnabled) {
    // Only the blocks that met the load; no block waited for a lock.
    EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kDryBlock), kDryTo - kDryFrom);
    EXPECT_EQ(watch.DryBlocks(ZRealTimeGuard::Scope::kStateLoad), kDryTo - kDryFrom);
    EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kAllocation), 0) << watch.Describe(5);
    EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kWait), 0) << watch.Describe(5);
  }
  int32_t inStretch = 0, around = 0;
  for (const int64_t p : impulses) {
    const int64_t at = p + latency;
    int64_t loudest = at - kPeriod / 2;
    for (int64_t i = at - kPeriod / 2; i < at + kPeriod / 2; ++i)
      if (std::fabs(outL[size_t(i)]) > std::fabs(outL[size_t(loudest)])) loudest = i;
    EXPECT_EQ(loudest, at) << "impulse at " << p;
    EXPECT_EQ(outR[size_t(at)], outL[size_t(at)]) << "impulse at " << p;
    if (at >= dryFrom && at < dryTo) {
      // Passed dry: the impulse itself.
      EXPECT_EQ(outL[size_t(at)], 1.0f) << "impulse at " << p;
      ++inStretch;
    } else {
      EXPECT_GT(std::fabs(outL[size_t(at)]), 0.5f) << "impulse at " << p;
      ++around;
    }
  }
  EXPECT_GE(inStretch, 2);
  EXPECT_GE(around, 10);
}

// A host's reset (resume: a set-up) forgets the plug-in's past for its dry pass as it does
// for its lines: blocks meeting a state load right after it give out silence for the
// latency, not the input from before the reset, then their own input as late as the host
// was told.
TEST(ZAudioPluginOversamplingThreads, DryBlocksRightAfterAResetGiveNoInputFromBeforeIt) {
  Rig rig(48000.0);
  rig.plugin->OversamplingNormal().Value().Set(1);  // "2x"
  rig.plugin->HighQualityOversampling().SetOn(true);
  rig.host.ApplyChannelCounts(false);
  const int32_t latency = rig.host.GetLatency();
  ASSERT_GT(latency, 0);
  constexpr int32_t kDryBlocks = 4;
  ASSERT_LT(latency, (kDryBlocks - 1) * kBlock);
  rig.Run(rig.Sine(1000.0, 8 * kBlock, 0.5f));
  rig.host.ApplyChannelCounts(false);
  // A ramp 1, 2, 3, ...: every sample says where it came from.
  std::vector<float> inL(size_t(kDryBlocks) * kBlock), inR, outL(inL.size(), -1.0f), outR(inL.size(), -1.0f);
  for (size_t i = 0; i < inL.size(); ++i) inL[i] = float(i + 1);
  inR = inL;
  ZRealTimeWatch watch;
  {
    ZLockHolder loading(rig.plugin->ProcessingLock(), ZRealTimeGuard::Scope::kStateLoad);
    for (int32_t k = 0; k < kDryBlocks; ++k) {
      float* ins[2] = {inL.data() + size_t(k) * kBlock, inR.data() + size_t(k) * kBlock};
      float* outs[2] = {outL.data() + size_t(k) * kBlock, outR.data() + size_t(k) * kBlock};
      rig.host.ProcessAudio(ins, outs, kBlock);
    }
  }
  if (ZRealTimeGuard::kEnabled) {
    EXPECT_EQ(watch.DryBlocks(ZRealTimeGuard::Scope::kStateLoad), kDryBlocks);
  }
  for (size_t i = 0; i < outL.size(); ++i) {
    const float want = i < size_t(latency) ? 0.0f : inL[i - size_t(latency)];
    ASSERT_EQ(outL[i], want) << i;
    ASSERT_EQ(outR[i], want) << i;
  }
}

TEST(ZAudioPluginLoudness, HalvedSignalComesBackToTheInputLevel) {
  Rig rig(48000.0);
  rig.plugin->gain = 0.5f;
  rig.plugin->optionAGC = true;
  rig.plugin->Setup();
  EXPECT_EQ(rig.plugin->Loudness().GetChannelCount(), 2);
  // The hold (2 s) and the window (0.4 s) pass, then the level is measured.
  const std::vector<float> x = rig.Sine(1000.0, size_t(48000 * 3), 0.3f);
  const std::vector<float> y = rig.Run(x);
  double in = 0.0, out = 0.0;
  for (size_t i = x.size() - 9600; i < x.size(); ++i) in += double(x[i]) * x[i], out += double(y[i]) * y[i];
  EXPECT_NEAR(10.0 * std::log10(out / in), 0.0, 0.1);
  // Within the hold the compensation may not boost.
  std::vector<float> early(y.begin() + 24000, y.begin() + 48000);
  float peak = 0.0f;
  for (float v : early) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, 0.15f + 1e-6f);
  const std::vector<float> more = rig.Sine(1000.0, x.size(), 0.3f);
  ZAllocationCounter counter;
  rig.Run(more);
  EXPECT_EQ(counter.Count(), 0);
}

TEST(ZAudioPluginLoudness, SetUpWithTheWholeLatencyReportedOrNot) {
  Rig rig(48000.0);
  rig.plugin->latency = 300;
  rig.plugin->optionEnableLatencyReporting = false;
  rig.plugin->optionAGC = true;
  rig.plugin->Setup();
  EXPECT_EQ(rig.plugin->GetReportedLatency(), 0);
  EXPECT_EQ(rig.plugin->Loudness().DelayLength, 300);
  EXPECT_EQ(rig.plugin->Loudness().GetDelayLineCount(), 2);
}

} // namespace
