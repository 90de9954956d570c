/*
 * Sets fields on a fresh analyzer, runs Setup at 48 kHz and compares the prefilter gains, trace
 * settings, curve items and display axes with values worked out by hand. A test changes just the
 * fields it needs and relies on the defaults for the rest. Later changes go through Update
 * directly, with true when the channel mode must follow and false when only the level axes do. The
 * final test needs no analyzer and checks how a tick scale divides its range.
 */
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A failed ASSERT leaves this helper and not the calling test, so a wrong count is reported
// without the table being indexed.
void ExpectGains(const ZSpectrumAnalyzer& a, float expected, float tolerance = 1e-6f) {
  ASSERT_EQ(a.PrefilterGains.Count(), 1024);
  for (int32_t i = 0; i < 1024; ++i) ASSERT_NEAR(a.PrefilterGains[i], expected, tolerance) << i;
}

// Puts a recognisable value in the table, so a test can tell gains that were left alone from gains
// that were computed.
void FillGains(ZSpectrumAnalyzer& a, float value) {
  for (float& g : a.PrefilterGains) g = value;
}

TEST(ZSpectrumAnalyzerSettings, PrefilterGainsFollowTheCurveAndDepth) {
  {
    ZSpectrumAnalyzer a;  // flat at 0 dB, depth 1
    FillGains(a, 0.25f);
    a.Setup(48000.0, true);
    EXPECT_FALSE(a.PrefilterActive);
    ExpectGains(a, 0.25f);  // left as it was
  }
  {
    ZSpectrumAnalyzer a;
    a.Depth = 0.0;
    FillGains(a, 0.25f);
    a.Setup(48000.0, true);
    EXPECT_TRUE(a.PrefilterActive);
    ExpectGains(a, 1.0f);
  }
  {
    ZSpectrumAnalyzer a;
    a.Prefiltering.SetLine(6.0, 6.0);
    a.Setup(48000.0, true);
    EXPECT_TRUE(a.PrefilterActive);
    ExpectGains(a, 0.5012f, 1e-4f);
  }
}

// Index 341 is a third of 1023: the line is at -6.67 dB there, and taking half of that away gives
// a gain of 10^0.1667 = 1.468. Steps of 1/1024 instead of 1/1023 would miss the last gain by about
// 0.0007, well over the tolerance.
TEST(ZSpectrumAnalyzerSettings, PrefilterPositionsRunEvenlyFromFirstToLastPoint) {
  ZSpectrumAnalyzer a;
  a.Prefiltering.SetLine(-20.0, 20.0);
  a.Depth = 0.5;
  a.Setup(48000.0, true);
  ASSERT_TRUE(a.PrefilterActive);
  // The line's value at position i is -20 + 40 i / 1023 dB; half of it is taken away.
  for (int32_t i : {0, 1, 341, 512, 1022, 1023}) {
    const double value = -20.0 + 40.0 * i / 1023.0;
    EXPECT_NEAR(a.PrefilterGains[i], std::pow(10.0, -0.5 * value / 20.0), 1e-4) << i;
  }
}

// The curve's values are negated as floats (the negation kernel) before the exponential:
// each gain stays within that rounding of the gain of the curve in double, the former
// form: |ln g - ln g'| <= |depth x value x ln(10) / 20| 2^-24, and the gain's own float
// rounding (measured: at most a few 1e-7 dB at 100 dB x depth 1.7).
TEST(ZSpectrumAnalyzerSettings, PrefilterGainsFollowTheCurveRoundedToFloat) {
  ZSpectrumAnalyzer a;
  a.Prefiltering.SetLine(-80.0, 20.0);
  a.Depth = 1.7;
  a.Setup(48000.0, true);
  ASSERT_TRUE(a.PrefilterActive);
  double worst = 0.0;
  for (int32_t i = 0; i < 1024; ++i) {
    const double value = -80.0 + 100.0 * i / 1023.0;
    // Uses the same rounded constant as UpdatePrefilter, so the comparison measures float rounding
    // and not a difference of constants.
    const double exponent = value * 1.7 * 0.115129255;
    const double want = std::exp(-exponent);
    // The first term is the rounding of the dB value to float, scaled by the exponent; the second
    // is the rounding of the gain.
    const double bound = std::fabs(exponent) * 0x1p-24 + 0x1p-24;
    const double moved = std::fabs(std::log(double(a.PrefilterGains[i]) / want));
    worst = std::max(worst, moved * 8.685889638065037);
    ASSERT_LE(moved, bound * 1.0001) << i;
  }
  std::printf("[ analysis ] prefilter gains within %.2g dB of the curve in double\n", worst);
}

TEST(ZSpectrumAnalyzerSettings, BadPrefilterInputLeavesItInactive) {
  for (double depth : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
    ZSpectrumAnalyzer a;
    a.Prefiltering.SetLine(6.0, 6.0);
    a.Depth = depth;
    a.Setup(48000.0, true);
    EXPECT_FALSE(a.PrefilterActive) << depth;
    for (float g : a.PrefilterGains) ASSERT_TRUE(std::isfinite(g));
  }
  ZSpectrumAnalyzer a;
  a.Prefiltering.Clear();
  // Depth 0 rules out the flat-curve exit, so an inactive prefilter here can come only from the
  // missing points.
  a.Depth = 0.0;
  a.Setup(48000.0, true);
  EXPECT_FALSE(a.PrefilterActive);
}

// The overlap in samples is 4096 x (1 - 1 / 2^pow): 3 gives 3584 and 2 gives 3072. 35 and -29 wrap
// to 3, and -1 wraps to 31, where the fraction is almost 1 and the trace is expected to stop at
// 4092, short of a whole frame.
TEST(ZSpectrumAnalyzerSettings, TraceSettingsReachBothTraces) {
  const struct {
    int32_t overlapPow;
    int32_t overlapLength;  // N 4096
  } cases[] = {{3, 3584}, {2, 3072}, {0, 0}, {35, 3584}, {-29, 3584}, {31, 4092}, {-1, 4092}};
  for (const auto& c : cases) {
    ZSpectrumAnalyzer a;
    a.OverlapPow = c.overlapPow;
    a.Setup(48000.0, true);
    for (const ZSpectrumTrace& trace : a.Traces) EXPECT_EQ(trace.OverlapLength, c.overlapLength) << c.overlapPow;
  }
  ZSpectrumAnalyzer a;
  a.AverageLength = 1.5;
  a.SuperResolution = true;
  a.LogAveraging = false;
  a.Setup(48000.0, true);
  for (const ZSpectrumTrace& trace : a.Traces) {
    EXPECT_EQ(trace.AveragingTime, 1.5);
    EXPECT_TRUE(trace.MultiResolution);
    EXPECT_FALSE(trace.LogDomain);
    EXPECT_NE(trace.Accumulator(4, 0), nullptr);
  }
}

TEST(ZSpectrumAnalyzerSettings, SonogramKeepsTheMovingAverage) {
  ZSpectrumAnalyzer a;
  // With no kind shown, the average can exist only because the sonogram asked for it.
  for (bool& k : a.KindsShown) k = false;
  a.SonogramEnabled = true;
  a.Setup(48000.0, true);
  for (const ZSpectrumTrace& trace : a.Traces) {
    EXPECT_NE(trace.Accumulator(0, ZSpectrumAccumulator::kAverage), nullptr);
    EXPECT_EQ(trace.Accumulator(0, ZSpectrumAccumulator::kMaxHold), nullptr);
  }
  for (const ZAnalyzerCurveItem& item : a.CurveItems) EXPECT_FALSE(item.Visible);
  EXPECT_TRUE(a.SonogramItem.Visible);
  EXPECT_FALSE(a.KindsInUse[0]);  // in use for the sonogram, not shown
}

// With the sonogram and EnableWhenHidden off as well, Update passes over its own two traces but
// still configures the added ones: one with a single kind, the other with -1 for all four.
TEST(ZSpectrumAnalyzerSettings, SwitchedOffAnalyzerConfiguresOnlyAdditionalTraces) {
  ZSpectrumAnalyzer a;
  a.Enabled = false;
  ZSpectrumTrace extra, all;
  a.AddTrace(&extra, ZSpectrumAccumulator::kPeakDecay);
  a.AddTrace(&all, -1);
  a.Setup(48000.0, true);
  EXPECT_FALSE(a.Traces[0].IsReady(a.GetFFTSize()));
  EXPECT_FALSE(a.Traces[1].IsReady(a.GetFFTSize()));
  ASSERT_TRUE(extra.IsReady(a.GetFFTSize()));
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(extra.Accumulator(0, k) != nullptr, k == ZSpectrumAccumulator::kPeakDecay) << k;
    EXPECT_NE(all.Accumulator(0, k), nullptr) << k;
  }
  for (const ZAnalyzerCurveItem& item : a.CurveItems) EXPECT_FALSE(item.Visible);
  EXPECT_FALSE(a.SpectrumActive);
  EXPECT_FALSE(a.SonogramItem.Visible);
}

// The second curve of a pair appears for one of two reasons: the channel mode shows both channels,
// or the routing code is 3 or more. Each case runs over the four kinds, since a kind that is off
// must hide both its curves.
TEST(ZSpectrumAnalyzerSettings, TraceOneItemsShowOnlyForTwoSignals) {
  const struct {
    uint8_t flags;
    int32_t source, channelMode;
    bool traceOne;
  } cases[] = {
      {0, 3, 2, false},  // no capabilities: the output alone
      {0, 3, 3, true},   // left and right as two curves
      {ZSpectrumAnalyzer::kSourceInput, 3, 2, true},  // input and output
      {ZSpectrumAnalyzer::kSourceInput, 0, 2, false},
      {ZSpectrumAnalyzer::kSourceSideChain, 2, 0, true},  // output and side chain (code 5)
  };
  for (const auto& c : cases) {
    ZSpectrumAnalyzer a;
    a.Flags = uint8_t(a.Flags | c.flags);
    a.Source = c.source;
    a.AnalyzerChannelMode = c.channelMode;
    a.KindsShown[2] = true;  // moving average and peak decay shown
    a.Setup(48000.0, true);
    for (int32_t k = 0; k < 4; ++k) {
      const bool shown = k == 0 || k == 2;
      EXPECT_EQ(a.CurveItems[2 * k].Visible, shown) << k;
      EXPECT_EQ(a.CurveItems[2 * k + 1].Visible, shown && c.traceOne) << int(c.flags) << " " << c.source << " " << k;
    }
  }
}

TEST(ZSpectrumAnalyzerSettings, GraphItemsTakeColoursAndColourValueIndexes) {
  ZSpectrumAnalyzer a;
  for (bool& k : a.KindsShown) k = true;
  a.DisplayRecords[0].Colors[0] = 0xFF112233;
  a.DisplayRecords[0].Colors[1] = 0xFF445566;
  a.DisplayRecords[1].Colors[0] = 0x00FFFFFF;  // no alpha byte: style colour 1
  a.DisplayRecords[1].Colors[1] = 0x80000001;
  a.DisplayRecords[0].ShowColorValues = true;
  a.DisplayRecords[1].ShowColorValues = true;
  a.DisplayRecords[1].ShowColorValuesFill = true;  // filled: no index
  a.DisplayRecords[2].ShowColorValues = true;
  a.DisplayRecords[2].Peaks = true;
  a.Alpha = 0.5f;
  a.AnalyzerChannelMode = ZSpectrumAnalyzer::kBothChannels;  // two signals
  a.Setup(48000.0, true);
  EXPECT_EQ(a.CurveItems[0].Color, 0xFF112233u);
  EXPECT_EQ(a.CurveItems[1].Color, 0xFF445566u);
  EXPECT_EQ(a.CurveItems[2].Color, 0x00FFFFFFu);
  EXPECT_EQ(a.Curves[2]->Color.alpha, 0);
  EXPECT_EQ(a.Curves[2]->colorIndex, 1);
  EXPECT_EQ(a.CurveItems[3].Color, 0x80000001u);
  // Kinds 0 and 2 show unfilled colour values on two items each, so they get 0, 1 and 2, 3. Kind 1
  // is filled and kind 3 shows none, so their items stay at -1.
  const int32_t indexes[8] = {0, 1, -1, -1, 2, 3, -1, -1};
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(a.CurveItems[i].ColorValueIndex, indexes[i]) << i;
    EXPECT_EQ(a.CurveItems[i].Alpha, 0.5f);
  }
  EXPECT_TRUE(a.CurveItems[4].MarkPeaks);
  EXPECT_FALSE(a.CurveItems[5].MarkPeaks);  // trace 1 never marks peaks

  // One signal: trace 0 in the second colour; its pair item hidden loses its index.
  a.AnalyzerChannelMode = ZSpectrumAnalyzer::kMonoMix;
  // Needs true: ChannelMode is copied from AnalyzerChannelMode only on a reconfiguring call.
  a.Update(true);
  EXPECT_EQ(a.CurveItems[0].Color, 0xFF445566u);
  EXPECT_EQ(a.CurveItems[0].ColorValueIndex, 0);
  EXPECT_EQ(a.CurveItems[1].ColorValueIndex, -1);
  // This was 2 before; with item 1 hidden the numbers close up.
  EXPECT_EQ(a.CurveItems[4].ColorValueIndex, 1);
}

TEST(ZSpectrumAnalyzerSettings, LevelAxesTakeTheResolutionRange) {
  ZSpectrumAnalyzer a;
  ZAnalyzerGraphDisplay view;
  a.AttachDisplay(&view);
  EXPECT_EQ(a.DisplayCount, 1);
  a.ResolutiondB = -60;
  a.Ranges[0] = 0.25;
  a.Ranges[1] = 0.75;
  a.Setup(48000.0, true);
  EXPECT_EQ(view.Axes[1].Min, -60.0);
  EXPECT_EQ(view.Axes[1].Max, 0.0);
  EXPECT_EQ(view.Axes[1].Ticks, &a.LevelTicks);
  EXPECT_EQ(view.Axes[0].Ticks, nullptr);  // levels are on Y only
  EXPECT_EQ(view.Ranges[0], 0.25);
  EXPECT_EQ(view.Ranges[1], 0.75);
  std::vector<std::string> labels;
  for (const ZGraphScaleTick& t : a.LevelTicks.Ticks)
    if (t.Level == 0) labels.push_back(Utf8Of(t.Label.GetText()));
  EXPECT_EQ(labels, (std::vector<std::string>{"-60 dB", "-50 dB", "-40 dB", "-30 dB", "-20 dB", "-10 dB", "0 dB"}));
  EXPECT_EQ(a.LevelTickBuilds, 1);
  // A plain update still visits the displays, hence the second refresh, but finds the tick range
  // unchanged.
  a.Update(false);
  EXPECT_EQ(a.LevelTickBuilds, 1);  // same range: not rebuilt
  EXPECT_EQ(view.Refreshes, 2);
  a.ResolutiondB = -90;
  a.Flags = uint8_t(a.Flags | ZSpectrumAnalyzer::kLevelsOnX);
  a.Update(false);
  EXPECT_EQ(a.LevelTickBuilds, 2);
  EXPECT_EQ(view.Axes[0].Min, -90.0);
  EXPECT_EQ(view.Axes[1].Min, -90.0);
  a.DetachDisplay(&view);
  EXPECT_EQ(a.DisplayCount, 0);
}

TEST(ZGraphScale, LinearTicks) {
  // Each row holds the major step given and the three results expected. A step divides the one to
  // its left, so coarse ticks fall on finer ones: 180, 60, 10, 2.
  const struct {
    int32_t major, sub1, sub2, increment;
  } steps[] = {{6, 1, 1, 1}, {10, 2, 1, 1}, {30, 6, 1, 1}, {40, 8, 1, 1}, {120, 24, 4, 1},
               {500, 100, 20, 4}, {14, 7, 7, 7}, {11, 11, 11, 11}, {180, 60, 10, 2}};
  for (const auto& s : steps) {
    int32_t a, b, c;
    ZGraphScale::SubdivideStep(s.major, a, b, c);
    EXPECT_EQ((std::vector<int32_t>{a, b, c}), (std::vector<int32_t>{s.sub1, s.sub2, s.increment})) << s.major;
  }
  ZGraphScale scale;
  scale.SetLinearTicks({-25.0, 10.0, 10, ZString("dB")});
  // From -25 moved up to -20 so that 0 gets a tick; one a decibel (the increment of 10),
  // labelled levels every 2.
  ASSERT_FALSE(scale.Ticks.empty());
  EXPECT_EQ(Utf8Of(scale.Ticks.front().Label.GetText()), "-20 dB");
  EXPECT_EQ(Utf8Of(scale.Ticks.back().Label.GetText()), "10 dB");
  EXPECT_NEAR(scale.Ticks.front().Position, 5.0 / 35.0, 1e-12);
  EXPECT_EQ(scale.Ticks.size(), 31u);
  // -19 is a plain tick, -18 lies on the step of 2 and -10 on the major step of 10; a lower Level
  // means a coarser tick.
  EXPECT_EQ(scale.Ticks[1].Level, 2);
  EXPECT_EQ(scale.Ticks[2].Level, 1);
  EXPECT_EQ(scale.Ticks[10].Level, 0);
  // An empty range must also clear the ticks left by the previous call.
  scale.SetLinearTicks({0.0, 0.0, 10, ZString()});
  EXPECT_TRUE(scale.Ticks.empty());
}

} // namespace
