/*
 * Checks the needle through the lines it sends to the recording drawer. Needle builds a control
 * from template text and sets its position before the template is read, so an absolute 150,100
 * turns into 50,50. Paint then draws it, and the tests read end point, width and alpha back from
 * recorder.
 */
#include "library/gui/templates/ZLineControl.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/templates/testing/ZTemplateTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZLineControlTest : public ZTemplateTest {
protected:
  ZLineControl* Needle(const char* xml, ZValueBase* bound) {
    auto* l = Make<ZLineControl>(bound);
    l->pos = ZPoint(100, 50);
    l->LoadTemplate(*Element(xml), &pictures);
    return l;
  }
  ZFakeControlValue value;
};

TEST_F(ZLineControlTest, TheNeedleBlendsDirectionsAndKeepsTheMinimumLength) {
  // The minimum direction is (-40, 40), whose length is 56.5685. Halfway between the two
  // directions the x parts cancel out, so the needle ends at (50, 106.5685).
  ZLineControl* l = Needle("<n size='200,150' center='150,100' min='110,140' max='190,140'/>", &value);
  EXPECT_EQ(l->center, ZPoint(50, 50));
  EXPECT_EQ(l->minimum, ZPoint(10, 90));
  EXPECT_EQ(l->maximum, ZPoint(90, 90));
  EXPECT_EQ(l->lineWidth, 4);
  EXPECT_EQ(l->color, ZColor(0, 0, 0, 255));
  struct Case {
    double v, x, y;
  };
  for (const Case c : {Case{0.0, 10, 90}, Case{1.0, 90, 90}, Case{0.5, 50, 50 + 56.5685}}) {
    value.position = c.v;
    Paint(l);
    ASSERT_EQ(recorder->lines.size(), 1u) << c.v;
    EXPECT_DOUBLE_EQ(recorder->lines[0].first.x, 50.0);
    EXPECT_NEAR(recorder->lines[0].second.x, c.x, 1e-3) << c.v;
    EXPECT_NEAR(recorder->lines[0].second.y, c.y, 1e-3) << c.v;
  }
  // With no bound value the needle rests on its minimum.
  ZLineControl* unbound = Needle("<n size='200,150' center='150,100' min='110,140' max='190,140'/>", nullptr);
  Paint(unbound);
  EXPECT_NEAR(recorder->lines[0].second.x, 10.0, 1e-9);
}

TEST_F(ZLineControlTest, WidthAtTheScaleAndTheDisabledAlpha) {
  struct Case {
    const char* width;
    double scale;
    int32_t pixels;
  };
  // A width of 0 still gives one pixel, and 3 at scale 1.5, which is 4.5, comes out as 4.
  for (const Case c : {Case{"0", 1.0, 1}, Case{"3", 1.5, 4}, Case{"2", 2.0, 4}}) {
    const std::string xml =
        std::string("<n size='100,100' center='150,100' min='110,140' max='190,140' linewidth='") + c.width + "'/>";
    ZLineControl* l = Needle(xml.c_str(), &value);
    l->scaleX = l->scaleY = c.scale;
    Paint(l);
    EXPECT_EQ(recorder->Of("LineF")[0].radius, c.pixels) << c.width;
  }
  ZLineControl* l = Needle("<n size='100,100' center='150,100' min='110,140' max='190,140'/>", &value);
  window->SetFlag(kFlagEnabled, false);
  Paint(l);
  EXPECT_EQ(recorder->Of("LineF")[0].alpha, 30);
  auto* missing = Make<ZLineControl>(&value);
  EXPECT_EQ(ZThrownMessage([&] { missing->LoadTemplate(*Element("<n size='10,10' min='1,1' max='2,2'/>"), &pictures); }),
            "Could not find required attribute (center).");
}

} // namespace
