/*
 * Tests the side-chain filter through its public settings: which stages switch on, what they do to
 * a sine, and what survives saving, loading and Initialize. Most tests set fields directly, call
 * SetSampleRate to design the sections, and then run Process with a zeroed ZSideChainChannel. No
 * engine is attached in these tests, so the equaliser passes audio unchanged and gives back the
 * element it loaded; that is what the storage tests look at. Exact comparison of buffers is used
 * where a stage has to be skipped or where cutting a block must make no difference.
 */
#include "library/dsp/ZSideChainFilter.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ZSideChainFilterTest, DefaultsAreInactiveAndCopy) {
  ZSideChainFilter f;
  f.SetSampleRate(48000.0);
  EXPECT_FALSE(f.IsActive());
  ZSideChainChannel channel{};
  const std::vector<float> x = ZTestSine(500.0, 48000.0, 100);
  std::vector<float> y(100);
  f.Process(channel, 0, x.data(), y.data(), 100, true);
  // Exact equality, since with no stage on the samples are copied and not computed.
  EXPECT_EQ(y, x);
}

TEST(ZSideChainFilterTest, RangeFiltersSwitchOnOutsideTheirDefaults) {
  // The cases sit on both sides of the two limits. 20.5 and 19999.5 Hz are less than 1 Hz from
  // their defaults and stay off, while 21 Hz is exactly 1 Hz away and switches on. At 22050 Hz the
  // limit is about 11003 Hz, which rules out 15000; at 48000 Hz it is 23952 Hz, which rules out
  // 30000.
  struct Case {
    double minF, maxF, rate;
    bool high, low;
  } cases[] = {
      {20.5, 20000.0, 48000.0, false, false}, {21.0, 20000.0, 48000.0, true, false},
      {20.0, 19999.5, 48000.0, false, false}, {20.0, 15000.0, 22050.0, false, false},
      {20.0, 15000.0, 48000.0, false, true},  {30000.0, 20000.0, 48000.0, false, false},
  };
  for (const Case& c : cases) {
    ZSideChainFilter f;
    f.EnabledSideChain = true;
    f.SideChainMinF = c.minF;
    f.SideChainMaxF = c.maxF;
    f.SetSampleRate(c.rate);
    EXPECT_EQ(f.HighPassActive, c.high) << c.minF << " " << c.maxF;
    EXPECT_EQ(f.LowPassActive, c.low) << c.minF << " " << c.maxF;
    // The other stages keep their defaults here, so the two range filters alone decide the answer.
    EXPECT_EQ(f.IsActive(), c.high || c.low);
  }
  // Switched off, no range filter runs.
  ZSideChainFilter off;
  // EnabledSideChain is still false, so a frequency well away from the default has no effect.
  off.SideChainMinF = 100.0;
  off.UpdateRangeFilters(48000.0);
  EXPECT_FALSE(off.HighPassActive);
}

TEST(ZSideChainFilterTest, PrefilterSectionsAboveNyquistPass) {
  ZSideChainFilter f;
  // Half this rate is 4000 Hz: the fourth section, near 6397 Hz, can't be designed, while the
  // third, near 1371 Hz, still can.
  f.SetSampleRate(8000.0);
  const ZBiquadFilter& fourth = f.Prefilter[3];
  EXPECT_EQ(fourth.B0, 1.0);
  EXPECT_EQ(fourth.B1 + fourth.B2 + fourth.C1 + fourth.C2, 0.0);
  EXPECT_NEAR(f.Prefilter[2].Frequency, 1371.29, 0.01);
  EXPECT_NE(f.Prefilter[2].B1, 0.0);
}

TEST(ZSideChainFilterTest, ThreePhaseRectifierIsNearlyFlat) {
  ZSideChainFilter f;
  f.ThreePhaseFiltering = true;
  f.SetSampleRate(44100.0);
  for (double frequency : {100.0, 1000.0, 5000.0, 15000.0}) {
    ZSideChainChannel channel{};
    const std::vector<float> x = ZTestSine(frequency, 44100.0, 22050);
    std::vector<float> y(x.size());
    f.Process(channel, 0, x.data(), y.data(), int32_t(x.size()), true);
    float low = 10.0f, high = 0.0f;
    // Skips the first quarter of a second, in which the phase network is still settling from
    // zeroed memories. After that the sum of the four rectified phases of a unit sine lies between
    // about 0.854 and 0.924, and the bounds leave a little room on either side.
    for (size_t i = 11025; i < y.size(); ++i) low = std::min(low, y[i]), high = std::max(high, y[i]);
    EXPECT_GE(low, 0.84f) << frequency;
    EXPECT_LE(high, 0.93f) << frequency;
    // Not allowed: the stage is skipped.
    std::vector<float> copy(x.size());
    // The channel's memories still hold the earlier run, which must not matter when the stage is
    // skipped.
    f.Process(channel, 0, x.data(), copy.data(), int32_t(x.size()), false);
    EXPECT_EQ(copy, x);
  }
}

TEST(ZSideChainFilterTest, ZeroGainIsActiveAndSilent) {
  ZSideChainFilter f;
  f.SideChainGain = 0.0;
  f.SetSampleRate(48000.0);
  EXPECT_TRUE(f.IsActive());
  ZSideChainChannel channel{};
  std::vector<float> x = ZTestSine(300.0, 48000.0, 3000);
  // Runs in place and over three pieces of 1024, 1024 and 952 samples, so the gain has to reach
  // each of them.
  f.Process(channel, 0, x.data(), x.data(), 3000, true);
  // Negative samples times 0 give negative zero, which compares equal to 0.
  for (float v : x) ASSERT_EQ(v, 0.0f);
}

TEST(ZSideChainFilterTest, StoreRoundTripAndTheRangeFlag) {
  ZSideChainFilter f;
  f.EnabledSideChain = true;
  f.SideChainMinF = 80.0;
  f.SideChainGain = 2.0;
  f.ThreePhaseFiltering = true;
  f.SideChainEqEnabled = true;
  ZXMLNode node("SideChain");
  // The equaliser's element comes back as it was loaded.
  ZXMLNode loadedEq("SideChainEq");
  loadedEq.SetAttribute("HighPassF", ZVariant::FromString(ZString("1.5")));
  // Flags of 0 mean loading. With no engine the equaliser keeps this element, and the save below
  // writes it out again as the child SideChainEq.
  f.Equalizer.Store({0, &loadedEq});
  f.Store({ZXMLStoreContext::kSave, &node}, true);
  ASSERT_TRUE(node.HasSubItem(ZString("SideChainEq")));
  // Reads the item that the HasSubItem call just above has found, so the two have to stay together
  // in this order.
  EXPECT_TRUE(node.GetCachedSubItem()->HasAttribute("HighPassF"));

  ZSideChainFilter back;
  back.Store({0, &node}, true);
  EXPECT_TRUE(back.EnabledSideChain);
  EXPECT_EQ(back.SideChainMinF, 80.0);
  EXPECT_EQ(back.SideChainGain, 2.0);
  EXPECT_TRUE(back.ThreePhaseFiltering);
  EXPECT_TRUE(back.SideChainEqEnabled);
  // It was false when saved and so was not written; the missing attribute has to load as false.
  EXPECT_FALSE(back.DynamicsPsychoAcousticPrefiltering);

  ZSideChainFilter kept;
  // None of the four is at its default. If the call below ignored its range flag, the empty node
  // would put the defaults back and the checks would fail.
  kept.SideChainMaxF = 9000.0, kept.SideChainResonance = 2.0, kept.SideChainMaxQ = 1.0, kept.SideChainGain = 0.5;
  ZXMLNode empty("SideChain");
  kept.Store({0, &empty}, false);
  EXPECT_EQ(kept.SideChainMaxF, 9000.0);
  EXPECT_EQ(kept.SideChainResonance, 2.0);
  EXPECT_EQ(kept.SideChainMaxQ, 1.0);
  EXPECT_EQ(kept.SideChainGain, 0.5);

  // Loaded values that no filter can use are brought into range.
  ZXMLNode bad("SideChain");
  // Three ways to be unusable: a finite value far below the range goes to the lower limit 0, NaN
  // takes the default 0.5, and a frequency of 0 is raised to 1 Hz.
  bad.SetAttribute("SideChainGain", ZVariant::FromString(ZString("-1e30")));
  bad.SetAttribute("SideChainMaxQ", ZVariant::FromString(ZString("nan")));
  bad.SetAttribute("SideChainMinF", ZVariant::FromString(ZString("0")));
  kept.Store({0, &bad}, true);
  EXPECT_EQ(kept.SideChainGain, 0.0);
  EXPECT_EQ(kept.SideChainMaxQ, 0.5);
  EXPECT_EQ(kept.SideChainMinF, 1.0);
}

// Only its address is kept: the equaliser never reads the context itself.
ZSharedProcessingContext* FakeContext() {
  // Static, so that repeated calls return the same address and the tests can compare pointers.
  alignas(16) static char storage[16];
  return reinterpret_cast<ZSharedProcessingContext*>(storage);
}

TEST(ZSideChainFilterTest, InitializeRestoresTheDefaultsAndSetsUpSixBands) {
  ZSideChainFilter f;
  EXPECT_TRUE(f.Equalizer.Bands.empty());  // no band until the owner's set-up
  EXPECT_EQ(f.Equalizer.Context, nullptr);
  f.EnabledSideChain = true;
  // Puts the settings away from their defaults, so that one left out by Initialize shows up. 80 Hz
  // and 6000 Hz also make both range filters active at 48 kHz.
  f.SideChainMinF = 80.0, f.SideChainMaxF = 6000.0, f.SideChainResonance = 3.0, f.SideChainMaxQ = 2.0;
  f.SideChainGain = 0.25;
  f.DynamicsPsychoAcousticPrefiltering = f.DynamicsPsychoAcousticPrefilteringITU1770 = true;
  f.ThreePhaseFiltering = f.SideChainEqEnabled = true;
  f.SetSampleRate(48000.0);
  ASSERT_TRUE(f.LowPassActive && f.HighPassActive);
  // Initialize passes flags of 0, so this value has to be replaced.
  f.Equalizer.Flags = 5;

  f.Initialize(FakeContext());
  const ZSideChainFilter defaults;
  EXPECT_EQ(f.EnabledSideChain, defaults.EnabledSideChain);
  EXPECT_EQ(f.SideChainMinF, defaults.SideChainMinF);
  EXPECT_EQ(f.SideChainMaxF, defaults.SideChainMaxF);
  EXPECT_EQ(f.SideChainResonance, defaults.SideChainResonance);
  EXPECT_EQ(f.SideChainMaxQ, defaults.SideChainMaxQ);
  EXPECT_EQ(f.SideChainGain, defaults.SideChainGain);
  EXPECT_FALSE(f.DynamicsPsychoAcousticPrefiltering || f.DynamicsPsychoAcousticPrefilteringITU1770);
  EXPECT_FALSE(f.ThreePhaseFiltering || f.SideChainEqEnabled);
  EXPECT_EQ(f.SampleRate, 0.0);
  EXPECT_EQ(f.Equalizer.Context, FakeContext());
  EXPECT_EQ(f.Equalizer.BandCount, 6);
  EXPECT_EQ(f.Equalizer.Flags, 0);
  // The range filters designed for the old rate no longer run.
  EXPECT_FALSE(f.LowPassActive || f.HighPassActive);
  EXPECT_FALSE(f.IsActive());
  // With the range filters gone, a 5000 Hz sine has to come through bit for bit.
  ZSideChainChannel channel{};
  const std::vector<float> x = ZTestSine(5000.0, 48000.0, 256);
  std::vector<float> y(x.size());
  f.Process(channel, 0, x.data(), y.data(), 256, true);
  EXPECT_EQ(y, x);

  // Six bands evenly spaced inside 20 Hz .. 20 kHz, shelves at the ends, the fourth on.
  const double frequencies[6] = {1.7296014242354099, 2.1581728528068385, 2.586744281378267,
                                 3.0153157099496957, 3.443887138521124,  3.872458567092553};
  const int32_t types[6] = {ZSideChainEqualizerBand::kLowShelf, 0, 0, 0, 0, ZSideChainEqualizerBand::kHighShelf};
  ASSERT_EQ(f.Equalizer.Bands.size(), 6u);
  // The frequencies are 1.3010 + (i + 1) * 3 / 7; index 3 gives 3.0153, about 1036 Hz, and is the
  // one switched on, as 6 / 2 = 3.
  for (int i = 0; i < 6; ++i) {
    const ZSideChainEqualizerBand& band = f.Equalizer.Bands[size_t(i)];
    EXPECT_NEAR(band.Frequency, frequencies[i], 1e-12) << i;
    EXPECT_EQ(band.Type, types[i]) << i;
    EXPECT_EQ(band.Enabled, i == 3) << i;
    EXPECT_EQ(band.Gain, 0.0);
    EXPECT_EQ(band.Width, 0.8746168546108438);
  }
}

TEST(ZSideChainFilterTest, InitializeKeepsTheEqualizersBandsAndStoredSettings) {
  ZSideChainFilter f;
  f.Initialize(nullptr);
  // The second Initialize asks for six bands again, so the list already has the right length and
  // the edit must survive.
  f.Equalizer.Bands[1].Gain = 6.0;  // an edit of the owner's
  ZXMLNode state("SideChain");
  state.SetAttribute("SideChainEqEnabled", ZVariant::FromString(ZString("1")));
  ZXMLNode* eq = state.GetOrAddSubItem(ZString("SideChainEq"));
  eq->SetAttribute("AutoListenEnabled", ZVariant::FromString(ZString("1")));
  // The switch in this node is what makes Store go on to read the equaliser's element.
  f.Store({0, &state}, true);
  ASSERT_TRUE(f.SideChainEqEnabled);

  f.Initialize(FakeContext());
  // Initialize clears the switch but leaves the kept element alone, which is why switching it on
  // again below brings the element back.
  EXPECT_FALSE(f.SideChainEqEnabled);
  EXPECT_EQ(f.Equalizer.Bands[1].Gain, 6.0);
  EXPECT_EQ(f.Equalizer.Context, FakeContext());
  // Switched on again, the equaliser saves what it had loaded.
  f.SideChainEqEnabled = true;
  ZXMLNode saved("SideChain");
  f.Store({ZXMLStoreContext::kSave, &saved}, true);
  ASSERT_TRUE(saved.HasSubItem(ZString("SideChainEq")));
  EXPECT_TRUE(saved.GetCachedSubItem()->HasAttribute("AutoListenEnabled"));
}

TEST(ZSideChainFilterTest, EqualizerBandLayouts) {
  constexpr int32_t kLow = ZSideChainEqualizerBand::kLowShelf, kHigh = ZSideChainEqualizerBand::kHighShelf;
  struct Band {
    double frequency, gain, width;
    int32_t type;
    bool enabled;
  };
  // One band sits in the middle at 1.3010 + 1.5 = 2.8010 and is a high shelf, because the back
  // band's type is written last. Three bands have a fixed layout with all of them off. Four are
  // spaced by 3 / 5 = 0.6, with index 2 on. A count of -2 becomes 0 and 40 becomes 32.
  struct Case {
    int32_t count, bands;
    std::vector<Band> expected;  // the first bands
  } cases[] = {
      {1, 1, {{2.8010299956639813, 0.0, 0.8746168546108438, kHigh, true}}},
      {3, 3, {{2.3010299956639813, -3.0, 0.9, kLow, false}, {3.1505149978319906, 3.0, 0.9, 0, false},
              {4.0, -3.0, 0.9, kHigh, false}}},
      {4, 4, {{1.9010299956639813, 0.0, 0.8746168546108438, kLow, false},
              {2.5010299956639813, 0.0, 0.8746168546108438, 0, false},
              {3.1010299956639813, 0.0, 0.8746168546108438, 0, true},
              {3.7010299956639813, 0.0, 0.8746168546108438, kHigh, false}}},
      {0, 0, {}},
      {-2, 0, {}},
      {40, 32, {}},
  };
  for (const Case& c : cases) {
    // A new equaliser for each case, so that bands from the case before can't be kept.
    ZSideChainEqualizer eq;
    eq.Initialize(nullptr, c.count, 1);
    EXPECT_EQ(eq.BandCount, c.bands) << c.count;
    EXPECT_EQ(eq.Flags, 1);
    ASSERT_EQ(int32_t(eq.Bands.size()), c.bands) << c.count;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const ZSideChainEqualizerBand& band = eq.Bands[i];
      EXPECT_NEAR(band.Frequency, c.expected[i].frequency, 1e-12) << c.count << " " << i;
      EXPECT_EQ(band.Gain, c.expected[i].gain) << c.count << " " << i;
      EXPECT_EQ(band.Width, c.expected[i].width) << c.count << " " << i;
      EXPECT_EQ(band.Type, c.expected[i].type) << c.count << " " << i;
      EXPECT_EQ(band.Enabled, c.expected[i].enabled) << c.count << " " << i;
    }
  }
  // Another count lays every band out afresh.
  ZSideChainEqualizer eq;
  eq.Initialize(nullptr, 6, 0);
  eq.Bands[0].Gain = 9.0;
  // The count differs from the list's length, so the edit above is dropped along with the old
  // layout.
  eq.Initialize(nullptr, 4, 0);
  EXPECT_EQ(eq.Bands[0].Gain, 0.0);
  EXPECT_NEAR(eq.Bands[0].Frequency, 1.9010299956639813, 1e-12);
}

TEST(ZSideChainFilterTest, EveryStageOnLongBlocksWithoutAllocation) {
  ZSideChainFilter f;
  f.EnabledSideChain = true;
  f.SideChainMinF = 50.0, f.SideChainMaxF = 8000.0;
  f.DynamicsPsychoAcousticPrefiltering = f.DynamicsPsychoAcousticPrefilteringITU1770 = true;
  f.ThreePhaseFiltering = f.SideChainEqEnabled = true;
  f.SideChainGain = 0.5;
  f.SetSampleRate(48000.0);
  // Two zeroed channels, because each run has to build up its own filter memories from the same
  // start.
  ZSideChainChannel a{}, b{};
  const std::vector<float> x = ZTestSine(700.0, 48000.0, 2500);
  std::vector<float> whole(x.size()), pieces(x.size());
  // Created after the buffers, so that only allocations made by Process are counted.
  ZAllocationCounter counter;
  f.Process(a, 0, x.data(), whole.data(), 2500, true);
  // Blocks of 500 put the cuts at other places than the 1024, 1024 and 452 of the whole run. The
  // results match exactly only if the memories carry across both kinds of cut.
  for (int at = 0; at < 2500; at += 500) f.Process(b, 0, x.data() + at, pieces.data() + at, 500, true);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(whole, pieces);
  // The rectifier comes after the filters and its output is not negative; a gain of 0.5 keeps it
  // so.
  for (float v : whole) ASSERT_TRUE(std::isfinite(v) && v >= 0.0f);
}

} // namespace
