/*
 * Checks how the bands' gain curves become one curve per channel and reach the hosting plug-in.
 * Bands report through ReportGainCurve, where band 0 overwrites the merged buffer and later bands
 * lower it sample by sample, so reports must come in band order. ForwardGainCurve then applies the
 * dry/wet amount in place and passes the buffers to the parent, here a RecordingHost.
 * FinishGainCurve is the block's entry to that last step and gives way when the parameter lock is
 * busy.
 */
#include "plugin/multiband/ZAudioPluginMB.h"

#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/multiband/testing/ZMultibandTestPlugins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kFrames = 16;

// Records what a hosting plug-in is told.
class RecordingHost : public ZAudioPlugin {
public:
  RecordingHost() : ZAudioPlugin(ZString("Host")) {}
  void ReportGainCurve(ZAudioPlugin* reporter, float* const* curves, int32_t frames, int32_t channels) override {
    ++reports;
    lastReporter = reporter;
    lastFrames = frames;
    lastChannels = channels;
    // A fixed record: the allocation test runs through this too.
    firstCount = curves && curves[0] ? std::min(frames, kFrames) : 0;
    for (int32_t i = 0; i < firstCount; ++i) first[i] = curves[0][i];
  }
  int reports = 0;
  ZAudioPlugin* lastReporter = nullptr;
  int32_t lastFrames = 0, lastChannels = 0;
  float first[kFrames] = {};
  int32_t firstCount = 0;
};

class GainCurve : public ::testing::Test {
protected:
  void SetUp() override {
    mb.PrepareParameters();
    mb.SetGainCurveOptions(ZAudioPlugin::kGainCurveChain);
    mb.SetSampleRate(48000.0);
    mb.Setup();
    // Fewer bands than the module has, so that band 4 exists below as a module beyond the count.
    mb.SetBandCount(3);
    ASSERT_EQ(mb.GetGainCurveCount(), 2);
    ASSERT_GE(mb.GetGainCurveCapacity(0), kFrames);
  }

  // Band `band` reports the constant `value` on both channels (or no curves).
  void Report(int32_t band, float value, bool present = true) {
    std::vector<float> left(kFrames, value), right(kFrames, value);
    float* curves[2] = {left.data(), right.data()};
    // The vectors end with this call, which works because the merge copies or compares the samples
    // before it returns.
    mb.ReportGainCurve(mb.bands[size_t(band)], present ? curves : nullptr, kFrames, 2);
  }
  // Channel c of the merged curve, checked to be constant.
  float Merged(int32_t c = 0) {
    const float* curve = mb.GetGainCurve(c);
    for (int32_t i = 1; i < kFrames; ++i) EXPECT_EQ(curve[i], curve[0]);
    return curve[0];
  }
  // Presets the buffers without a report from band 0, so that a later band can be tested alone.
  void SetMerged(float value) {
    for (int32_t c = 0; c < 2; ++c) std::fill(mb.GetGainCurve(c), mb.GetGainCurve(c) + kFrames, value);
  }

  ZTestMultiband mb;
};

TEST_F(GainCurve, BandsMergeToTheSampleWiseMinimum) {
  // Band 0 sets 0.5, band 1 lowers it to 0.25, and band 2's 0.75 leaves it there.
  Report(0, 0.5f);
  Report(1, 0.25f);
  Report(2, 0.75f);
  EXPECT_EQ(Merged(0), 0.25f);
  EXPECT_EQ(Merged(1), 0.25f);
  // Each block starts again from band 0's report.
  Report(0, 0.9f);
  // A minimum with the old content would have stayed at 0.25.
  EXPECT_EQ(Merged(0), 0.9f);
  // Curves varying per sample: the minimum sample by sample.
  std::vector<float> a(kFrames), b(kFrames);
  // One curve rises and the other falls, meeting at 0.5 on sample 8; at sample 12 they hold 0.75
  // and 0.25, so the second wins.
  for (int32_t i = 0; i < kFrames; ++i) a[size_t(i)] = float(i) / kFrames, b[size_t(i)] = 1.0f - float(i) / kFrames;
  float* ca[2] = {a.data(), a.data()};
  float* cb[2] = {b.data(), b.data()};
  mb.ReportGainCurve(mb.bands[0], ca, kFrames, 2);
  mb.ReportGainCurve(mb.bands[1], cb, kFrames, 2);
  for (int32_t i = 0; i < kFrames; ++i) EXPECT_EQ(mb.GetGainCurve(1)[i], std::min(a[size_t(i)], b[size_t(i)])) << i;
}

TEST_F(GainCurve, MutedBypassedAndInactiveBands) {
  const struct {
    const char* what;
    int32_t band;
    float expected;
    bool mute, bypass;
  } cases[] = {
      {"muted band 0 starts from 1.0", 0, 1.0f, true, false},
      {"muted band 1 changes nothing", 1, 0.5f, true, false},
      {"bypassed module of band 0 gives 1.0", 0, 1.0f, false, true},
      {"bypassed module of band 1 changes nothing", 1, 0.5f, false, true},
      {"band beyond the count changes nothing", 4, 0.5f, false, false},
  };
  for (const auto& c : cases) {
    // The preset 0.5 lies between the reported 0.125 and the neutral 1.0, so merged, ignored and
    // reset to neutral each leave a different value.
    SetMerged(0.5f);
    mb.BandMute(c.band).SetOn(c.mute);
    mb.bands[size_t(c.band)]->Bypass().SetOn(c.bypass);
    Report(c.band, 0.125f);
    EXPECT_EQ(Merged(0), c.expected) << c.what;
    EXPECT_EQ(Merged(1), c.expected) << c.what;
    // The module is shared by all cases, so the switches go back before the next one.
    mb.BandMute(c.band).SetOn(false);
    mb.bands[size_t(c.band)]->Bypass().SetOn(false);
  }
  // Absent curves: band 0 starts from 1.0, others change nothing.
  SetMerged(0.5f);
  Report(1, 0.0f, false);
  EXPECT_EQ(Merged(), 0.5f);
  Report(0, 0.0f, false);
  EXPECT_EQ(Merged(), 1.0f);
}

TEST_F(GainCurve, BufferSmallerThanTheBlockEndsTheMerge) {
  SetMerged(0.5f);
  // One frame over the capacity makes the merge return before it writes, for the copy of band 0 as
  // for the minimum of band 1.
  const int32_t tooLong = mb.GetGainCurveCapacity(0) + 1;
  std::vector<float> curve(size_t(tooLong), 0.125f);
  float* curves[2] = {curve.data(), curve.data()};
  mb.ReportGainCurve(mb.bands[0], curves, tooLong, 2);
  mb.ReportGainCurve(mb.bands[1], curves, tooLong, 2);
  EXPECT_EQ(Merged(0), 0.5f);
  EXPECT_EQ(Merged(1), 0.5f);
}

TEST_F(GainCurve, ForwardAppliesDryWetAndReportsUpwards) {
  RecordingHost host;
  mb.SetParent(&host);
  // The merged value becomes in x d + (1 - d): 0.2 at 0.5 gives 0.1 + 0.5 = 0.6. The two flags win
  // over the parameter, so 0.3 and 0.7 in the first two rows have no effect.
  const struct {
    uint8_t wet100, wet0;
    double dryWet;
    float in, out;
  } cases[] = {
      {1, 0, 0.3, 0.2f, 0.2f},  // "DryWet100": unchanged
      {0, 1, 0.7, 0.2f, 1.0f},  // "DryWet0": no gain change at all
      {0, 0, 0.5, 0.2f, 0.6f},
      {0, 0, 1.0, 0.2f, 0.2f},
  };
  for (const auto& c : cases) {
    mb.dryWet100 = c.wet100;
    mb.dryWet0 = c.wet0;
    mb.dryWet.Value().Set(c.dryWet);
    SetMerged(c.in);
    mb.ForwardGainCurve(2, kFrames);
    EXPECT_FLOAT_EQ(Merged(0), c.out);
    EXPECT_FLOAT_EQ(Merged(1), c.out);
    EXPECT_EQ(host.lastReporter, &mb);
    EXPECT_EQ(host.lastFrames, kFrames);
    ASSERT_EQ(host.firstCount, kFrames);
    EXPECT_FLOAT_EQ(host.first[0], c.out);
  }
  // The host is a local and ends before the fixture's module, so the parent pointer is cleared
  // first.
  mb.SetParent(nullptr);
}

TEST(GainCurveThreads, BusyLockKeepsTheBlockFromTheHost) {
  ZTestMultiband mb;
  mb.PrepareParameters();
  mb.SetGainCurveOptions(ZAudioPlugin::kGainCurveChain);
  mb.SetSampleRate(48000.0);
  mb.Setup();
  RecordingHost host;
  mb.SetParent(&host);
  mb.FinishGainCurve(kFrames);
  EXPECT_EQ(host.reports, 1);

  std::atomic<bool> held{false}, release{false};
  std::thread setup([&] {
    // held is raised only once the lock is taken, so the call to FinishGainCurve below is sure to
    // meet a busy lock.
    mb.ParameterLock().Lock(true, true, false);
    held = true;
    while (!release) std::this_thread::yield();
    mb.ParameterLock().Unlock(true);
  });
  while (!held) std::this_thread::yield();
  mb.FinishGainCurve(kFrames);
  release = true;
  // After the join the lock is free again. The skipped block isn't made up for: the count stays at
  // 1, and the next call brings it to 2.
  setup.join();
  EXPECT_EQ(host.reports, 1);
  mb.FinishGainCurve(kFrames);
  EXPECT_EQ(host.reports, 2);
  mb.SetParent(nullptr);
}

TEST_F(GainCurve, MergeAndForwardAllocateNothing) {
  RecordingHost host;
  mb.SetParent(&host);
  std::vector<float> curve(kFrames, 0.5f);
  float* curves[2] = {curve.data(), curve.data()};
  // Starts after the curve and the host are in place, so only the ten blocks are counted.
  ZAllocationCounter counter;
  for (int i = 0; i < 10; ++i) {
    for (int32_t b = 0; b < 3; ++b) mb.ReportGainCurve(mb.bands[size_t(b)], curves, kFrames, 2);
    mb.FinishGainCurve(kFrames);
  }
  EXPECT_EQ(counter.Count(), 0);
  mb.SetParent(nullptr);
}

} // namespace
