/*
 * Checks the units control through the calls its paint leaves in a recording drawer: what an empty
 * text suppresses, how size and alpha are derived, and where the highlight bar lands. Controls are
 * built from XML snippets and share the fixture's fake parameter and value, so changing either
 * affects the next Paint.
 */
#include "library/gui/templates/ZImageButton.h"

#include "library/gui/templates/testing/ZTemplateTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZImageButtonTest : public ZTemplateTest {
protected:
  ZImageButton* Units(const char* xml) {
    auto* u = Make<ZImageButton>(&parameter, &value);
    u->LoadTemplate(*Element(xml), &pictures);
    return u;
  }
  void SetUp() override {
    ZTemplateTest::SetUp();
    // A non-empty text is needed, as the control paints nothing without one.
    parameter.text = "12 ms";
  }
  ZFakeParameterText parameter;
  ZFakeControlValue value;
};

TEST_F(ZImageButtonTest, AnEmptyDisplayTextPaintsNothing) {
  AddStrip("pad", 40, 20);
  ZImageButton* u = Units("<u image='pad' hl='1'/>");
  parameter.text = "";
  Paint(u);
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ZImageButtonTest, SizesPictureAlphaAndTheDisabledPicture) {
  AddStrip("pad", 80, 40);
  AddStrip("pad2", 40, 20);
  AddStrip("off", 80, 40);
  EXPECT_EQ(Units("<u/>")->size, ZPoint(0, 0));
  EXPECT_EQ(Units("<u image='pad' size='30,10'/>")->size, ZPoint(30, 10));
  ZImageButton* u = Units("<u image='pad' bitmapalpha='128'/>");
  // The count of 2 is pad together with its smaller variant pad2.
  EXPECT_EQ(u->pictures.Count(), 2);
  EXPECT_EQ(u->size, ZPoint(80, 40));
  Paint(u);
  ASSERT_FALSE(recorder->calls.empty());
  // (255 * 129) >> 8 = 128.
  EXPECT_EQ(recorder->calls[0].alpha, 128);
  ASSERT_EQ(recorder->Of("Text").size(), 1u);
  EXPECT_EQ(recorder->Of("Text")[0].text, "12 ms");

  ZImageButton* d = Units("<u image='pad' imagedisabled='off'/>");
  // Disabling the window disables the controls in it.
  window->SetFlag(kFlagEnabled, false);
  Paint(u);
  EXPECT_EQ(recorder->calls[0].alpha, 15); // (30 * 129) >> 8
  EXPECT_EQ(recorder->Of("Text")[0].alpha, 30);
  Paint(d);
  // A disabled picture of its own is drawn at full alpha instead of being dimmed to 30.
  EXPECT_EQ(recorder->calls[0].alpha, 255);
}

TEST_F(ZImageButtonTest, TheHighlightColourAndTrack) {
  struct Case {
    const char* xml;
    uint8_t alpha;
  };
  // In order: the default alpha, an hlcolor whose own alpha beats hlalpha, and a colour without
  // hl, which stays off.
  const Case cases[] = {{"<u size='100,20' hl='1'/>", 52},
                        {"<u size='100,20' hl='1' hlcolor='FF000080' hlalpha='10'/>", 0x80},
                        {"<u size='100,20' hlcolor='FF0000'/>", 0}};
  value.origin = 0.25;
  value.position = 0.75;
  for (const Case& c : cases) {
    ZImageButton* u = Units(c.xml);
    EXPECT_EQ(u->highlightColor.alpha, c.alpha) << c.xml;
    Paint(u);
    const auto fills = recorder->Of("FillRectangle");
    ASSERT_EQ(fills.size(), c.alpha ? 1u : 0u) << c.xml;
    if (c.alpha) {
      // The track runs from 0 to 99: 0.25 * 99 = 24.75 rounds to 25, and 0.75 * 99 = 74.25 to 74.
      EXPECT_EQ(fills[0].dest, ZRect(25, 0, 74, 19)) << c.xml;
    }
  }
  // At its origin the value still shows a one-pixel column; borders inset the track.
  ZImageButton* u = Units("<u size='100,20' hl='1' hlborder='10,2'/>");
  value.position = 0.25;
  Paint(u);
  ASSERT_EQ(recorder->Of("FillRectangle").size(), 1u);
  // The border leaves a track from 10 to 89, and 10 + round(0.25 * 79) = 30 for both ends.
  EXPECT_EQ(recorder->Of("FillRectangle")[0].dest, ZRect(30, 2, 30, 17));
}

} // namespace
