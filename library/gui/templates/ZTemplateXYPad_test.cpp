/*
 * Tests the skinned XY pad by loading short XML elements and painting the pad through a recording
 * drawer. The cases cover loading errors, the circle flag, the inset that border and handle zone
 * produce, and the choice of pictures and alpha when disabled. Tests that look at the inset or the
 * handle set withPaint, because the pad's PaintBackground draws nothing.
 */
#include "library/gui/templates/ZTemplateXYPad.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/templates/testing/ZTemplateTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZTemplateXYPadTest : public ZTemplateTest {
protected:
  ZTemplateXYPad* Pad(const char* xml) {
    auto* p = Make<ZTemplateXYPad>(&x, &y);
    p->LoadTemplate(*Element(xml), &pictures);
    return p;
  }
  ZFakeControlValue x, y;
};

TEST_F(ZTemplateXYPadTest, AHandlePictureIsRequiredAndTheBackgroundRecolouringChildIsAdded) {
  auto* p = Make<ZTemplateXYPad>(&x, &y);
  ZXMLNode* e = Element("<pad size='100,100'/>");
  EXPECT_EQ(ZThrownMessage([&] { p->LoadTemplate(*e, &pictures); }), "No images are available for an XY pad.");
  EXPECT_NE(e->FindSubItem(ZString("colorizebg")), nullptr);
  AddStrip("dot", 24, 16);
  // The size is read last, so this element passes the picture check first and fails only then.
  EXPECT_EQ(ZThrownMessage([&] { p->LoadTemplate(*Element("<pad image='dot'/>"), &pictures); }),
            "Could not find required attribute (size).");
}

TEST_F(ZTemplateXYPadTest, OnlyTheLowestBitOfCircleCounts) {
  AddStrip("dot", 24, 16);
  struct Case {
    const char* xml;
    bool circle;
  };
  const Case cases[] = {{"<pad size='100,100' image='dot' circle='2'/>", false},
                        {"<pad size='100,100' image='dot' circle='1'/>", true},
                        {"<pad size='100,100' image='dot' circle='3'/>", true},
                        {"<pad size='100,100' image='dot'/>", false}};
  for (const Case& c : cases) EXPECT_EQ(Pad(c.xml)->circle, c.circle) << c.xml;
  ZTemplateXYPad* p = Pad("<pad size='100,100' image='dot'/>");
  p->SetPointCount(4);
  EXPECT_FALSE(p->circle);
  p->SetPointCount(3);
  EXPECT_TRUE(p->circle);
  EXPECT_EQ(p->pointCount, 3);
}

TEST_F(ZTemplateXYPadTest, TheHandleZoneInsetsThePad) {
  AddStrip("dot", 24, 16);
  ZTemplateXYPad* p = Pad("<pad size='100,80' image='dot' border='5,5'/>");
  EXPECT_EQ(p->handleSize, ZPoint(24, 16));
  withPaint = true;
  // With x at 0 and y at 1 the handle sits on the inset's top left corner, so y grows upwards.
  x.position = 0.0;
  y.position = 1.0; // top left
  Paint(p);
  EXPECT_EQ(p->padInset, ZPoint(17, 13));
  EXPECT_EQ(p->GetPadRect(), ZRect(17, 13, 82, 66));
  ASSERT_EQ(recorder->Of("StretchBlt").size(), 1u);
  // The right and bottom edges are inclusive: 24 pixels centred on 17 run from 5 to 28.
  EXPECT_EQ(recorder->Of("StretchBlt")[0].dest, ZRect(17 - 12, 13 - 8, 17 + 11, 13 + 7));

  ZTemplateXYPad* sized = Pad("<pad size='100,80' image='dot' handlesize='10'/>");
  EXPECT_EQ(sized->handleSize, ZPoint(10, 10));
  Paint(sized);
  EXPECT_EQ(sized->padInset, ZPoint(5, 5));
  // A smaller zone moves the inset but not the drawn width, which stays 24. Index 0 is this pad's
  // call, as each Paint starts a new recorder.
  EXPECT_EQ(recorder->Of("StretchBlt")[0].dest.right - recorder->Of("StretchBlt")[0].dest.left, 23);
}

TEST_F(ZTemplateXYPadTest, DisabledPicturesAndLines) {
  AddStrip("dot", 24, 16);
  AddStrip("grey", 24, 16);
  AddStrip("field", 100, 80);
  ZTemplateXYPad* p = Pad("<pad size='100,80' image='dot' imagedisabled='grey' imagebg='field' paintlines='1'/>");
  // Disabling the window is enough, since the pad's enabled state takes its parent into account.
  window->SetFlag(kFlagEnabled, false);
  withPaint = true;
  Paint(p);
  EXPECT_TRUE(recorder->lines.empty()); // lines only in circle mode
  ASSERT_EQ(recorder->calls.size(), 2u);
  EXPECT_EQ(recorder->calls[0].alpha, 30);  // the background at the disabled alpha
  // A picture made for the disabled state is not dimmed again, unlike the background, which has
  // none here.
  EXPECT_EQ(recorder->calls[1].alpha, 255); // the disabled handle
  EXPECT_EQ(recorder->calls[1].bitmap, p->handleDisabled[0]->GetBitmap());
  p->SetPointCount(3);
  Paint(p);
  EXPECT_EQ(recorder->lines.size(), 3u);
}

} // namespace
