/*
 * Paints captions into a black 200 by 40 bitmap and checks the rectangles, colours and flags that
 * reach the drawer. The fixture builds a window with one caption panel and attaches the record
 * through which the painter finds that panel and its text area. A recording drawer keeps each text
 * call and still draws it, so both the arguments and the pixels can be tested. The caption look is
 * a stub whose inversion depends only on the window's state, and a throwing content element drives
 * the failure path.
 */
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/content/ZContentElement.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/styles/ZCaptionPanelRecord.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZContentRef.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records every text the caption painter hands the drawer.
class ZTextRecorder : public ZDrawerToZBitmap {
public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  struct Text {
    ZRect rect;
    std::string text;
    uint8_t flags;
    ZColor color;
  };
  void DrawAlignedText(ZFont* font, int32_t l, int32_t t, int32_t r, int32_t b, const ZString* text, uint8_t flags,
                       ZColor color, int32_t op) override {
    // A null text is recorded as an empty string. The base call still paints, which the pixel
    // check in the centring test needs.
    texts.push_back({ZRect(l, t, r, b), text ? Utf8Of(*text) : std::string(), flags, color});
    ZDrawerToZBitmap::DrawAlignedText(font, l, t, r, b, text, flags, color, op);
  }
  std::vector<Text> texts;
};

// A caption whose state pictures darken the panel while the window is disabled.
class ZDarkWhenDisabled : public ZStyleCaptionLook {
public:
  void ApplyStateInversion(ZControl* panel, uint8_t state) const override {
    // Sets the bit both ways, so a repaint in another state does not keep the old inversion. Bit 0
    // is clear for a disabled window.
    ZStyleControlBits::Set(panel, ZStyleControlBits::kBackgroundInverted, (state & 1) == 0);
  }
};

class ZThrowingElement : public ZContentElement {
public:
  // A copy of the content gets a throwing element too, so the painter's private copy fails just as
  // the original would.
  ZContentElement* Clone() const override { return new ZThrowingElement; }
  void Paint(const ZContentRef&, ZDrawer*, const ZRect&, uint8_t) override {}
  // The painter measures before it paints, so the throw comes after the window's font, its
  // upper-case bit and the clip have been changed. A std::runtime_error takes the painter's
  // general catch, the one that reports.
  void GetSize(const ZContentRef&, ZDrawer*, int32_t&, int32_t&) override { throw std::runtime_error("broken"); }
  bool CanWrap(const ZContentRef&) override { return false; }
  int32_t GetWidthForHeight(const ZContentRef&, ZDrawer*, int32_t) override { return 0; }
  int32_t GetHeightForWidth(const ZContentRef&, ZDrawer*, int32_t, int32_t*) override { return 0; }
  int32_t GetMinimalWidth(const ZContentRef&, ZDrawer*) override { return 0; }
  int32_t GetHeight(const ZContentRef&, ZDrawer*) override { return 0; }
};

class ZStyleCaptionTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    style.SetResources(StyleLibrary(MinimalDefinition()));
    style.LoadStyle(nullptr);
    window = box.window;
    window->size = ZPoint(200, 40);
    panel = box.Add(3, ZPoint(120, 20));
    // The offset of 5 makes a missing panel translation show up in the expected rectangles.
    panel->windowPos = ZPoint(0, 5);
    auto* record = new ZCaptionPanelRecord;
    record->panel = panel;
    record->textArea = ZRect(10, 0, 109, 19);
    // Handed over as kOwned, so the fixture does not delete the record.
    window->attachedData.Insert(ZCaptionPanelRecord::kTag, ZTaggedDataTable<16>::kOwned, record);
    back.SetSize(200, 40);
    back.Fill(ZColor(0, 0, 0));
  }
  // A text of exactly `width` pixels in the caption font.
  ZString TextOfWidth(int32_t width) {
    ZFont* font = style.GetFont(caption.font, nullptr, 0);
    for (char16_t c = u'a'; c <= u'z'; ++c) {
      // Looks for a letter whose advance divides the width exactly: an advance of 6 gives five
      // letters for 30. It measures in caption.font, so a test has to choose that font before
      // calling this. If no letter fits, the test is marked as failed and the text is empty.
      const int32_t w = font->Advance(c);
      if (w > 0 && width % w == 0) return ZString(std::u16string(size_t(width / w), c).c_str());
    }
    ADD_FAILURE() << "no text of width " << width;
    return ZString();
  }
  ZFontTestRoots fonts;
  ZFrameStyle style;
  ZStyleTestWindow box;
  ZControl* window = nullptr;
  ZControl* panel = nullptr;
  ZBitmap back;
  ZDarkWhenDisabled caption;
};

TEST_F(ZStyleCaptionTextTest, CentredTextIsDrawnInTheMiddleOfTheTextArea) {
  window->caption = TextOfWidth(30);
  ZTextRecorder drawer(&back);
  style.PaintCaptionText(window, drawer, caption);
  ASSERT_EQ(drawer.texts.size(), 1u);
  // The area is 100 wide and the text 30, which leaves 70 and a shift of 35 from each side: 10 +
  // 35 = 45 and 109 - 35 = 74.
  EXPECT_EQ(drawer.texts[0].rect, ZRect(45, 5, 74, 24));
  EXPECT_EQ(drawer.texts[0].flags, 0x18);
  // Text as wide as the area keeps the area.
  window->caption = TextOfWidth(100);
  style.PaintCaptionText(window, drawer, caption);
  // No free pixels remain, so the centring step is skipped.
  EXPECT_EQ(drawer.texts[1].rect, ZRect(10, 5, 109, 24));
  caption.centerText = false;
  caption.textOffset = 2;
  window->caption = TextOfWidth(30);
  style.PaintCaptionText(window, drawer, caption);
  // With centring off the full width stays, and the text offset of 2 moves rows 5 to 24 down to 7
  // to 26.
  EXPECT_EQ(drawer.texts[2].rect, ZRect(10, 7, 109, 26));
  // Something was painted inside the area, nothing outside it.
  bool inside = false, outside = false;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      // The mask drops the top byte, so only the colour channels decide whether a pixel is lit.
      // The bounds cover rows 5 to 26 because all three paints share this bitmap.
      const bool lit = (*back.PixelAt(x, y) & 0xFFFFFF) != 0;
      (x >= 10 && x <= 109 && y >= 5 && y <= 26 ? inside : outside) |= lit;
    }
  EXPECT_TRUE(inside);
  EXPECT_FALSE(outside);
}

TEST_F(ZStyleCaptionTextTest, BlackAndWhiteTextFollowsThePanelsInversionAtTheStateAlpha) {
  window->caption = ZString("Title");
  style.DisabledAlpha = 0.5f;
  ZTextRecorder drawer(&back);
  style.PaintCaptionText(window, drawer, caption);
  ASSERT_EQ(drawer.texts.size(), 1u);
  EXPECT_EQ(drawer.texts[0].color, ZColor(255, 255, 255, 255));
  window->SetFlag(kFlagEnabled, false);
  style.PaintCaptionText(window, drawer, caption);
  // Disabling the window inverts the panel, which turns the text black, and 255 * 0.5 is cut to
  // 127.
  EXPECT_EQ(drawer.texts[1].color, ZColor(0, 0, 0, 127));
  // Without the black-and-white rule the panel's text colour applies.
  caption.textColorBW = false;
  style.Colors[5] = ZColor(10, 20, 30);
  style.PaintCaptionText(window, drawer, caption);
  EXPECT_EQ(drawer.texts[2].color.red, 10);
  // The alpha is halved twice, from 255 to 127 and then to 63: once in the panel's own colour and
  // once by the painter for the window's state.
  EXPECT_EQ(drawer.texts[2].color.alpha, 63);
}

TEST_F(ZStyleCaptionTextTest, NothingIsPaintedOutsideTheClipOrForAnEmptyArea) {
  window->caption = ZString("Title");
  ZTextRecorder drawer(&back);
  // The clip begins at column 150 and the text area ends at 109, so they share no pixel and the
  // painter returns before touching the clip.
  drawer.SetClipRect(ZRect(150, 0, 199, 39));
  style.PaintCaptionText(window, drawer, caption);
  EXPECT_TRUE(drawer.texts.empty());
  EXPECT_EQ(drawer.GetClipRect(), ZRect(150, 0, 199, 39));
  // With inclusive edges, a right of 9 against a left of 10 is a width of 0.
  ZCaptionPanelRecord::Find(window)->textArea = ZRect(10, 0, 9, 19);
  drawer.SetClipRect(ZRect(0, 0, 199, 39));
  style.PaintCaptionText(window, drawer, caption);
  EXPECT_TRUE(drawer.texts.empty());
}

TEST_F(ZStyleCaptionTextTest, AFailingContentLeavesTheWindowAndTheClipAsTheyWere) {
  ZReportRecorder reports;
  window->captionContent = new ZContentRef(ZString("Rich"), 0);
  window->captionContent->MakePrivate()->SetCustomElement(new ZThrowingElement, true);
  // Font 3 differs from the caption's 5, so a font index left unrestored would show.
  window->fontIndex = 3;
  ZStyleControlBits::Set(window, ZStyleControlBits::kUpperCaseAllowed, true);
  caption.font = 5;
  ZTextRecorder drawer(&back);
  drawer.SetClipRect(ZRect(0, 0, 150, 39));
  style.PaintCaptionText(window, drawer, caption);
  EXPECT_EQ(window->fontIndex, 3);
  EXPECT_TRUE(ZStyleControlBits::Has(window, ZStyleControlBits::kUpperCaseAllowed));
  EXPECT_EQ(drawer.GetClipRect(), ZRect(0, 0, 150, 39));
  ASSERT_EQ(reports.Count(), 1u);
  EXPECT_EQ(reports.Reports()[0], u"SYSTEM EXCEPTION! PaintCaption");
  // The window's own content is not changed by the painter's private copy.
  EXPECT_EQ((*window->captionContent)->FontIndex, -1);
}

}  // namespace
