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
  f.Process(channel, x.data(), y.data(), 100, true);
  EXPECT_EQ(y, x);
}

TEST(ZSideChainFilterTest, RangeFiltersSwitchOnOutsideTheirDefaults) {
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
    EXPECT_EQ(f.IsActive(), c.high || c.low);
  }
  // Switched off, no range filter runs.
  ZSideChainFilter off;
  off.SideChainMinF = 100.0;
  off.UpdateRangeFilters(48000.0);
  EXPECT_FALSE(off.HighPassActive);
}

TEST(ZSideChainFilterTest, PrefilterSectionsAboveNyquistPass) {
  ZSideChainFilter f;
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
    f.Process(channel, x.data(), y.data(), int32_t(x.size()), true);
    float low = 10.0f, high = 0.0f;
    for (size_t i = 11025; i < y.size(); ++i) low = std::min(low, y[i]), high = std::max(high, y[i]);
    EXPECT_GE(low, 0.84f) << frequency;
    EXPECT_LE(high, 0.93f) << frequency;
    // Not allowed: the stage is skipped.
    std::vector<float> copy(x.size());
    f.Process(channel, x.data(), copy.data(), int32_t(x.size()), false);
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
  f.Process(channel, x.data(), x.data(), 3000, true);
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
  f.Equalizer.Store({0, &loadedEq});
  f.Store({ZXMLStoreContext::kSave, &node}, true);
  ASSERT_TRUE(node.HasSubItem(ZString("SideChainEq")));
  EXPECT_TRUE(node.GetCachedSubItem()->HasAttribute("HighPassF"));

  ZSideChainFilter back;
  back.Store({0, &node}, true);
  EXPECT_TRUE(back.EnabledSideChain);
  EXPECT_EQ(back.SideChainMinF, 80.0);
  EXPECT_EQ(back.SideChainGain, 2.0);
  EXPECT_TRUE(back.ThreePhaseFiltering);
  EXPECT_TRUE(back.SideChainEqEnabled);
  EXPECT_FALSE(back.DynamicsPsychoAcousticPrefiltering);

  ZSideChainFilter kept;
  kept.SideChainMaxF = 9000.0, kept.SideChainResonance = 2.0, kept.SideChainMaxQ = 1.0, kept.SideChainGain = 0.5;
  ZXMLNode empty("SideChain");
  kept.Store({0, &empty}, false);
  EXPECT_EQ(kept.SideChainMaxF, 9000.0);
  EXPECT_EQ(kept.SideChainResonance, 2.0);
  EXPECT_EQ(kept.SideChainMaxQ, 1.0);
  EXPECT_EQ(kept.SideChainGain, 0.5);

  // Loaded values that no filter can use are brought into range.
  ZXMLNode bad("SideChain");
  bad.SetAttribute("SideChainGain", ZVariant::FromString(ZString("-1e30")));
  bad.SetAttribute("SideChainMaxQ", ZVariant::FromString(ZString("nan")));
  bad.SetAttribute("SideChainMinF", ZVariant::FromString(ZString("0")));
  kept.Store({0, &bad}, true);
  EXPECT_EQ(kept.SideChainGain, 0.0);
  EXPECT_EQ(kept.SideChainMaxQ, 0.5);
  EXPECT_EQ(kept.SideChainMinF, 1.0);
}

TEST(ZSideChainFilterTest, EveryStageOnLongBlocksWithoutAllocation) {
  ZSideChainFilter f;
  f.EnabledSideChain = true;
  f.SideChainMinF = 50.0, f.SideChainMaxF = 8000.0;
  f.DynamicsPsychoAcousticPrefiltering = f.DynamicsPsychoAcousticPrefilteringITU1770 = true;
  f.ThreePhaseFiltering = f.SideChainEqEnabled = true;
  f.SideChainGain = 0.5;
  f.SetSampleRate(48000.0);
  ZSideChainChannel a{}, b{};
  const std::vector<float> x = ZTestSine(700.0, 48000.0, 2500);
  std::vector<float> whole(x.size()), pieces(x.size());
  ZAllocationCounter counter;
  f.Process(a, x.data(), whole.data(), 2500, true);
  for (int at = 0; at < 2500; at += 500) f.Process(b, x.data() + at, pieces.data() + at, 500, true);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(whole, pieces);
  for (float v : whole) ASSERT_TRUE(std::isfinite(v) && v >= 0.0f);
}

} // namespace
