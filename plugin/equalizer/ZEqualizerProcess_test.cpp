/*
 * Checks the block processing against double-precision references and against itself.
 * ZEqualizerRig supplies an equaliser with a state for each of two channels; a test sets band
 * fields and flags, calls Update to design the stages, then sends a signal through Process, mostly
 * by way of Filter. Filter memory stays in the rig between calls, so comparing two filtered runs
 * needs a new rig or a Reset.
 */
#include "plugin/equalizer/ZEqualizer.h"

#include "library/core/containers/testing/ZScratchPoolWatch.h"
#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/equalizer/testing/ZEqualizerTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Peak, both shelves, a notch, a harmonic series and a third-order low-pass band.
void LayOutMixedBands(ZEqualizerRig& rig) {
  const int32_t types[] = {ZBiquadFilter::kPeak, ZBiquadFilter::kLowShelf, ZBiquadFilter::kHighShelf,
                           ZBiquadFilter::kNotch, ZBiquadFilter::kPeak, ZBiquadFilter::kLowPass};
  for (int32_t i = 0; i < 6; ++i) {
    ZEqualizerBand& b = rig.Band(i);
    b.Type = types[i];
    // Frequencies are in log10 Hz: 2.0 is 100 Hz, and band 4 lies at 3.4, about 2.5 kHz.
    b.Frequency = 2.0 + 0.35 * i;
    b.Gain = i % 2 ? -7.5 : 9.0;
    b.Width = 0.6 + 0.05 * i;
  }
  // The harmonics of band 4 and the higher order of band 5 add stages beyond one per band, which
  // the first test relies on when it expects more than 8 from six bands.
  rig.Band(4).HarmonicsDepth = 0.6;
  rig.Band(4).HarmonicsMaxCount = 3;
  rig.Band(5).Order = 2;
  rig.Band(5).Frequency = std::log10(12000.0);
}

// In place, the input is copied and one pointer serves as both x and y, which takes Process
// through its t2 path in the parallel modes.
std::vector<float> Filter(ZEqualizerRig& rig, int32_t channel, const std::vector<float>& in, bool inPlace) {
  std::vector<float> out(in.size());
  if (inPlace) {
    out = in;
    rig.eq.Process(channel, &rig.states[channel & 1], out.data(), out.data(), int32_t(out.size()));
  } else {
    rig.eq.Process(channel, &rig.states[channel & 1], in.data(), out.data(), int32_t(in.size()));
  }
  return out;
}

TEST(ZEqualizerProcess, AnImpulseMatchesADoublePrecisionReference) {
  for (int32_t mode : {0, 1, 2}) {
    ZEqualizerRig rig(6);
    LayOutMixedBands(rig);
    rig.eq.Parallel = true;
    rig.eq.MixMode = mode;
    rig.SetHighPass(40.0, 4);
    rig.SetLowPass(16000.0, 2);
    rig.Update();
    ASSERT_GT(rig.eq.StagesInUse, 8);
    std::vector<float> impulse(4096, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> out = Filter(rig, 0, impulse, false);

    std::vector<double> ref(4096, 0.0);
    ref[0] = 1.0;
    const int32_t n = rig.eq.StagesInUse;
    // Mode 0 stays serial even with Parallel set, so the reference runs the sections one after
    // another on the same signal.
    if (mode == 0) {
      for (int32_t i = 0; i < n; ++i) ZDirectFormReference(rig.eq.Stages[i].Section, ref);
    } else {
      std::vector<double> sum(4096, 0.0);
      for (int32_t i = 0; i < n; ++i) {
        // Each section gets its own impulse, because in parallel they all read the input and not
        // each other's output.
        std::vector<double> one(4096, 0.0);
        one[0] = 1.0;
        ZDirectFormReference(rig.eq.Stages[i].Section, one);
        for (size_t k = 0; k < sum.size(); ++k) sum[k] += one[k];
      }
      for (size_t k = 0; k < sum.size(); ++k) ref[k] = mode == 2 ? sum[k] : sum[k] / n;
    }
    // The cuts follow the finished mix, in the order Process uses.
    for (int32_t i = 0; i < rig.eq.HighPassCascade.Count; ++i) ZDirectFormReference(rig.eq.HighPassCascade[i], ref);
    for (int32_t i = 0; i < rig.eq.LowPassCascade.Count; ++i) ZDirectFormReference(rig.eq.LowPassCascade[i], ref);
    double peak = 0.0;
    for (double v : ref) peak = std::max(peak, std::fabs(v));
    // The tolerance scales with the largest reference sample, as Process works on float samples.
    for (size_t k = 0; k < ref.size(); ++k) ASSERT_NEAR(out[k], ref[k], 1e-5 * peak) << "mode " << mode << " at " << k;
  }
}

TEST(ZEqualizerProcess, InactiveStagesAndMixes) {
  const std::vector<float> noise = ZTestNoise(700, 5);
  struct Case {
    bool parallel;
    int32_t mode;
    float factor;
  } cases[] = {{false, 0, 1.0f}, {true, 1, 1.0f}, {true, 2, 4.0f}};
  for (const Case& c : cases) {
    ZEqualizerRig rig(4);
    rig.eq.Parallel = c.parallel;
    rig.eq.MixMode = c.mode;
    for (int32_t i = 0; i < 4; ++i) {
      rig.Band(i).Gain = 6.0;
      rig.Band(i).ActiveOnChannel[1] = false;
    }
    rig.Update();
    ASSERT_EQ(rig.eq.StagesInUse, 4);
    // Channel 1 (and 3) has every stage switched off: copies of the input, averaged or summed.
    for (int32_t channel : {1, 3}) {
      const std::vector<float> out = Filter(rig, channel, noise, false);
      // Exact equality holds because nothing is filtered and the 1/4 of the averaging is exact in
      // binary.
      for (size_t k = 0; k < noise.size(); ++k) ASSERT_EQ(out[k], c.factor * noise[k]) << c.mode << " " << k;
    }
    // Channel 2 follows channel 0's switches.
    const std::vector<float> zero = Filter(rig, 0, noise, false);
    // Channels 0 and 2 share states[0], so the memory of the first run must go before the second.
    rig.eq.Reset(rig.states[0]);
    const std::vector<float> two = Filter(rig, 2, noise, false);
    EXPECT_EQ(zero, two);
    EXPECT_NE(zero, noise);
  }
}

TEST(ZEqualizerProcess, MixModesNeedTheParallelFlagAndInPlaceIsBitExact) {
  const std::vector<float> noise = ZTestNoise(3000, 9);  // more than the stack scratch
  ZEqualizerRig serial(6), flagless(6);
  LayOutMixedBands(serial);
  LayOutMixedBands(flagless);
  // MixMode 2 without Parallel must act like the serial chain.
  flagless.eq.MixMode = 2;
  serial.Update();
  flagless.Update();
  EXPECT_EQ(Filter(serial, 0, noise, false), Filter(flagless, 0, noise, false));
  for (int32_t mode : {0, 1, 2}) {
    ZEqualizerRig a(6), b(6);
    // Two equal rigs, so that both runs start with empty filter memory.
    for (ZEqualizerRig* r : {&a, &b}) {
      LayOutMixedBands(*r);
      r->eq.Parallel = true;
      r->eq.MixMode = mode;
      r->SetHighPass(60.0, 3);
      r->Update();
    }
    EXPECT_EQ(Filter(a, 1, noise, false), Filter(b, 1, noise, true)) << mode;
  }
}

TEST(ZEqualizerProcess, NoStagesPassTheSignalThroughTheCuts) {
  const std::vector<float> noise = ZTestNoise(256, 2);
  ZEqualizerRig rig(1);
  rig.eq.WetShare = 0.0f;
  rig.SetHighPass(100.0, 0);  // active with no section
  rig.Update();
  ASSERT_TRUE(rig.eq.HighPassActive);
  EXPECT_EQ(Filter(rig, 0, noise, false), noise);
  EXPECT_EQ(Filter(rig, 0, noise, true), noise);
  // Before set-up nothing exists and the block is copied.
  ZBandEqualizer fresh;
  std::vector<float> out(256);
  ZEqualizerChannelState state;
  // With no stage and no cut, the closing copy in Process moves the block.
  fresh.Process(0, &state, noise.data(), out.data(), 256);
  EXPECT_EQ(out, noise);
}

TEST(ZEqualizerProcess, BlocksAndFilterUpdatesNeitherAllocateNorBorrowAfterSetUp) {
  // 32 harmonic bands: hundreds of stages, more than any channel state held before.
  ZEqualizerRig rig(32);
  for (int32_t i = 0; i < 32; ++i) {
    rig.Band(i).HarmonicsDepth = 0.99;
    rig.Band(i).Gain = 3.0;
    rig.Band(i).Frequency = 1.4 + 0.01 * i;
  }
  rig.SetHighPass(30.0, 11);
  rig.eq.Parallel = true;
  std::vector<float> block = ZTestNoise(2048, 4);
  auto blocks = [&] {
    for (int32_t mode : {0, 1}) {
      rig.eq.MixMode = mode;
      rig.Update();
      rig.eq.Process(0, &rig.states[0], block.data(), block.data(), 256);
      rig.eq.Process(1, &rig.states[1], block.data(), block.data(), 2048);  // beyond the stack scratch
    }
  };
  // One pass before the counters exist; only the second is measured.
  blocks();
  // Nor do they borrow from the shared scratch pool, whose lock another thread may hold.
  ZScratchPoolWatch pool;
  ZAllocationCounter counter;
  blocks();
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(pool.Borrowed(), 0);
  // Confirms that the load was large: more than 256 stages from 32 bands, over 8 a band.
  EXPECT_GT(rig.eq.StagesInUse, 256);
}

} // namespace
