/*
 * Checks the slider's geometry, its template errors and the drawing calls it makes. Each test
 * registers strip pictures first, because loading looks them up by name, then loads a short XML
 * template and moves the shared value. Geometry is read from GetHandleRect and the members,
 * painting from the recorder and the pixels.
 */
#include "library/gui/templates/ZTemplateSlider.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/templates/testing/ZTemplateTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZTemplateSliderTest : public ZTemplateTest {
protected:
  // All sliders of a test are bound to the same value, so setting its position moves each of them.
  // The error cases call Make and LoadTemplate themselves to catch the exception.
  ZTemplateSlider* Slider(const char* xml) {
    auto* s = Make<ZTemplateSlider>(&value);
    s->LoadTemplate(*Element(xml), &pictures);
    return s;
  }
  ZFakeControlValue value;
};

TEST_F(ZTemplateSliderTest, TheHandleAlongTheTrack) {
  AddStrip("h", 10, 20);
  AddStrip("v", 20, 10);
  ZTemplateSlider* across = Slider("<s size='200,20' image='h'/>");
  EXPECT_FALSE(across->vertical);
  value.position = 0.5;
  ZTemplateSlider::HandleRect r = across->GetHandleRect();
  // The 10-pixel handle leaves 190 of 200 pixels to travel, and half of that is 95. The right edge
  // is inclusive, hence 104.
  EXPECT_DOUBLE_EQ(r.left, 95.0);
  EXPECT_DOUBLE_EQ(r.right, 104.0);

  // The background picture is there because "border" is read only along with a background or
  // highlight.
  ZTemplateSlider* up = Slider("<s size='20,200' image='v' imagebg='v' border='5'/>");
  EXPECT_TRUE(up->vertical);
  value.position = 0.0;
  EXPECT_DOUBLE_EQ(up->GetHandleRect().bottom, 194.0);
  value.position = 1.0;
  EXPECT_DOUBLE_EQ(up->GetHandleRect().bottom, 14.0);
  EXPECT_DOUBLE_EQ(up->GetHandleRect().top, 5.0);
}

TEST_F(ZTemplateSliderTest, TemplateLengthsScaleByTheHorizontalFactorToTheNearestInteger) {
  AddStrip("h", 10, 20);
  ZTemplateSlider* s = Slider("<s size='200,20' image='h' imagebg='h' border='4'/>");
  // The two factors differ so that a mix-up of the axes would show: a border of 4 would become 12
  // instead of 6.
  s->scaleX = 1.5;
  s->scaleY = 3.0;
  struct Case {
    int32_t n, scaled;
  };
  // Halves go to the even neighbour: 1.5 gives 2, 4.5 gives 4, 7.5 gives 8. The last case would be
  // 3000000000 and stops at the largest int32.
  for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{3, 4}, Case{5, 8}, Case{-3, -4}, Case{4, 6},
                        Case{2000000000, 2147483647}})
    EXPECT_EQ(s->ScaleSize(c.n), c.scaled) << c.n;
  // The border of a horizontal track: 4 at 1.5 is 6 pixels before the handle at 0.
  value.position = 0.0;
  EXPECT_DOUBLE_EQ(s->GetHandleRect().left, 6.0);
}

TEST_F(ZTemplateSliderTest, ThePathThroughThreePoints) {
  AddStrip("knob", 10, 10);
  ZTemplateSlider* s = Slider("<s size='100,60' image='knob' pos0='10,50' pos1='50,10' pos2='90,50'/>");
  EXPECT_TRUE(s->positionMode);
  struct Case {
    double v, x, y;
  };
  for (const Case c : {Case{0.25, 30, 30}, Case{0.75, 70, 30}, Case{1.0, 90, 50}}) {
    value.position = c.v;
    const ZTemplateSlider::HandleRect r = s->GetHandleRect();
    // The points mark the handle's centre, so half of its 10 pixels is added to the corner.
    EXPECT_DOUBLE_EQ(r.left + 5, c.x) << c.v;
    EXPECT_DOUBLE_EQ(r.top + 5, c.y) << c.v;
  }
  // Without "size" the points are not read, and the slider keeps its straight track.
  ZTemplateSlider* ignored = Slider("<s image='knob' height='50' pos0='10,50'/>");
  EXPECT_FALSE(ignored->positionMode);
}

TEST_F(ZTemplateSliderTest, SizeAndOrientationWithoutSize) {
  AddStrip("knob", 10, 12);
  AddStrip("track", 300, 40);
  struct Case {
    const char* xml;
    ZPoint size;
    bool vertical;
  };
  // The second case shows the background overriding both attributes, the third a missing width
  // read as 0, and the last a square counted as vertical.
  const Case cases[] = {{"<s image='knob' height='90'/>", {10, 90}, true},
                        {"<s image='knob' imagebg='track' width='7' height='9'/>", {300, 40}, true},
                        {"<s image='knob' vertical='0'/>", {0, 12}, false},
                        {"<s image='knob' vertical='0' width='55px'/>", {55, 12}, false},
                        {"<s size='200,20'/>", {200, 20}, false},
                        {"<s size='20,20'/>", {20, 20}, true}};
  for (const Case& c : cases) {
    ZTemplateSlider* s = Slider(c.xml);
    EXPECT_EQ(s->size, c.size) << c.xml;
    EXPECT_EQ(s->vertical, c.vertical) << c.xml;
  }
  auto* s = Make<ZTemplateSlider>(&value);
  EXPECT_EQ(ZThrownMessage([&] { s->LoadTemplate(*Element("<s height='9'/>"), &pictures); }),
            "Slider requires size if there are no images.");
  EXPECT_EQ(ZThrownMessage([&] { s->LoadTemplate(*Element("<s image='knob'/>"), &pictures); }),
            "Could not find required attribute (height).");
}

TEST_F(ZTemplateSliderTest, TheBarRunsFromTheOriginAndTheHighlightStaysInsideIt) {
  AddStrip("track", 100, 10);
  // The track runs from 0 to 100, so position 0.2 and origin 0.5 give a bar from 20 to 50.
  ZTemplateSlider* s = Slider("<s size='101,10' color='FF0000' imagehighlight='track'/>");
  value.origin = 0.5;
  value.position = 0.2;
  Paint(s);
  ASSERT_EQ(recorder->Of("FillRectangle").size(), 1u);
  EXPECT_EQ(recorder->Of("FillRectangle")[0].dest, ZRect(20, 0, 50, 9));
  EXPECT_EQ(Pixel(60, 5) >> 24, 0u); // the highlight is clipped to the bar
  EXPECT_NE(Pixel(30, 5) >> 24, 0u);
  // The clip set for the highlight has been taken back.
  EXPECT_EQ(recorder->GetClipRect(), ZRect(0, 0, 100, 9));
  value.position = 0.5; // at the origin: a one-pixel bar and no highlight
  Paint(s);
  ASSERT_EQ(recorder->Of("FillRectangle").size(), 1u);
  EXPECT_EQ(recorder->Of("FillRectangle")[0].dest, ZRect(50, 0, 50, 9));
  // There is no handle picture, so a blit could come only from the highlight.
  EXPECT_TRUE(recorder->Of("StretchBlt").empty());
  EXPECT_TRUE(recorder->Of("BitBlt").empty());
}

TEST_F(ZTemplateSliderTest, ColorizeChildrenAndTheDisabledHandle) {
  AddStrip("knob", 10, 20);
  AddStrip("grey", 10, 20);
  ZXMLNode* e = Element("<s size='200,20' image='knob'><colorizebg ColorizeEnable='1'/></s>");
  auto* s = Make<ZTemplateSlider>(&value);
  s->LoadTemplate(*e, &pictures);
  EXPECT_NE(e->FindSubItem(ZString("colorize")), nullptr); // added empty
  window->SetFlag(kFlagEnabled, false);
  Paint(s);
  ASSERT_FALSE(recorder->calls.empty());
  // The handle is painted last, so the last call carries its alpha: the default fade of 30.
  EXPECT_EQ(recorder->calls.back().alpha, 30);
  ZTemplateSlider* d = Slider("<s size='200,20' image='knob' imagedisabled='grey' bitmapalpha='128'/>");
  Paint(d);
  ASSERT_FALSE(recorder->calls.empty());
  // The window is still disabled, but a disabled picture of its own is not faded: 255 * 129 >> 8
  // is 128, where the fade would give 15.
  EXPECT_EQ(recorder->calls.back().alpha, 128);
}

} // namespace
