/*
 * Checks the bar's arithmetic on fields set directly, then a bar built from its XML element, laid
 * out and rendered in the test window.
 */
#include "library/gui/controls/ZProgressBar.h"

#include "library/gui/controls/ZGUIElementRegistry.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class ZProgressBarTest : public ZControlPaintTest {};

TEST_F(ZProgressBarTest, ThePercentageRoundsToEvenAndIsNotHeldToTheRange) {
  ZProgressBar bar(window.get(), ZString("P"));
  struct Case {
    double minimum, maximum, value;
    int64_t percent;
    double fraction;
  };
  // In the range 10 to 20 the value 9 gives (9 - 10) * 100 / 10 = -10. A width of 1e-11 lies under
  // the bar's 1e-10 threshold and counts as empty. The halves 2.5 and 3.5 go to the even
  // neighbours 2 and 4.
  const Case cases[] = {
      {0, 100, 42, 42, 0.42},     {5, 5, 0, 100, 1.0},       {5, 5 + 1e-11, 3, 100, 1.0}, {10, 20, 9, -10, -0.1},
      {0, 100, 2.5, 2, 0.025},    {0, 100, 3.5, 4, 0.035},   {0, 1, 1.5, 150, 1.5},       {100, 0, 75, 25, 0.25},
  };
  for (const Case& c : cases) {
    bar.minimum = c.minimum;
    bar.maximum = c.maximum;
    bar.value = c.value;
    EXPECT_EQ(bar.GetPercentage(), c.percent) << c.minimum << " " << c.maximum << " " << c.value;
    EXPECT_NEAR(bar.GetFraction(), c.fraction, 1e-12) << c.minimum << " " << c.maximum << " " << c.value;
  }
  bar.minimum = 0;
  // This range is just wide enough not to count as empty, so infinity passes through the division
  // instead of the early return of 100.
  bar.maximum = 1e-9;
  bar.value = std::numeric_limits<double>::infinity();
  EXPECT_EQ(bar.GetPercentage(), 100); // no overflow on the way to the text
  bar.value = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(bar.GetPercentage(), 0);
}

TEST_F(ZProgressBarTest, TheDescriptionElementBuildsABarThatPaintsItsPercentage) {
  ZXMLNode node("w");
  ZParseXML(node, "<w><progressbar min=\"10\" max=\"30\" value=\"15\" size=\"120,24\"/></w>");
  ZGUIElementRegistry::BuildChildren(window.get(), node, false);
  // The new control is expected as the window's last child.
  auto* bar = dynamic_cast<ZProgressBar*>(window->GetChild(window->GetChildCount() - 1));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum, 10.0);
  EXPECT_EQ(bar->maximum, 30.0);
  // (15 - 10) * 100 / (30 - 10) = 25.
  EXPECT_EQ(bar->GetPercentage(), 25);
  EXPECT_EQ(bar->controlType, 21);
  EXPECT_FALSE(bar->HasFlag(kFlagTabStop));
  int32_t w = 0, h = 0;
  bar->GetPlasticBase(w, h);
  EXPECT_GT(w, 20);
  EXPECT_GT(h, 8);
  // Automatic sizing is turned off first, so that the layout keeps the size set below.
  bar->SetFlag(kFlagAutomaticSize, false);
  bar->pos = ZPoint(10, 10);
  bar->size = ZPoint(120, 24);
  Layout();
  Render("progress_bar");
  // Text ink near the centre of the bar, none at its ends.
  int32_t ink = 0;
  // The bar covers x from 10 to 129, so 50 to 89 is its middle; the pixel at (12, 12), near its
  // corner, stands for the background.
  for (int32_t y = 10; y < 34; ++y)
    for (int32_t x = 50; x < 90; ++x) ink += Pixel(x, y) != Pixel(12, 12);
  EXPECT_GT(ink, 20);
  ZXMLNode page(ZString("page"));
  bar->GetHelpText(page);
  ASSERT_NE(page.FindSubItem(ZString("controlname")), nullptr);
}

} // namespace
