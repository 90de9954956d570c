// The core's filtering oversampler and loudness compensation, driven through a recording
// host like a real one.
#include "plugin/core/ZAudioPlugin.h"

#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZFilteringOversampler.h"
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
