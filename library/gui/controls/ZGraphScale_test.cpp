/*
 * Builds scales from ordinary and extreme ranges and checks the position, level and text of the
 * resulting ticks, then lays scales out on small rectangles and checks the labels and grid lines
 * that come back. The builder tests read Ticks directly and need no drawer. The layout tests share
 * a fixture whose drawer measures with a real font, so they compare pixels with each label's
 * measured Size and not with fixed widths. Expected counts and positions follow from the range,
 * the step subdivision and the tick cap.
 */
#include "library/gui/controls/ZGraphScale.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string Text(const ZContentRef& label) { return Utf8Of(label.GetText()); }

// Returns the first tick whose text matches exactly, or null. The pointer goes into Ticks, so it
// is good only until the scale is rebuilt or a tick is added.
const ZGraphScaleTick* Find(const ZGraphScale& scale, const std::string& label) {
  for (const ZGraphScaleTick& tick : scale.Ticks)
    if (Text(tick.Label) == label) return &tick;
  return nullptr;
}

TEST(ZGraphScale, SubdivideStep) {
  struct Case {
    int32_t major, sub1, sub2, increment;
  };
  // In each row the increment divides sub2, sub2 divides sub1 and sub1 divides the major step, so
  // a coarser tick always falls on a finer one: 500 splits into 100, 20 and 4. Of the primes, 7
  // still splits into ones, while 11 stays whole.
  for (const Case& c : {Case{6, 1, 1, 1}, {7, 1, 1, 1}, {10, 2, 1, 1}, {11, 11, 11, 11}, {14, 7, 7, 7}, {30, 6, 1, 1},
                        {40, 8, 1, 1}, {120, 24, 4, 1}, {180, 60, 10, 2}, {500, 100, 20, 4}}) {
    int32_t sub1 = 0, sub2 = 0, increment = 0;
    ZGraphScale::SubdivideStep(c.major, sub1, sub2, increment);
    EXPECT_EQ(sub1, c.sub1) << c.major;
    EXPECT_EQ(sub2, c.sub2) << c.major;
    EXPECT_EQ(increment, c.increment) << c.major;
  }
}

TEST(ZGraphScale, PercentTicksCarryLevelsOfTheirMultiples) {
  ZGraphScale scale;
  scale.SetPercentTicks(0, 100, 20);
  ASSERT_EQ(scale.Ticks.size(), 101u);
  for (int32_t v = 0; v <= 100; ++v) {
    const ZGraphScaleTick& tick = scale.Ticks[size_t(v)];
    EXPECT_NEAR(tick.Position, v / 100.0, 1e-12);
    // The coarsest multiple decides the level: 40 is a multiple of 20 and gets 0, 45 only of 5 and
    // gets 1, 43 gets 2.
    EXPECT_EQ(tick.Level, v % 20 == 0 ? 0 : v % 5 == 0 ? 1 : 2) << v;
    EXPECT_EQ(Text(tick.Label), std::to_string(v) + "%");
    EXPECT_EQ(tick.Label.GetTextFlags(), ZContentRef::kVCenter | ZContentRef::kSingleLine);
  }
}

TEST(ZGraphScale, LinearTicksAlignToTheMajorStepOnlyAcrossZero) {
  // The axis crosses 0, so the rounded minimum -7 moves up to -5, and -5 to 12 makes 18 ticks.
  // Positions still refer to the unrounded range: (-5 + 7.3) / 19.5 is about 0.118.
  ZGraphScale scale({-7.3, 12.2, 5, ZString()});
  ASSERT_FALSE(scale.Ticks.empty());
  EXPECT_EQ(Text(scale.Ticks.front().Label), "-5");
  EXPECT_EQ(Text(scale.Ticks.back().Label), "12");
  EXPECT_EQ(scale.Ticks.size(), 18u);
  EXPECT_NEAR(scale.Ticks.front().Position, 2.3 / 19.5, 1e-12);

  // Without a zero crossing 3.2 just rounds to 3 and is not moved up to 5, so 3 to 12 makes 10
  // ticks. The first one sits at (3 - 3.2) / 8.8, about -0.023.
  scale.SetLinearTicks({3.2, 12.0, 5, ZString("Hz")});
  ASSERT_EQ(scale.Ticks.size(), 10u);
  EXPECT_EQ(Text(scale.Ticks.front().Label), "3 Hz");
  EXPECT_EQ(Text(scale.Ticks.back().Label), "12 Hz");
  EXPECT_LT(scale.Ticks.front().Position, 0.0);  // the rounded first value lies before the axis
  EXPECT_EQ(scale.Ticks[7].Level, 0);            // 10 Hz

  scale.SetLinearTicks({4.0, 4.0, 5, ZString()});
  EXPECT_TRUE(scale.Ticks.empty());
}

TEST(ZGraphScale, IntegerTicksToEndCloseWithAnUnlabelledTick) {
  ZGraphScale scale;
  // The values 0 to 3 keep their numbers at quarter steps; the value 4 gives way to the empty tick
  // at 1.
  scale.SetIntegerTicksToEnd(0, 4, 1);
  ASSERT_EQ(scale.Ticks.size(), 5u);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Text(scale.Ticks[size_t(i)].Label), std::to_string(i));
    EXPECT_DOUBLE_EQ(scale.Ticks[size_t(i)].Position, i * 0.25);
  }
  EXPECT_EQ(Text(scale.Ticks[4].Label), "");
  EXPECT_DOUBLE_EQ(scale.Ticks[4].Position, 1.0);
}

TEST(ZGraphScale, TimeTicksOfWholeMilliseconds) {
  ZGraphScale scale;
  // The 500 ms step subdivides into 100, 20 and 4 ms, so the ticks are 4 ms apart and 2000 / 4 + 1
  // makes 501. That is also why 100ms has level 1.
  scale.SetTimeTicks(0.0, 2.0, 0.5);
  ASSERT_EQ(scale.Ticks.size(), 501u);
  EXPECT_NEAR(scale.Ticks[1].Position, 4.0 / 2000.0, 1e-12);
  struct Case {
    const char* label;
    double position;
    int8_t level;
  };
  for (const Case& c : {Case{"0 s", 0.0, 0}, {"500ms", 0.25, 0}, {"1 s", 0.5, 0}, {"1500ms", 0.75, 0}, {"2 s", 1.0, 0},
                        {"100ms", 0.05, 1}}) {
    const ZGraphScaleTick* tick = Find(scale, c.label);
    ASSERT_NE(tick, nullptr) << c.label;
    EXPECT_NEAR(tick->Position, c.position, 1e-10) << c.label;
    EXPECT_EQ(tick->Level, c.level) << c.label;
  }
  // Not whole milliseconds: one level-0 tick per step.
  scale.SetTimeTicks(0.0, 1.0, 0.2500001);
  // The steps fall at 0, 0.2500001, 0.5000002 and 0.7500003 s; a fifth would lie just past the
  // maximum of 1 s, so there is no tick at the end.
  ASSERT_EQ(scale.Ticks.size(), 4u);
  EXPECT_EQ(Text(scale.Ticks[1].Label), "250ms");
  scale.SetTimeTicks(1.0, 1.0, 0.5);
  EXPECT_TRUE(scale.Ticks.empty());
}

TEST(ZGraphScale, DecibelScaleRunsFromSilenceToTheMaximum) {
  ZDecibelScale scale(0);
  // One silence tick plus the 121 whole decibels from -120 to 0.
  ASSERT_EQ(scale.Ticks.size(), 122u);
  EXPECT_EQ(Text(scale.Ticks[0].Label), "silence");
  EXPECT_EQ(scale.Ticks[0].Position, 0.0);
  EXPECT_EQ(Text(scale.Ticks[1].Label), "-120 dB");
  // -120 dB is an amplitude of 0.000001, and its square root is 0.001.
  EXPECT_NEAR(scale.Ticks[1].Position, 0.001, 1e-10);
  EXPECT_EQ(Text(scale.Ticks.back().Label), "0 dB");
  EXPECT_NEAR(scale.Ticks.back().Position, 1.0, 1e-12);
  EXPECT_EQ(Find(scale, "-24 dB")->Level, 0);
  EXPECT_EQ(Find(scale, "-21 dB")->Level, 1);
  EXPECT_EQ(Find(scale, "-22 dB")->Level, 2);
}

TEST(ZGraphScale, FrequencyScaleOfTheAudioRange) {
  ZFrequencyScale scale(20, 20000);
  ASSERT_FALSE(scale.Ticks.empty());
  EXPECT_EQ(Text(scale.Ticks.front().Label), "20");
  EXPECT_NEAR(scale.Ticks.front().Position, 0.0, 1e-10);
  EXPECT_EQ(Text(scale.Ticks.back().Label), "20k");
  EXPECT_NEAR(scale.Ticks.back().Position, 1.0, 1e-10);
  // 15 is one of the labelled values further up, as 15k, but here it lies below the 20 Hz minimum.
  EXPECT_EQ(Find(scale, "15"), nullptr);
  ASSERT_NE(Find(scale, "1k"), nullptr);
  // Equal frequency ratios take equal distances: ln(1000 / 20) / ln(20000 / 20) is about 0.566.
  EXPECT_NEAR(Find(scale, "1k")->Position, std::log(50.0) / std::log(1000.0), 1e-10);
  EXPECT_EQ(Find(scale, "1.5k")->Level, 2);
  EXPECT_EQ(Find(scale, "150")->Level, 2);
  EXPECT_EQ(Find(scale, "300")->Level, 1);
  EXPECT_EQ(Find(scale, "500")->Level, 0);
  EXPECT_NEAR(scale.Position(1000.0), std::log(50.0) / std::log(1000.0), 1e-12);
  // 20..95 (16), 100..950 and 1000..9500 (18 each), 10k, 12k, 15k, 18k, 20k.
  EXPECT_EQ(scale.Ticks.size(), 57u);
}

TEST(ZGraphScale, FrequencyRangeThatIsNotIncreasingIsTheAudioRange) {
  // One pair for each way to fail: a zero minimum, a decreasing range, and a negative minimum in a
  // range that does increase.
  for (const auto& range : {std::pair{0, 100}, std::pair{500, 50}, std::pair{-5, 20000}}) {
    ZFrequencyScale scale(range.first, range.second);
    EXPECT_EQ(scale.GetMin(), 20.0);
    EXPECT_EQ(scale.GetMax(), 20000.0);
    EXPECT_EQ(Text(scale.Ticks.front().Label), "20");
  }
}

TEST(ZGraphScale, BarBeatScaleHasSixteenBeatsAndAClosingTick) {
  ZBarBeatScale scale;
  // Four bars of four beats and the closing tick. Index 4 is the first beat of bar 2, at 4 / 16,
  // and shows the bar number alone.
  ASSERT_EQ(scale.Ticks.size(), 17u);
  EXPECT_EQ(Text(scale.Ticks[1].Label), "1.2");
  EXPECT_EQ(scale.Ticks[1].Level, 1);
  EXPECT_EQ(Text(scale.Ticks[4].Label), "2");
  EXPECT_DOUBLE_EQ(scale.Ticks[4].Position, 0.25);
  EXPECT_EQ(Text(scale.Ticks[16].Label), "");
  EXPECT_DOUBLE_EQ(scale.Ticks[16].Position, 1.0);
}

TEST(ZGraphScale, BadRangesGiveEmptyOrCappedScales) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ZGraphScale scale;
  // A NaN bound fails every ordered comparison, so it can't pass a minimum-below-maximum test; the
  // other rows are a reversed range and ranges too large for whole-number ticks.
  for (const ZGraphScaleRange& range : {ZGraphScaleRange{nan, 1.0, 5, ZString()}, {0.0, nan, 5, ZString()},
                                        {5.0, -5.0, 5, ZString()}, {-1e300, 1e300, 5, ZString()},
                                        {0.0, inf, 5, ZString()}}) {
    scale.SetLinearTicks(range);
    EXPECT_TRUE(scale.Ticks.empty());
  }
  // A negative step must not stop or reverse the walk: the range holds two billion whole numbers,
  // so the scale fills to the cap.
  scale.SetLinearTicks({-1e9, 1e9, -3, ZString()});
  EXPECT_EQ(scale.Ticks.size(), ZGraphScale::kMaxTicks);
  // Nothing is expected of the resulting ticks; the calls only have to return. A zero, negative or
  // NaN step, or an endless range, could keep a simple loop from reaching its end.
  for (const auto& t : {std::vector<double>{nan, 1.0, 0.1}, {0.0, 1.0, 0.0}, {0.0, 1.0, -0.5}, {0.0, inf, 1.0},
                        {0.0, 1.0, nan}, {0.0, 1e300, 1.0}})
    scale.SetTimeTicks(t[0], t[1], t[2]);
  // Millisecond steps over a million seconds would need about a billion ticks.
  scale.SetTimeTicks(0.0, 1e6, 0.001);
  EXPECT_EQ(scale.Ticks.size(), ZGraphScale::kMaxTicks);
  // The distance between these limits does not fit in an int32_t, and the step is 0 as well.
  scale.SetIntegerTicks(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0);
  EXPECT_EQ(scale.Ticks.size(), ZGraphScale::kMaxTicks);
  scale.SetPercentTicks(10, 0, 5);
  EXPECT_TRUE(scale.Ticks.empty());
  ZDecibelScale loud(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(loud.Ticks.size(), ZGraphScale::kMaxTicks);
}

TEST(ZGraphScale, AddedTicksAppendInOrderUpToTheCap) {
  // Harmonic numbers 0..4 as a caller builds them: major ticks at b / 4 with centred labels.
  ZGraphScale scale;
  // Starts from a filled scale, so the count of 5 below also shows that Clear removed the earlier
  // ticks.
  scale.SetStepTicks(2);
  scale.Clear();
  // Multiples of 0.25 are exact in binary, which lets the positions be compared with EXPECT_EQ
  // below.
  for (int32_t b = 0; b <= 4; ++b) EXPECT_TRUE(scale.AddTick(b * 0.25, ZContentRef(ZString::Int(b), 24)));
  ASSERT_EQ(scale.Ticks.size(), 5u);
  for (int32_t b = 0; b <= 4; ++b) {
    const ZGraphScaleTick& tick = scale.Ticks[size_t(b)];
    EXPECT_EQ(tick.Position, b * 0.25);
    EXPECT_EQ(tick.Level, 0);
    EXPECT_EQ(Text(tick.Label), std::to_string(b));
    EXPECT_EQ(tick.Label.GetTextFlags(), 24);
  }
  // The text form takes the level and lays the label out like the builders' labels.
  EXPECT_TRUE(scale.AddTick(1.0, ZString("end"), 2));
  EXPECT_EQ(scale.Ticks.back().Level, 2);
  EXPECT_EQ(scale.Ticks.back().Label.GetTextFlags(), ZContentRef::kVCenter | ZContentRef::kSingleLine);
  // Both stop at the cap.
  scale.SetIntegerTicks(0, int32_t(ZGraphScale::kMaxTicks) + 5, 10);
  // The range asks for 20,006 ticks, one per whole number, and is cut at 20,000.
  ASSERT_EQ(scale.Ticks.size(), ZGraphScale::kMaxTicks);
  EXPECT_FALSE(scale.AddTick(0.5, ZContentRef(ZString("x"), 24)));
  EXPECT_FALSE(scale.AddTick(0.5, ZString("x"), 0));
  EXPECT_EQ(scale.Ticks.size(), ZGraphScale::kMaxTicks);
}

// Label layout on a drawer that measures with Roboto.
class MeasuringDrawer final : public ZDrawerToZBitmap {
public:
  MeasuringDrawer(ZBitmap* target, ZFont* font) : ZDrawerToZBitmap(target), font_(font) {}
  // The same font answers for any index, so label sizes do not depend on the fontIndex a test
  // passes.
  ZFont* GetStdFont(int32_t) override { return font_; }
  int32_t GetStdMetric(int32_t) override { return 0; }

private:
  ZFont* font_;
};

class ScaleLayout : public testing::Test {
protected:
  // The drawer takes raw pointers to the bitmap and the font, so both must be built before it; the
  // declaration order below sees to that.
  ScaleLayout() : bitmap(8, 8), drawer(&bitmap, font.get()) {}
  std::vector<std::string> Labels() const {
    std::vector<std::string> texts;
    for (const ZGraphScaleLabel& label : layout.Labels) texts.push_back(Text(label.Label));
    return texts;
  }
  bool Layout(ZGraphScale& scale, int32_t orientation, int32_t left, int32_t top, int32_t right, int32_t bottom,
              double viewStart = 0.0, double viewEnd = 1.0, ZGraphScaleOptions options = {4, true}) {
    // Starts from an empty result, so a second call within one test can't be judged by labels of
    // the first.
    layout = ZGraphScaleLayout();
    return scale.LayoutLabels(&drawer, left, top, right, bottom, orientation, layout, options, viewStart, viewEnd, -1);
  }

  // Keep this order: roots before the font, font and bitmap before the drawer. Destruction runs in
  // reverse, so the drawer goes before what it points to.
  ZFontTestRoots roots;
  std::unique_ptr<ZFont> font = MakeRoboto(-13);
  ZBitmap bitmap;
  MeasuringDrawer drawer;
  ZGraphScaleLayout layout;
};

TEST_F(ScaleLayout, WholePercentAxisLabelsMajorTicksAndGridsTheMultiplesOfFive) {
  ZGraphScale scale;
  scale.SetPercentTicks(0, 100, 20);
  EXPECT_TRUE(Layout(scale, 1, 0, 10, 400, 30));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0%", "20%", "40%", "60%", "80%", "100%"}));
  const ZGraphScaleLabel& first = layout.Labels.front();
  const ZGraphScaleLabel& last = layout.Labels.back();
  EXPECT_EQ(first.Left, 0);
  // Right is inclusive, hence Size - 1. The end labels are pushed inside the axis, the first
  // starting at 0 and the last ending at 400, while the ones between are centred on their pixel.
  EXPECT_EQ(first.Right, first.Size - 1);
  EXPECT_GT(first.Size, 5);
  EXPECT_EQ(last.Right, 400);
  EXPECT_EQ(last.Left, 400 - last.Size + 1);
  const ZGraphScaleLabel& forty = layout.Labels[2];
  EXPECT_DOUBLE_EQ(forty.Pixel, 160.0);
  EXPECT_EQ(forty.Left, 160 - forty.Size / 2);
  EXPECT_EQ(forty.Top, 10);
  EXPECT_EQ(forty.Bottom, 30);
  // Of the 21 multiples of 5, six carry labels, which leaves 15 lines. The single percents, only 4
  // pixels apart, get neither a label nor a line.
  ASSERT_EQ(layout.GridLines.size(), 15u);  // 5, 10, 15, 25 ... 95
  for (const ZGraphScaleGridLine& line : layout.GridLines) {
    const int32_t v = int32_t(std::lround(line.Position * 100));
    EXPECT_EQ(v % 5, 0);
    EXPECT_NE(v % 20, 0);
    EXPECT_NEAR(line.Pixel, 4.0 * v, 1e-9);
  }
}

TEST_F(ScaleLayout, ZoomWindowAllowsFinerLevelsAndKeepsTheEndLabelsOutside) {
  ZGraphScale scale;
  scale.SetPercentTicks(0, 100, 20);
  // The window shows a fifth of the axis, so one percent takes 20 pixels instead of 4 and single
  // percents can be labelled.
  EXPECT_TRUE(Layout(scale, 1, 0, 0, 400, 20, 0.4, 0.6));
  const std::vector<std::string> texts = Labels();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts.front(), "0%");
  EXPECT_EQ(texts.back(), "100%");
  // In this window 0% has view position (0 - 0.4) / 0.2 = -2 and 100% has 3, so both end labels
  // lie beyond the rectangle, though they are still in the list.
  EXPECT_LT(layout.Labels.front().Right, 0);
  EXPECT_GT(layout.Labels.back().Left, 400);
  bool finest = false;
  // Skips the first and last label, the two ends outside the window.
  for (size_t i = 1; i + 1 < layout.Labels.size(); ++i) {
    const ZGraphScaleLabel& label = layout.Labels[i];
    EXPECT_GE(label.ViewPosition, -1e-10);
    EXPECT_LE(label.ViewPosition, 1.0 + 1e-10);
    EXPECT_LT(layout.Labels[i - 1].Right + 4, label.Left + 1);  // never closer than the gap
    if (std::stoi(texts[i]) % 5 != 0) finest = true;            // a level-2 tick got a label
  }
  EXPECT_TRUE(finest);
  for (const ZGraphScaleGridLine& line : layout.GridLines) {
    EXPECT_GE(line.Pixel, 0.0);
    EXPECT_LT(line.Pixel, 400.0);
  }
}

TEST_F(ScaleLayout, VerticalAxisPutsZeroAtTheBottom) {
  ZGraphScale scale;
  scale.SetPercentTicks(0, 100, 20);
  Layout(scale, 0, 10, 50, 60, 450);
  ASSERT_EQ(Labels().front(), "0%");
  const ZGraphScaleLabel& first = layout.Labels.front();
  const ZGraphScaleLabel& last = layout.Labels.back();
  EXPECT_EQ(first.Left, 10);
  EXPECT_EQ(first.Right, 60);
  // Position 0 maps to the bottom edge 450 and 1 to the top edge 50. The end labels grow inward,
  // the first upward and the last downward.
  EXPECT_DOUBLE_EQ(first.Pixel, 450.0);
  EXPECT_EQ(first.Bottom, 450);
  EXPECT_EQ(first.Top, 450 - first.Size + 1);
  EXPECT_DOUBLE_EQ(last.Pixel, 50.0);
  EXPECT_EQ(last.Top, 50);
  EXPECT_EQ(last.Bottom, 50 + last.Size - 1);
  ASSERT_FALSE(layout.GridLines.empty());
  // The pixel falls as the position grows: a line at 0.05 is at 450 - 20 = 430.
  EXPECT_NEAR(layout.GridLines.front().Pixel, 450.0 - 400.0 * layout.GridLines.front().Position, 1e-9);
}

TEST_F(ScaleLayout, NarrowViewWithThreeLabelsIsNotWorthDrawing) {
  ZGraphScale scale;
  scale.SetIntegerTicks(0, 20, 10);  // a tick every 0.05
  // This window and the next are both 0.15 wide, so the number of ticks inside decides: three
  // (0.45, 0.50, 0.55) are too few, four (0.40 to 0.55) are enough.
  EXPECT_FALSE(Layout(scale, 1, 0, 0, 400, 20, 0.41, 0.56));  // 9, 10 and 11 inside
  EXPECT_TRUE(Layout(scale, 1, 0, 0, 400, 20, 0.40, 0.55));   // 8 to 11
  EXPECT_TRUE(Layout(scale, 1, 0, 0, 400, 20, 0.40, 0.60));   // wide enough
}

TEST_F(ScaleLayout, ALabelThatDoesNotFitBecomesAGridLine) {
  // The first two rows vary the room for real text. In the last two, labels have no length and
  // only the gap of 10 counts: at width 18 the middle tick is at 9 and fits, at width 16 it is at
  // 8 and does not.
  struct Case {
    int32_t width;
    ZGraphScaleOptions options;
    bool labelled;
  };
  // Ticks 0, 1 and 2: the middle one is tried between the two end labels.
  for (const Case& c : {Case{200, {4, true}, true}, {12, {4, true}, false}, {18, {10, false}, true},
                        {16, {10, false}, false}}) {
    ZGraphScale scale;
    scale.SetIntegerTicks(0, 2, 1);
    Layout(scale, 1, 0, 0, c.width, 20, 0.0, 1.0, c.options);
    EXPECT_EQ(layout.Labels.size(), c.labelled ? 3u : 2u) << c.width;
    EXPECT_EQ(layout.GridLines.size(), c.labelled ? 0u : 1u) << c.width;
    // EXPECT_EQ lets the test go on after a mismatch, so the list is checked again before it is
    // indexed.
    if (!c.labelled && !layout.GridLines.empty()) {
      EXPECT_DOUBLE_EQ(layout.GridLines[0].Pixel, c.width / 2.0);
    }
  }
}

// Without labels shown and without a gap, every tick of a scale zoomed onto one pixel
// is placed, each in front of the others: all of them, in the order of the layout, and
// without moving the finished labels once per placement (the cap's 20,000 took seconds).
TEST_F(ScaleLayout, ThousandsOfTicksOnOnePixelAreAllPlacedInTickOrder) {
  ZGraphScale scale;
  // One tick per whole number would make 30,001, so the cap cuts the scale and its last tick stays
  // short of position 1.
  scale.SetIntegerTicks(0, 30000, 1);
  ASSERT_EQ(scale.Ticks.size(), ZGraphScale::kMaxTicks);
  // Beside a view start of -1e200 the difference between positions 0 and 1 vanishes in double
  // precision, so the ticks all land on one pixel.
  Layout(scale, 0, 0, 0, 10, 1, -1e200, 1.0, {0, false});
  ASSERT_EQ(layout.Labels.size(), ZGraphScale::kMaxTicks);
  // The two ends first took their places; each later tick went in front.
  EXPECT_EQ(layout.Labels.back().Position, scale.Ticks.back().Position);
  EXPECT_EQ(layout.Labels.front().Position, scale.Ticks[ZGraphScale::kMaxTicks - 2].Position);
  EXPECT_EQ(layout.Labels[layout.Labels.size() - 2].Position, scale.Ticks.front().Position);
}

// The worst case for placement: zero-size labels of four levels interleaved along a zoomed
// axis, each level placed between the ones before it. Each placement lands in the middle
// of the placed records, which an array shifted one by one (quadratic up to the cap).
TEST_F(ScaleLayout, InterleavedPlacementsCopyEachRecordAboutOnce) {
  ZGraphScale scale;
  const int32_t n = int32_t(ZGraphScale::kMaxTicks);
  // Tick i ends up at pixel 4 * i, because positions reach up to 0.1, the window ends at 0.1 and
  // the axis is 4 * n wide. Levels repeat 0, 1, 2, 3, so neighbouring ticks are placed in
  // different passes.
  for (int32_t i = 0; i < n; ++i)
    ASSERT_TRUE(scale.AddTick(0.1 * double(i) / double(n), ZString("x"), int8_t(i % 4)));
  Layout(scale, 1, 0, 0, 4 * n, 1, 0.0, 0.1, {0, false});
  ASSERT_EQ(layout.Labels.size(), size_t(n));
  for (size_t i = 1; i < layout.Labels.size(); ++i) ASSERT_LT(layout.Labels[i - 1].Pixel, layout.Labels[i].Pixel);
  // The count belongs to the calling thread's last layout, so it must be read before another one
  // runs. For 20,000 ticks the limit is 40,000 copies.
  EXPECT_LE(ZGraphScale::LastLayoutRecordCopies(), 2 * size_t(n));
}

TEST_F(ScaleLayout, FontIndexIsGivenToACopyOfSharedLabels) {
  ZGraphScale scale;
  scale.SetIntegerTicks(0, 2, 1);
  // A second reference to the same label content, to show whether the layout writes into content
  // that others hold.
  const ZContentRef shared = scale.Ticks[1].Label;
  layout = ZGraphScaleLayout();
  // Called directly because the fixture's Layout always passes -1, which leaves the fonts alone.
  scale.LayoutLabels(&drawer, 0, 0, 200, 20, 1, layout, {4, true}, 0.0, 1.0, 1);
  EXPECT_EQ(scale.Ticks[1].Label->FontIndex, 1);
  EXPECT_EQ(shared->FontIndex, -1);
}

TEST_F(ScaleLayout, EmptyScaleAndScaleSetKindZeroLayOutNothing) {
  ZGraphScale empty;
  EXPECT_FALSE(Layout(empty, 1, 0, 0, 400, 20));
  EXPECT_TRUE(layout.Labels.empty());
  ZGraphScaleSet set;
  // Kind 0 is just below the valid range, so the set must refuse before it picks a scale; the
  // layout stays as the empty scale left it.
  set.Kind = 0;
  EXPECT_FALSE(set.LayoutLabels(&drawer, 0, 0, 400, 20, 1, layout, {4, true}, 0.0, 1.0, -1));
  EXPECT_TRUE(layout.Labels.empty());
  // Builds the first of the LU scales on demand; its two end labels show the range, -18 to 9.
  set.Kind = 7;
  EXPECT_TRUE(set.LayoutLabels(&drawer, 0, 0, 400, 20, 1, layout, {4, true}, 0.0, 1.0, -1));
  EXPECT_EQ(Text(layout.Labels.front().Label), "-18 LU");
  EXPECT_EQ(Text(layout.Labels.back().Label), "9 LU");
}

} // namespace
