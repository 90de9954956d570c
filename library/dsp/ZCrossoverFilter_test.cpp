/*
 * Checks what ZCrossoverFilter::Setup leaves in its three split arrays, and what the first-order
 * chains do to noise. From two bands up, the tests expect a high-pass and a low-pass chain per
 * split, but an all-pass chain per band. The release test swaps a static deleter on ZBiquadFilter,
 * shared by all crossovers, and resets it at its end.
 */
#include "library/dsp/ZCrossoverFilter.h"
#include "library/dsp/testing/ZDspTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<double> Filter(const ZCrossoverSplit& chain, std::vector<double> y) {
  ZTestFilterChain(chain, y);
  return y;
}

TEST(ZCrossoverFilterTest, TwoBandsAt12dBPerOctave) {
  ZCrossoverFilter c;
  const double split = 1000.0;
  c.Setup(2, 48000.0, &split, 2);
  ASSERT_EQ(c.HighPassSplits.Count(), 1);
  ASSERT_EQ(c.LowPassSplits.Count(), 1);
  ASSERT_EQ(c.AllPassSplits.Count(), 2);
  const ZCrossoverSplit &high = c.HighPassSplits[0], &low = c.LowPassSplits[0], &all = c.AllPassSplits[0];
  EXPECT_EQ(high.SectionCount, 1);
  EXPECT_EQ(low.SectionCount, 1);
  EXPECT_EQ(all.SectionCount, 1);
  EXPECT_EQ(high.Sections[0].Type, ZBiquadFilter::kHighPass);
  EXPECT_EQ(low.Sections[0].Type, ZBiquadFilter::kLowPass);
  EXPECT_EQ(all.Sections[0].Type, ZBiquadFilter::kAllPass1);
  // A second-order section's gain at its corner equals its Q, so 0.5 leaves both halves 6 dB down
  // at the split.
  EXPECT_EQ(high.Sections[0].Q, 0.5);
  EXPECT_EQ(low.Sections[0].Q, 0.5);
  EXPECT_EQ(all.Sections[0].Frequency, 1000.0);
  // Two bands have one split, so the second all-pass chain gets no design: it counts five
  // sections, but their B0, type and frequency stay zero.
  const ZCrossoverSplit& spare = c.AllPassSplits[1];
  EXPECT_EQ(spare.SectionCount, 5);
  for (const ZBiquadFilter& s : spare.Sections) {
    EXPECT_EQ(s.B0, 0.0);
    EXPECT_EQ(s.Type, 0);
    EXPECT_EQ(s.Frequency, 0.0);
  }
}

TEST(ZCrossoverFilterTest, FourBandsAt120dBPerOctaveUseTheButterworthRow) {
  ZCrossoverFilter c;
  const double splits[3] = {150.0, 1500.0, 8000.0};
  c.Setup(4, 44100.0, splits, 7);
  EXPECT_EQ(c.HighPassSplits.Capacity(), 4);
  EXPECT_EQ(c.LowPassSplits.Capacity(), 4);
  EXPECT_EQ(c.AllPassSplits.Capacity(), 4);
  // Q values of a tenth-order Butterworth filter, 1 / (2 sin a) for a = 9, 27, 45, 63 and 81
  // degrees; 9 degrees gives 3.196. They are compared exactly, so digits and order both matter.
  const double q[5] = {3.1962266107, 1.1013446323, 0.7071067812, 0.5611631188, 0.5062325629};
  for (int32_t j = 0; j < 3; ++j) {
    for (const ZCrossoverSplitArray* a : {&c.HighPassSplits, &c.LowPassSplits, &c.AllPassSplits}) {
      const ZCrossoverSplit& chain = (*a)[j];
      ASSERT_EQ(chain.SectionCount, 5);
      for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(chain.Sections[k].Q, q[k]);
        EXPECT_EQ(chain.Sections[k].Frequency, splits[j]);
      }
    }
    EXPECT_EQ(c.AllPassSplits[j].Sections[0].Type, ZBiquadFilter::kAllPass);
  }
}

TEST(ZCrossoverFilterTest, ChainsHaveTheSlopesLengths) {
  const double split = 2000.0;
  const int32_t sections[8] = {1, 1, 1, 1, 2, 3, 4, 5}, allPass[8] = {0, 0, 1, 1, 2, 3, 4, 5};
  for (int32_t slope = 0; slope < 8; ++slope) {
    ZCrossoverFilter c;
    c.Setup(2, 48000.0, &split, slope);
    EXPECT_EQ(c.HighPassSplits[0].SectionCount, sections[slope]) << slope;
    EXPECT_EQ(c.LowPassSplits[0].SectionCount, sections[slope]) << slope;
    EXPECT_EQ(c.AllPassSplits[0].SectionCount, allPass[slope]) << slope;
  }
  EXPECT_STREQ(ZCrossoverFilter::kSlopeNames[0], "6dB/oct A");
  EXPECT_STREQ(ZCrossoverFilter::kSlopeNames[7], "120dB/oct");
}

TEST(ZCrossoverFilterTest, FirstOrderSlopesSplitIntoComplementaryPairs) {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> d(-1, 1);
  std::vector<double> x(3000);
  for (double& v : x) v = d(random);
  for (int32_t slope : {0, 1}) {
    ZCrossoverFilter c;
    const double split = 700.0;
    c.Setup(2, 44100.0, &split, slope);
    const std::vector<double> low = Filter(c.LowPassSplits[0], x), high = Filter(c.HighPassSplits[0], x);
    // The outputs must add up to the input at each sample, with 1e-12 left for rounding; ASSERT
    // stops at the first miss.
    for (size_t n = 0; n < x.size(); ++n) ASSERT_NEAR(low[n] + high[n], x[n], 1e-12) << slope << " " << n;
  }
}

int g_freed = 0;
void CountFree(ZFilterPairState*) { ++g_freed; }

TEST(ZCrossoverFilterTest, FewerBandsReleaseTheSurplusChains) {
  ZBiquadFilter::PairStateDeleter = CountFree;
  g_freed = 0;
  {
    // The inner scope destroys the crossover while CountFree is still installed.
    ZCrossoverFilter c;
    const double splits[5] = {100, 300, 1000, 3000, 9000};
    c.Setup(6, 48000.0, splits, 4);
    for (ZCrossoverSplitArray* a : {&c.HighPassSplits, &c.LowPassSplits, &c.AllPassSplits}) {
      // The address 8 is only a non-null marker, which CountFree never dereferences. Six bands
      // mark 5 + 5 + 6 = 16 chains.
      for (int32_t j = 0; j < a->Count(); ++j) (*a)[j].Sections[0].PairState = reinterpret_cast<ZFilterPairState*>(8);
    }
    c.Setup(3, 48000.0, splits, 4);
    // Three high-pass, three low-pass and three all-pass chains went.
    EXPECT_EQ(g_freed, 9);
    EXPECT_EQ(c.HighPassSplits.Count(), 2);
    EXPECT_EQ(c.HighPassSplits.Capacity(), 2);
    EXPECT_EQ(c.AllPassSplits.Count(), 3);
    EXPECT_EQ(c.AllPassSplits.Capacity(), 4);
    // A vacated slot within the capacity must read as empty, with no pointer to a released state.
    EXPECT_EQ(c.AllPassSplits.Slot(3).SectionCount, 0);
    EXPECT_EQ(c.AllPassSplits.Slot(3).Sections[0].PairState, nullptr);
    // The kept chains keep their pair states through the smaller storage.
    EXPECT_NE(c.HighPassSplits[1].Sections[0].PairState, nullptr);
    // The 2 + 2 + 3 = 7 kept chains go here, which accounts for all 16 marked.
    c.ClearSplits(false, true);
    EXPECT_EQ(g_freed, 9 + 7);
    EXPECT_EQ(c.HighPassSplits.Capacity(), 0);
  }
  ZBiquadFilter::PairStateDeleter = nullptr;
}

TEST(ZCrossoverFilterTest, ZeroOrOneBandDesignsNothing) {
  for (int32_t bands : {0, 1, -3}) {
    ZCrossoverFilter c;
    // Below two bands there is no split to read, so the pointer may be null; one band still gets
    // an all-pass chain.
    c.Setup(bands, 48000.0, nullptr, 3);
    EXPECT_EQ(c.HighPassSplits.Count(), 0);
    EXPECT_EQ(c.LowPassSplits.Count(), 0);
    EXPECT_EQ(c.AllPassSplits.Count(), bands == 1 ? 1 : 0);
  }
}

TEST(ZCrossoverFilterTest, SameBandCountRedesignsInPlace) {
  ZCrossoverFilter c;
  double splits[2] = {200, 2000};
  c.Setup(3, 48000.0, splits, 5);
  const ZCrossoverSplit* storage = &c.LowPassSplits[0];
  splits[1] = 2500;
  c.Setup(3, 48000.0, splits, 5);
  EXPECT_EQ(&c.LowPassSplits[0], storage);
  // Section 2 is the last of three at slope 5, so the new frequency reached the chain's end.
  EXPECT_EQ(c.LowPassSplits[1].Sections[2].Frequency, 2500.0);
}

} // namespace
