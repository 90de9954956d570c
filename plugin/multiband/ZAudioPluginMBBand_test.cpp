// The multiband block path per band: the block gains, the band split and the band stage.
#include "plugin/multiband/ZAudioPluginMB.h"
#include "plugin/multiband/ZMultibandCrossover.h"

#include "plugin/multiband/testing/ZMultibandTestPlugins.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Runs the stages of a multiband block separately on a test plug-in and compares the buffers with
// values worked out from the source signal. Prepare builds the plug-in, its crossover and the
// channel lists; a test then sets gains and switches and calls PrepareBlockGains, SplitBand or
// ProcessBand. SplitBand reads source and fills in, while ProcessBand writes the band to out and
// adds to sums. Most ProcessBand tests feed it source directly, which keeps the split out of the
// result. The last test chains both stages and counts allocations.
constexpr int32_t kFrames = 256;

// The processing value a block reads.
void SetProcessing(ZValueParameter& parameter, double x) { parameter.GetProcessingStorage().Write(x); }

// Channel lists of `buses` buses, each channel its own buffer.
struct Lists {
  // list takes its size from data, so data must stay declared first. The pointers refer to this
  // object's own buffers: a copy would still point at the original's, and resizing a channel would
  // leave its pointer dangling.
  Lists(int32_t buses, int32_t stride) : data(size_t(buses * stride), std::vector<float>(kFrames)), list(data.size()) {
    for (size_t i = 0; i < data.size(); ++i) list[i] = data[i].data();
  }
  float** get() { return list.data(); }
  std::vector<float>& operator[](size_t i) { return data[i]; }
  std::vector<std::vector<float>> data;
  std::vector<float*> list;
};

// gains belongs to the fixture, not to Prepare: a test that calls Prepare in a loop carries its
// gain settings into the next round.
class Bands : public ::testing::Test {
protected:
  // Replaces the plug-in and all buffers, so switches set on mb have to be set again after a
  // second call. The kind must be one the crossover keeps as asked, as the check on
  // GetCrossoverKind fails when set-up falls back to another.
  void Prepare(int32_t kind, int32_t bands, uint16_t options = ZAudioPluginMB::kDefaultOptions, int32_t inputs = 1) {
    mb = std::make_unique<ZTestMultiband>(options);
    mb->PrepareParameters();
    mb->SetSampleRate(48000.0);
    mb->Setup();
    mb->SetInputCount(inputs);
    for (ZTestBandPlugin* band : mb->bands) {
      band->SetInputCount(inputs);
      mb->ConfigureChild(*band, true);
    }
    mb->SetBandCount(bands);
    mb->crossoverType.Value().Set(kind);
    mb->ReInitializeCrossover(true, false);
    ASSERT_EQ(mb->GetCrossoverKind(), kind);
    // Channel c of bus b sits at b * stride + c in the lists, so the side chain starts at index
    // stride.
    stride = mb->GetChannelStride();
    ASSERT_EQ(mb->GetProcessedChannels(), 2);
    source = std::make_unique<Lists>(inputs, stride);
    in = std::make_unique<Lists>(inputs, stride);
    out = std::make_unique<Lists>(1, stride);
    sums = std::make_unique<Lists>(1, stride);
    // Phase and amplitude differ per channel (0.5 for channel 0, 0.6 for channel 1), so swapped or
    // mixed-up channels show in the comparisons.
    for (size_t s = 0; s < source->data.size(); ++s)
      for (int32_t i = 0; i < kFrames; ++i) (*source)[s][size_t(i)] = float(std::sin(0.05 * i + s) * (0.5 + 0.1 * s));
  }
  // Band gain and panorama without a ramp.
  void SetBand(int32_t k, double gainDb, double pan) {
    // A ramp runs from the previous value to the processing value; writing the same number to both
    // holds the gain still through the block.
    SetProcessing(mb->BandGain(k), gainDb);
    mb->BandGain(k).SetPrevious(gainDb);
    SetProcessing(mb->BandPan(k), pan);
    mb->BandPan(k).SetPrevious(pan);
  }
  float Source(size_t channel, int32_t i) { return (*source)[channel][size_t(i)]; }

  std::unique_ptr<ZTestMultiband> mb;
  std::unique_ptr<Lists> source, in, out, sums;
  ZMultiBandBlockGains gains;
  int32_t stride = 2;
};

TEST_F(Bands, BlockGainsRampOnlyWhenTheValueMoves) {
  Prepare(ZAudioPluginMB::kParallel, 2, ZAudioPluginMB::kDefaultOptions | ZAudioPluginMB::kTempGainPresent);
  SetProcessing(mb->dryWet, 0.25);  // last processed: 1
  double g0 = 0.0, g1 = 0.0;
  mb->PrepareBlockGains(gains, 100, g0, g1);
  EXPECT_TRUE(gains.WetRamps);
  EXPECT_FLOAT_EQ(gains.WetStart, 1.0f);
  // From 1 to 0.25 over 100 samples: -0.75 / 100 = -0.0075 per sample.
  EXPECT_FLOAT_EQ(gains.WetStep, float(-0.75 / 100.0));
  EXPECT_NEAR(gains.WetEnd, 0.25f, 1e-6);
  // The first call has moved the last processed value to 0.25, so the same target now gives a flat
  // gain.
  mb->PrepareBlockGains(gains, 100, g0, g1);
  EXPECT_FALSE(gains.WetRamps);
  EXPECT_EQ(gains.WetStep, 0.0f);
  EXPECT_EQ(gains.WetEnd, gains.WetStart);
  EXPECT_FLOAT_EQ(gains.WetStart, 0.25f);
  // The temporary gain raises the input and lowers the output in the same block.
  SetProcessing(mb->tempGain, 6.0);
  mb->tempGain.SetPrevious(6.0);
  mb->PrepareBlockGains(gains, 100, g0, g1);
  // 6 dB is 10^(6 / 20) = 10^0.3, about 1.995. g0 and g1 return the output gain at the start and
  // end of the block, here about 0.501, so that the products are 1.
  EXPECT_NEAR(gains.InputGainStart, std::pow(10.0, 0.3), 1e-12);
  EXPECT_NEAR(g0 * gains.InputGainStart, 1.0, 1e-12);
  EXPECT_NEAR(g1 * gains.InputGainEnd, 1.0, 1e-12);
  // "DryWet100" holds the wet value at 1 and leaves the parameter's ramp for later.
  SetProcessing(mb->dryWet, 0.5);
  mb->dryWet100 = 1;
  mb->PrepareBlockGains(gains, 100, g0, g1);
  EXPECT_EQ(gains.WetStart, 1.0f);
  EXPECT_FALSE(gains.WetRamps);
  mb->dryWet100 = 0;
  mb->PrepareBlockGains(gains, 100, g0, g1);
  EXPECT_TRUE(gains.WetRamps);
  EXPECT_FLOAT_EQ(gains.WetStart, 0.25f);
}

// The band stage's dry/wet: module output w x out + (1 - w) x in, or with a separate dry
// control w x out + d x in.
TEST_F(Bands, DryWetMixOfTheBand) {
  struct Case {
    uint16_t extra;
    float wet, dry, expected;  // module gain 3
  };
  // With module gain 3 and wet 0.5 the shared control gives 0.5 * 3 + 0.5 * 1 = 2. With a separate
  // dry control the input counts only by d: 1.5 at d = 0 and 1.5 + 1 = 2.5 at d = 1.
  const Case cases[] = {{0, 0.5f, 0.0f, 2.0f}, {0, 1.0f, 0.0f, 3.0f}, {ZAudioPluginMB::kSeparateDry, 0.5f, 0.0f, 1.5f},
                        {ZAudioPluginMB::kSeparateDry, 0.5f, 1.0f, 2.5f}};
  for (const Case& c : cases) {
    // Also gives each case zeroed sums, so that after one band the sum equals that band's output.
    Prepare(ZAudioPluginMB::kParallel, 2, ZAudioPluginMB::kDefaultOptions | c.extra);
    mb->bands[0]->factor = 3.0f;
    gains.WetStart = gains.WetEnd = c.wet;
    gains.DryStart = c.dry;
    mb->ProcessBand(gains, 0, source->get(), out->get(), sums->get(), kFrames);
    for (size_t ch = 0; ch < 2; ++ch)
      for (int32_t i = 0; i < kFrames; ++i) {
        ASSERT_NEAR((*out)[ch][size_t(i)], c.expected * Source(ch, i), 1e-5) << c.wet << " " << c.dry;
        ASSERT_NEAR((*sums)[ch][size_t(i)], c.expected * Source(ch, i), 1e-5);
      }
  }
}

// With band latency compensation the dry signal waits for the module: at wet 0 the band
// is its input L samples late.
TEST_F(Bands, DelayedDryLinesUpWithTheModule) {
  Prepare(ZAudioPluginMB::kParallel, 2, ZAudioPluginMB::kDefaultOptions | ZAudioPluginMB::kLatencyCompensation);
  mb->bands[0]->latency = 7;
  // Latencies are read when the compensation is made, so it has to be made again after the change
  // above. Band 0 is the slowest here and gets no alignment delay (7 - 7 = 0); the 7 samples come
  // from its dry line alone, which starts out silent.
  mb->UpdateModulationBlockSize();
  gains.WetStart = gains.WetEnd = 0.0f;
  mb->ProcessBand(gains, 0, source->get(), out->get(), sums->get(), kFrames);
  for (size_t ch = 0; ch < 2; ++ch)
    for (int32_t i = 0; i < kFrames; ++i)
      ASSERT_NEAR((*out)[ch][size_t(i)], i < 7 ? 0.0f : Source(ch, i - 7), 1e-6) << i;
}

TEST_F(Bands, MuteAndBypassInParallel) {
  Prepare(ZAudioPluginMB::kParallel, 3);
  mb->bands[1]->factor = 3.0f;
  mb->BandMute(1).SetOn(true);
  mb->ProcessBand(gains, 1, source->get(), out->get(), sums->get(), kFrames);
  EXPECT_EQ(mb->bands[1]->blocks, 1) << "a muted band's module keeps running";
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_EQ((*sums)[0][size_t(i)], 0.0f);
  // Unlike a muted band, a bypassed one skips its module, and its input goes into the sum without
  // the factor 3. The muted band left the sum at zero, so the comparison can be exact.
  mb->BandBypass(2).SetOn(true);
  mb->bands[2]->factor = 3.0f;
  mb->ProcessBand(gains, 2, source->get(), out->get(), sums->get(), kFrames);
  EXPECT_EQ(mb->bands[2]->blocks, 0);
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_EQ((*sums)[1][size_t(i)], Source(1, i));
}

TEST_F(Bands, MuteAndBypassInSerial) {
  Prepare(ZAudioPluginMB::kSerial, 3);
  mb->bands[0]->factor = 3.0f;
  mb->BandMute(0).SetOn(true);
  // Serial bands pass one signal along, so out also stands in for the sum. Mute has no effect
  // here: silencing one band would silence the whole chain.
  mb->ProcessBand(gains, 0, source->get(), out->get(), out->get(), kFrames);
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_NEAR((*out)[0][size_t(i)], 3.0f * Source(0, i), 1e-6);
  // Mute is still on, and bypass still hands the input through unchanged.
  mb->BandBypass(0).SetOn(true);
  mb->ProcessBand(gains, 0, source->get(), out->get(), out->get(), kFrames);
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_EQ((*out)[0][size_t(i)], Source(0, i));
}

// With one band there is no split to add up, so the results are read from out rather than from
// sums: mute silences it and bypass copies the input.
TEST_F(Bands, MuteAndBypassOfASingleBand) {
  Prepare(ZAudioPluginMB::kAnalog, 1);
  mb->bands[0]->factor = 3.0f;
  mb->BandMute(0).SetOn(true);
  mb->ProcessBand(gains, 0, source->get(), out->get(), sums->get(), kFrames);
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_EQ((*out)[0][size_t(i)], 0.0f);
  mb->BandMute(0).SetOn(false);
  mb->BandBypass(0).SetOn(true);
  mb->ProcessBand(gains, 0, source->get(), out->get(), sums->get(), kFrames);
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_EQ((*out)[1][size_t(i)], Source(1, i));
}

TEST_F(Bands, StereoBandPan) {
  Prepare(ZAudioPluginMB::kParallel, 2);
  // Full pan folds both channels onto one side at full gain instead of dropping one: at 1 the
  // right gets left plus right and the left is silent, at -1 the reverse.
  SetBand(0, 0.0, 1.0);
  SetBand(1, 0.0, -1.0);
  mb->SplitBand(gains, 0, source->get(), in->get(), kFrames, nullptr);
  for (int32_t i = 0; i < kFrames; ++i) {
    ASSERT_EQ((*in)[0][size_t(i)], 0.0f);
    ASSERT_NEAR((*in)[1][size_t(i)], Source(0, i) + Source(1, i), 1e-6);
  }
  mb->SplitBand(gains, 1, source->get(), in->get(), kFrames, nullptr);
  for (int32_t i = 0; i < kFrames; ++i) {
    ASSERT_NEAR((*in)[0][size_t(i)], Source(0, i) + Source(1, i), 1e-6);
    ASSERT_EQ((*in)[1][size_t(i)], 0.0f);
  }
  // "DryWetAffectsInputPan" at wet 0: no pan (and no band gain either).
  SetBand(0, 6.0, 1.0);
  // Pan 1 would silence the left channel and 6 dB would about double it, so an exact match with
  // the source shows that neither was applied.
  gains.WetStart = gains.WetEnd = 0.0f;
  mb->SplitBand(gains, 0, source->get(), in->get(), kFrames, nullptr);
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_EQ((*in)[0][size_t(i)], Source(0, i));
}

TEST_F(Bands, SerialInputGainReachesTheFirstBandOnly) {
  Prepare(ZAudioPluginMB::kSerial, 3);
  SetBand(0, 0.0, 0.0);
  SetBand(1, -6.0, 0.0);
  gains.InputGainStart = gains.InputGainEnd = 2.0;
  // -6 dB as a factor, about 0.501. Had the input gain of 2 reached band 1 as well, the result
  // would be about 1.002 times the source.
  const double half = std::exp(-6.0 * 0.11512925464970228);
  mb->SplitBand(gains, 0, source->get(), in->get(), kFrames, nullptr);
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_NEAR((*in)[0][size_t(i)], 2.0f * Source(0, i), 1e-6);
  mb->SplitBand(gains, 1, source->get(), in->get(), kFrames, nullptr);
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_NEAR((*in)[0][size_t(i)], half * Source(0, i), 1e-6);
}

// Side chain in use, not split: every band gets all of it, times the band gain.
TEST_F(Bands, UnsplitSideChainReachesEveryBand) {
  Prepare(ZAudioPluginMB::kAnalog, 3, ZAudioPluginMB::kDefaultOptions, 2);
  mb->filterSideChain = false;
  mb->SetSideChainInUse(true);
  // Only band 1 is raised, by a factor of about 1.995; bands 0 and 2 must pass the side chain at
  // gain 1.
  SetBand(1, 6.0, 0.0);
  const double g = std::exp(6.0 * 0.11512925464970228);
  for (int32_t k = 0; k < 3; ++k) {
    mb->SplitBand(gains, k, source->get(), in->get(), kFrames, nullptr);
    const double gain = k == 1 ? g : 1.0;
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < kFrames; ++i)
        ASSERT_NEAR((*in)[size_t(stride + c)][size_t(i)], gain * Source(size_t(stride + c), i), 1e-5) << k;
  }
}

// A side chain nobody reads carries a copy of the band's main signal.
TEST_F(Bands, UnusedSideChainCopiesTheMainBand) {
  for (int32_t kind : {ZAudioPluginMB::kAnalog, ZAudioPluginMB::kLinearPhase}) {
    Prepare(kind, 3, ZAudioPluginMB::kDefaultOptions, 2);
    mb->SetSideChainInUse(false);
    for (int32_t k = 0; k < 3; ++k) {
      mb->SplitBand(gains, k, source->get(), in->get(), kFrames, nullptr);
      // The side chain source has its own phase and amplitude, so passing it through would not
      // match. The comparison is exact because the band is copied, not filtered a second time.
      for (int32_t c = 0; c < 2; ++c) EXPECT_EQ((*in)[size_t(stride + c)], (*in)[size_t(c)]) << kind << " " << k;
    }
  }
}

// A whole block of bands allocates nothing once the crossover is built.
TEST_F(Bands, BandsAllocateNothing) {
  for (int32_t kind : {ZAudioPluginMB::kAnalog, ZAudioPluginMB::kLinearPhase, ZAudioPluginMB::kLevel,
                       ZAudioPluginMB::kPanorama, ZAudioPluginMB::kParallel}) {
    Prepare(kind, 4, ZAudioPluginMB::kDefaultOptions | ZAudioPluginMB::kLatencyCompensation);
    mb->bands[2]->latency = 5;
    // Makes the delay lines for the new latency here, where allocating is allowed, and not in the
    // counted block.
    mb->UpdateModulationBlockSize();
    std::vector<float> levels(kFrames, -20.0f);
    levels[1] = -30.0f;
    auto block = [&] {
      for (int32_t k = 0; k < 4; ++k) {
        mb->SplitBand(gains, k, source->get(), in->get(), kFrames, levels.data());
        mb->ProcessBand(gains, k, in->get(), out->get(), sums->get(), kFrames);
      }
    };
    // A first block outside the count lets buffers reach their working size; only the second one
    // has to run without allocating.
    block();
    ZAllocationCounter counter;
    block();
    EXPECT_EQ(counter.Count(), 0) << kind;
  }
}

} // namespace
