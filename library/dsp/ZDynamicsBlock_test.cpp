/*
 * Runs the compressor block on short synthetic signals and compares the audio, meters and detector
 * state with values worked out by hand. Most of the processing tests go through one fixture, which
 * sets up block, settings and channel records, lets the test change options, then builds the curve
 * and applies the settings before audio runs. Detector state lives in the channel records and
 * carries over from one run to the next, so the order of runs within a test matters. The remaining
 * tests cover saving and loading, the side-chain filter's set-up and the teardown of the channel
 * array, without processing audio.
 */
#include "library/dsp/ZDynamicsBlock.h"

#include "library/dsp/ZDynamicsTransferCurve.h"
#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kRate = 48000.0;

double Lin(double db) { return std::pow(10.0, db / 20.0); }

// A block with an instant detector (attack and release 0, linear release) and, unless told
// otherwise, a 4:1 compressor at -20 dB.
struct Rig {
  explicit Rig(int32_t channels, double link = 1.0, bool compress = true) : count(channels) {
    block.SetSampleRate(kRate);
    records.Resize(channels);
    for (int32_t c = 0; c < channels; ++c) block.ResetChannel(records[c]);
    block.LinkChannels = link;
    s.SampleRate = kRate;
    // A zero time gives coefficient 0, and release mode 1 steps by (e - x) * c + x, so the
    // envelope lands on its target within one sample. That lets the tests compare single samples
    // with the static curve.
    s.Attack = 0.0, s.Release = 0.0, s.ReleaseMode = 1;
    this->compress = compress;
  }
  // Call this after changing options or settings and before Run. The curve is cleared and rebuilt
  // on each call because ApplySettings maps its points in place; applying the same curve twice
  // would map points that are already mapped.
  void Apply() {
    s.Curve.Clear();
    ZDynamicsSection section{Lin(-20), 4.0, 0.0, 96.0, true};
    BuildDynamicsCurve(&section, compress ? 1 : 0, 0.0, nullptr, s.Curve, true);
    block.ApplySettings(s);
    for (int32_t c = 0; c < count; ++c) block.ConfigureChannel(records[c]);
  }
  // Runs the channels' blocks (in place unless `out` is given).
  void Run(std::vector<std::vector<float>>& io, bool gainOnly = false, std::vector<std::vector<float>>* sc = nullptr) {
    // Four slots bound the channel count of io and sc. Slots beyond the given channels stay null.
    float* p[4] = {};
    float* q[4] = {};
    for (size_t c = 0; c < io.size(); ++c) p[c] = io[c].data();
    if (sc) for (size_t c = 0; c < sc->size(); ++c) q[c] = (*sc)[c].data();
    // The same pointers serve as input and output, so io is overwritten; a test that needs the
    // input afterwards keeps its own copy. The block length comes from the first channel, so the
    // channels must be equally long.
    block.Process(p, p, sc ? q : nullptr, int32_t(io[0].size()), count, records.Items(), gainOnly);
  }
  int32_t count;
  bool compress = true;
  ZDynamicsBlock block;
  ZDynamicsBlockSettings s;
  ZDetectorChannelArray records;
};

TEST(ZDynamicsBlockTest, CurveDomainsGiveTheCurvesGain) {
  // A steady 0 dB input through a 4:1 compressor at -20 dB comes out at -15 dB; half the mix
  // keeps half the input.
  struct Case {
    int32_t domain;
    double mix;
  } cases[] = {{0, 1.0}, {1, 1.0}, {2, 1.0}, {1, 0.5}};
  for (const Case& c : cases) {
    Rig rig(1);
    rig.s.CurveDomain = c.domain;
    rig.s.Mix = c.mix;
    rig.Apply();
    std::vector<std::vector<float>> io = {std::vector<float>(64, 1.0f)};
    rig.Run(io);
    // The input lies 20 dB above the threshold, and 4:1 leaves 5 dB of that: -20 + 20 / 4 = -15
    // dB, a gain of about 0.178. At half mix, 0.089 wet plus 0.5 dry gives about 0.589.
    const double gain = Lin(-15.0) * c.mix + (1.0 - c.mix);
    EXPECT_NEAR(io[0][63], gain, 1e-5) << c.domain << " " << c.mix;
  }
}

TEST(ZDynamicsBlockTest, CurveRatioGivesTheStaticGainOfTheLinearCurve) {
  // Before any settings the ratio is off and the gain 1.
  Rig idle(1);
  EXPECT_EQ(idle.block.GainAt(0.5), 1.0);
  EXPECT_FALSE(idle.block.Detector.CurveRatiosEnabled);
  // 4:1 above -20 dB, extended to +64 dB: the curve's points are (-20, -20), (0, -15) and
  // (+64, +1) dB, joined by straight lines of linear levels. The ratio reads that linear
  // curve whatever domain processing maps it into, and a steady input's gain (gain only,
  // direct domain) is the ratio at its level.
  const double t = Lin(-20.0), top = Lin(-15.0), far = Lin(64.0), farOut = Lin(1.0);
  // The expected outputs lie on the straight lines, not on an exact 4:1 law in dB. Input 0.55 is
  // midway between 0.1 and 1, so it gives (0.1 + 0.178) / 2 = 0.139. Input 10 gives 0.178 + 9 /
  // 1583.9 * 0.944, about 0.183, where 4:1 in dB would give 0.316.
  struct Case {
    double in, out;
  } cases[] = {{Lin(-40.0), Lin(-40.0)},
               {t, t},
               {0.55, (t + top) / 2.0},
               {1.0, top},
               {10.0, top + (10.0 - 1.0) / (far - 1.0) * (farOut - top)}};
  for (int32_t domain : {0, 1, 2}) {
    Rig rig(1);
    rig.s.CurveDomain = domain;
    rig.Apply();
    ASSERT_TRUE(rig.block.Detector.CurveRatiosEnabled);
    for (const Case& c : cases) {
      const double gain = rig.block.GainAt(c.in);
      // Compared as a quotient, so the tolerance is relative: the gains run from 1 down to about
      // 0.018.
      EXPECT_NEAR(gain / (c.out / c.in), 1.0, 1e-6) << domain << " " << c.in;
      // The other domains map the curve's points, so between two points, as at 0.55, their
      // processed gain need not match the linear curve's ratio.
      if (domain != 0) continue;
      std::vector<std::vector<float>> io = {std::vector<float>(64, float(c.in))};
      // With gainOnly the buffer receives the gain itself, so it is compared without dividing by
      // the input.
      rig.Run(io, true);
      EXPECT_NEAR(io[0][63] / gain, 1.0, 1e-4) << c.in;
    }
  }
}

TEST(ZDynamicsBlockTest, LinkAmountWeightsTheChannelsPowers) {
  // Each detector sees (1 - link) times its own power plus link times the mean power. With powers
  // 1 and 0.25 the mean is 0.625, so link 0.5 gives 0.5 + 0.3125 = 0.8125 for the first channel, a
  // level of about 0.901, and 0.4375 or about 0.661 for the second. A NaN second level marks the
  // case with a single shared detector.
  struct Case {
    double link;
    double level0, level1;
  } cases[] = {
      {1.0, std::sqrt((1.0 + 0.25) / 2), std::nan("")},  // one detector
      {0.0, 1.0, 0.5},
      {0.5, std::sqrt(0.75 * 1.0 + 0.25 * 0.25), std::sqrt(0.75 * 0.25 + 0.25 * 1.0)},
  };
  for (const Case& c : cases) {
    Rig rig(2, c.link);
    rig.block.KeepLevel = true;
    rig.Apply();
    std::vector<std::vector<float>> io = {std::vector<float>(32, 1.0f), std::vector<float>(32, 0.5f)};
    rig.Run(io);
    EXPECT_EQ(rig.block.DetectorChannels, std::isnan(c.level1) ? 1 : 2);
    EXPECT_NEAR(rig.records[0].LevelMeter.Data()[31], c.level0, 1e-6) << c.link;
    if (std::isnan(c.level1)) {
      // Fully linked: both channels get one gain.
      EXPECT_FLOAT_EQ(io[0][31] / 1.0f, io[1][31] / 0.5f);
      // Equal gains would also hold at unity; this shows that the compressor acted.
      EXPECT_LT(io[0][31], 1.0f);
    } else {
      EXPECT_NEAR(rig.records[1].LevelMeter.Data()[31], c.level1, 1e-6) << c.link;
    }
  }
}

TEST(ZDynamicsBlockTest, LeavingTheFullLinkContinuesFromTheSharedEnvelope) {
  Rig rig(2, 1.0);
  rig.Apply();
  std::vector<std::vector<float>> io = {std::vector<float>(8, 0.8f), std::vector<float>(8, 0.8f)};
  rig.Run(io);
  rig.block.LinkChannels = 0.3;
  // Called without a new Apply, so the envelope checked next comes from this call. The second
  // record ran no detector of its own under the full link and would otherwise start from zero.
  rig.block.OnLinkModeChanged(2, rig.records.Items());
  EXPECT_EQ(rig.records[1].Level.Envelope, rig.records[0].Level.Envelope);
  // Rules out that the two envelopes are equal merely because both are zero.
  EXPECT_GT(rig.records[1].Level.Envelope, 0.5);
  // Back to a full link: the other channels start over.
  rig.block.LinkChannels = 1.0;
  rig.block.OnLinkModeChanged(2, rig.records.Items());
  EXPECT_EQ(rig.records[1].Level.Envelope, 0.0);
}

TEST(ZDynamicsBlockTest, SecondaryChannelDetectsOnTheSideChain) {
  Rig rig(2, 0.0);
  rig.block.SideChainSecondaryChannel = 1;
  rig.block.KeepLevel = true;
  rig.Apply();
  std::vector<std::vector<float>> io = {std::vector<float>(16, 0.01f), std::vector<float>(16, 0.01f)};
  std::vector<std::vector<float>> sc = {std::vector<float>(16, 1.0f), std::vector<float>(16, 0.0f)};
  rig.Run(io, false, &sc);
  // No stage active: the detector reads the side-chain buffers themselves.
  EXPECT_EQ(rig.records[0].DetectorSource, sc[0].data());
  EXPECT_NEAR(rig.records[0].LevelMeter.Data()[15], 1.0, 1e-6);
  // The input itself is at -40 dB, below the threshold, and would pass unchanged. The 0 dB side
  // chain brings the gain of 0.178, so the output is about 0.00178.
  EXPECT_NEAR(io[0][15], 0.01 * Lin(-15.0), 1e-7);  // compressed by the side chain
  EXPECT_NEAR(io[1][15], 0.01, 1e-7);                // silent side chain: unity
}

TEST(ZDynamicsBlockTest, ListeningOutputsTheFilteredSideChain) {
  for (int32_t lookAhead : {0, 8}) {
    Rig rig(1);
    rig.block.SideChain.EnabledSideChain = true;
    rig.block.SideChain.SideChainGain = 2.0;
    rig.block.SideChainPlay = 1;
    rig.block.LookAheadDelay = lookAhead;
    rig.Apply();
    std::vector<float> x = ZTestNoise(256, 3);
    std::vector<std::vector<float>> io = {x};
    rig.Run(io);
    // Sample i is compared with sample i for both settings, so the listened signal is neither
    // delayed by the look-ahead nor compressed; the factor 2 is the side-chain gain.
    for (size_t i = 0; i < x.size(); ++i) ASSERT_FLOAT_EQ(io[0][i], 2.0f * x[i]) << lookAhead << " " << i;
  }
}

TEST(ZDynamicsBlockTest, LookAheadDelaysTheAudioNotTheDetector) {
  Rig rig(1);
  rig.block.LookAheadDelay = 4;
  rig.block.KeepLevel = true;
  rig.block.KeepGain = true;
  rig.Apply();
  std::vector<float> x(32, 0.0f);
  // The step at sample 10 separates the two paths: the detector must react at 10, the audio must
  // arrive at 10 + 4 = 14.
  for (size_t i = 10; i < x.size(); ++i) x[i] = 1.0f;
  std::vector<std::vector<float>> io = {x};
  rig.Run(io);  // in place
  const float* level = rig.records[0].LevelMeter.Data();
  EXPECT_EQ(level[9], 0.0f);
  EXPECT_NEAR(level[10], 1.0, 1e-6);  // the undelayed step
  for (int i = 0; i < 14; ++i) EXPECT_EQ(io[0][size_t(i)], 0.0f) << i;
  EXPECT_NEAR(io[0][14], Lin(-15.0), 1e-5);  // the step 4 samples late, already compressed
  // At sample 12 the output is still silent while the gain is already down, which is the point of
  // looking ahead.
  EXPECT_NEAR(rig.records[0].GainMeter.Data()[12], Lin(-15.0), 1e-5);
}

TEST(ZDynamicsBlockTest, BypassAppliesTheFixedGain) {
  Rig rig(2);
  rig.s.Mix = 0.5;
  rig.s.InputGain = 2.0;
  rig.block.Bypass = true;
  rig.block.KeepLevel = rig.block.KeepGain = true;
  rig.Apply();
  EXPECT_FALSE(rig.block.LookAheadActive);
  std::vector<std::vector<float>> io = {{1.0f, -0.5f}, {0.25f, 0.0f}};
  rig.Run(io);
  // Comes to 1.5 for both channels. The 0 dB sample is far above the threshold, so any trace of
  // the curve would show as a smaller value.
  const float g = 0.5f + 0.5f * 2.0f;  // 1 - m + m * gain
  EXPECT_EQ(io[0], (std::vector<float>{g, -0.5f * g}));
  EXPECT_EQ(io[1], (std::vector<float>{0.25f * g, 0.0f}));
  // In bypass the meters read level 0 and gain 1, not the fixed gain of 1.5 that the audio gets.
  EXPECT_EQ(rig.records[0].LevelMeter.Data()[1], 0.0f);
  EXPECT_EQ(rig.records[0].GainMeter.Data()[1], 1.0f);
  rig.Run(io, true);
  // The second sample was 0, yet g is written there too: the gain does not depend on the audio.
  EXPECT_EQ(io[1], (std::vector<float>{g, g}));
}

TEST(ZDynamicsBlockTest, LongBlocksEqualPiecesAndDoNotAllocate) {
  for (double link : {1.0, 0.4}) {
    Rig whole(2, link), pieces(2, link);
    for (Rig* r : {&whole, &pieces}) {
      // Real time constants make the envelope span many samples: an attack of 0.002 s is 96
      // samples. Envelope and delay line must therefore carry over the piece boundaries for the
      // two rigs to agree.
      r->s.Attack = 0.002, r->s.Release = 0.05, r->s.ReleaseMode = 3;
      r->block.LookAheadDelay = 7;
      r->block.KeepGain = true;
      r->Apply();
    }
    std::vector<std::vector<float>> a = {ZTestNoise(3000, 1), ZTestNoise(3000, 2)};
    std::vector<std::vector<float>> b = a;
    whole.Run(a);
    for (size_t at = 0; at < 3000; at += 500) {
      std::vector<std::vector<float>> part = {{b[0].begin() + long(at), b[0].begin() + long(at + 500)},
                                              {b[1].begin() + long(at), b[1].begin() + long(at + 500)}};
      pieces.Run(part);
      for (size_t i = 0; i < 500; ++i) ASSERT_FLOAT_EQ(part[1][i], a[1][at + i]) << link << " " << at + i;
    }
    // Counting starts after the first 3000-sample run, which may grow the channels' buffers. Run
    // itself keeps its pointers on the stack, so the count covers the block's own work.
    ZAllocationCounter counter;
    whole.Run(a);
    whole.Run(a);
    EXPECT_EQ(counter.Count(), 0);
  }
}

TEST(ZDynamicsBlockTest, SilenceGivesFiniteGainsInEveryDomain) {
  for (int32_t domain : {0, 1, 2}) {
    Rig rig(2, 0.0);
    rig.s.CurveDomain = domain;
    rig.Apply();
    std::vector<std::vector<float>> io = {std::vector<float>(64, 0.0f), std::vector<float>(64, 0.0f)};
    // Without the level offset a silent input would mean 0 / 0 in the division and the logarithm
    // of 0 in domain 2. With it, a level below the threshold divides to a gain near 1.
    rig.Run(io, true);
    for (float g : io[0]) ASSERT_TRUE(std::isfinite(g)) << domain;
    EXPECT_NEAR(io[0][0], 1.0f, 1e-3) << domain;
  }
}

TEST(ZDynamicsBlockTest, SilenceReleasesUntilSettled) {
  Rig rig(1);
  rig.s.Release = 0.001, rig.s.ReleaseMode = 1;
  rig.block.KeepLevel = rig.block.KeepGain = true;
  rig.Apply();
  std::vector<std::vector<float>> io = {std::vector<float>(16, 1.0f)};
  rig.Run(io);
  EXPECT_FALSE(rig.block.IsSettled(1, rig.records.Items()));
  int32_t blocks = 0;
  // A release of 0.001 s is 48 samples, so the linear step keeps exp(-64 / 48), about 0.26, of the
  // level per block. By that step alone, falling below 1e-5 takes about nine blocks. The limit of
  // 100 ends the loop if the block never settles.
  do {
    rig.block.ProcessSilence(64, 1, rig.records.Items());
    ++blocks;
  } while (!rig.block.IsSettled(1, rig.records.Items()) && blocks < 100);
  EXPECT_GT(blocks, 1);
  EXPECT_LT(blocks, 100);
  EXPECT_LT(rig.records[0].LevelMeter.Data()[63], 1e-5f);
  EXPECT_EQ(rig.records[0].GainMeter.Data()[0], 1.0f);
}

TEST(ZDynamicsBlockTest, StoreOptions) {
  ZXMLNode empty("Dynamics");
  ZDynamicsBlock loaded;
  // Both flags start opposite to what their absence means. They are saved only when they differ
  // from the default, so loading must restore the default when the attribute is missing, unlike
  // the link amount.
  loaded.TrueRMS = false, loaded.SuperFastAttack = true, loaded.LinkChannels = 0.25;
  loaded.StoreOptions({0, &empty});
  EXPECT_TRUE(loaded.TrueRMS);
  EXPECT_FALSE(loaded.SuperFastAttack);
  EXPECT_EQ(loaded.LinkChannels, 0.25);  // absent: unchanged

  ZDynamicsBlock block;
  block.LinkChannels = 0.5, block.SideChainPlay = 1, block.LookAheadDelay = 96;
  block.TrueRMS = false, block.SuperFastAttack = true, block.SideChain.EnabledSideChain = true;
  ZXMLNode node("Dynamics");
  block.StoreOptions({ZXMLStoreContext::kSave, &node});
  ZDynamicsBlock back;
  back.StoreOptions({0, &node});
  EXPECT_EQ(back.LinkChannels, 0.5);
  EXPECT_EQ(back.SideChainPlay, 1);
  EXPECT_EQ(back.SideChainSecondaryChannel, 0);
  EXPECT_EQ(back.LookAheadDelay, 96);
  EXPECT_FALSE(back.TrueRMS);
  EXPECT_TRUE(back.SuperFastAttack);
  EXPECT_TRUE(back.SideChain.EnabledSideChain);

  // Bad loaded values stay usable.
  ZXMLNode bad("Dynamics");
  bad.SetAttribute("LinkChannels", ZVariant::FromString("-3"));
  bad.SetAttribute("LookAheadDelay", ZVariant::FromString("-20"));
  // The target still holds 0.5 and 96 from the load above, so zeros show that the negative values
  // were clamped, not ignored.
  back.StoreOptions({0, &bad});
  EXPECT_EQ(back.LinkChannels, 0.0);
  EXPECT_EQ(back.LookAheadDelay, 0);
}

TEST(ZDynamicsBlockTest, InitializeSideChainSetsUpOnlyTheFilter) {
  ZDynamicsBlock block;
  block.LinkChannels = 0.5, block.SideChainPlay = 1, block.SideChainSecondaryChannel = 1;
  block.LookAheadDelay = 64, block.TrueRMS = false;
  block.SideChain.EnabledSideChain = true, block.SideChain.SideChainGain = 4.0;
  block.SetSampleRate(kRate);
  // Only the address is compared below; no context object is ever built in these bytes.
  alignas(16) static char storage[16];
  auto* context = reinterpret_cast<ZSharedProcessingContext*>(storage);
  block.InitializeSideChain(context);
  EXPECT_FALSE(block.SideChain.EnabledSideChain);
  EXPECT_EQ(block.SideChain.SideChainGain, 1.0);
  // The rate set before is gone, so an owner calls SetSampleRate after InitializeSideChain, not
  // before it.
  EXPECT_EQ(block.SideChain.SampleRate, 0.0);
  EXPECT_EQ(block.SideChain.Equalizer.Context, context);
  EXPECT_EQ(block.SideChain.Equalizer.BandCount, 6);
  EXPECT_EQ(block.SideChain.Equalizer.Bands.size(), 6u);
  // The block's own options are not the filter's.
  EXPECT_EQ(block.LinkChannels, 0.5);
  EXPECT_EQ(block.SideChainPlay, 1);
  EXPECT_EQ(block.SideChainSecondaryChannel, 1);
  EXPECT_EQ(block.LookAheadDelay, 64);
  EXPECT_FALSE(block.TrueRMS);
}

TEST(ZDynamicsBlockTest, SuperFastAttackFloorsTheDetectorAtTheThreshold) {
  Rig rig(1);
  rig.block.SuperFastAttack = true;
  rig.s.Threshold = 0.2;
  rig.Apply();
  // The detector holds its envelope at or above FloorLevel, so an attack after a quiet passage
  // starts from the threshold instead of climbing up from silence.
  EXPECT_EQ(rig.block.Detector.FloorLevel, 0.2);
  EXPECT_TRUE(rig.s.TrueRMS);
}

TEST(ZDetectorChannelArrayTest, ClearTearsDownAndReleases) {
  ZDetectorChannelArray array;
  array.Resize(3);
  EXPECT_FALSE(array.IsInline());
  for (int32_t i = 0; i < 3; ++i) {
    array[i].LevelMeter.Size(100);
    array[i].LookAhead.SetLength(50);
    array[i].Level.Envelope = 0.5;
  }
  EXPECT_EQ(array[2].LevelMeter.Capacity(), 128);
  array.Clear(false, false);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 4);  // storage kept
  // Reuses the kept storage. The old envelope of 0.5 and the 128-sample meter buffer must not
  // reappear, so Clear has to tear the records down even when it keeps their memory.
  array.Resize(1);
  EXPECT_EQ(array[0].Level.Envelope, 0.0);
  EXPECT_EQ(array[0].LevelMeter.Capacity(), 0);
  array.Clear(false, true);
  EXPECT_EQ(array.Capacity(), 0);
}

} // namespace
