#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZValueColorizeAmounts.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZValueProbe : public ZControl, public ZValueColorizeAmounts {
public:
  using ZControl::ZControl;
};

class ZStyleColorizeTest : public ::testing::Test {
protected:
  void SetUp() override {
    style.Colors[1] = ZColor(128, 128, 128);
    style.MainColors[3] = ZColor(255, 0, 0);
    style.MainColors[0] = ZColor(0, 0, 255);
    style.Metrics[ZStyle::kMetricValueButtonAlpha] = 50;
    style.Metrics[ZStyle::kMetricBarMeterMinLightness] = 32;
    value = new ZValueProbe(box.window, "Value");
  }
  ZFrameStyle style;
  ZStyleTestWindow box;
  ZValueProbe* value = nullptr;
};

TEST_F(ZStyleColorizeTest, WithoutColorizeAGreyIndicatorStaysGrey) {
  value->colorizeAmount = -1;  // the style's "ValueButtonColorize", 0
  value->alphaAmount = 0;
  ZColor c;
  EXPECT_EQ(style.ColorizeValue(c, value), ZColor(128, 128, 128, 255));
}

TEST_F(ZStyleColorizeTest, TheHighlightColourTintsAtTheShapesValue) {
  value->alphaAmount = 0;
  value->colorizeAmount = 255;
  ZColor c;
  EXPECT_EQ(style.ColorizeValue(c, value), ZColor(128, 0, 0, 255));
  value->colorizeAmount = 128;
  style.ColorizeValue(c, value);
  // Half of each: the shape grey raised to saturation 64 mixed with the red tint.
  EXPECT_EQ(c.red, 127);
  EXPECT_EQ(c.green, 47);
  EXPECT_EQ(c.green, c.blue);
}

TEST_F(ZStyleColorizeTest, AlphaAmountsOfBothIndicators) {
  ZColor c;
  value->alphaAmount = -1;
  EXPECT_EQ(style.ColorizeValue(c, value).alpha, 50);
  value->alphaAmount = 0;
  EXPECT_EQ(style.ColorizeValue(c, value).alpha, 255);
  value->altAlphaAmount = 0;
  EXPECT_EQ(style.ColorizeValueAlt(c, value).alpha, 0);
  value->altAlphaAmount = -1;
  EXPECT_EQ(style.ColorizeValueAlt(c, value).alpha, 50);
  value->altAlphaAmount = 128;
  EXPECT_EQ(style.ColorizeValueAlt(c, value).alpha, 128);
  // A control that is no value control takes the style's amounts.
  ZControl* plain = box.Add(4, ZPoint(5, 5));
  EXPECT_EQ(style.ColorizeValue(c, plain).alpha, 50);
}

TEST_F(ZStyleColorizeTest, TheControlsOwnColorizeColourIsBlendedIn) {
  value->alphaAmount = 0;
  value->colorizeAmount = 0;
  value->colorize = ZColor(0, 255, 0, 255);
  ZColor c;
  style.ColorizeValue(c, value);
  // A grey shape colour has no saturation: the colorize hue comes in at saturation 0.
  EXPECT_EQ(c, ZColor(128, 128, 128, 255));
  style.Colors[1] = ZColor(200, 100, 100);
  style.ColorizeValue(c, value);
  EXPECT_EQ(c.green, 200);
  EXPECT_LT(c.red, 200);
}

TEST_F(ZStyleColorizeTest, BarMetersTintTowardsTheBackgroundOnlyWithTheirMetric) {
  ZColor c;
  style.Metrics[ZStyle::kMetricBarMeterColorize] = 256;
  EXPECT_EQ(style.ColorizeBarMeter(c, value), ZColor(128, 128, 128));
  style.Metrics[ZStyle::kMetricBarMeterColorize] = 255;
  style.Colors[1] = ZColor(10, 10, 10);
  style.ColorizeBarMeter(c, value);
  // Raised to the least lightness 32 first, then the blue tint at that value.
  EXPECT_EQ(c, ZColor(0, 0, 32));
}

}  // namespace
