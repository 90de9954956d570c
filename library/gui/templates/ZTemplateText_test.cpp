/*
 * Checks the caption from template to drawing: the text stored after loading, the recorded text
 * call with its rectangle and alpha, and the glyph rows in the painted bitmap. Each label is built
 * by the Text helper, except the one whose loading must throw.
 */
#include "library/gui/templates/ZTemplateText.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/templates/testing/ZTemplateTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZTemplateTextTest : public ZTemplateTest {
protected:
  ZTemplateText* Text(const char* xml) {
    auto* t = Make<ZTemplateText>();
    t->LoadTemplate(*Element(xml), &pictures);
    return t;
  }
  // Rows of the bitmap with any visible pixel, as runs (first, last).
  std::vector<std::pair<int32_t, int32_t>> InkRows() const {
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int32_t y = 0; y < target->Height; ++y) {
      bool ink = false;
      // Ignores the alpha byte, so the opaque black background counts as empty.
      for (int32_t x = 0; x < target->Width && !ink; ++x) ink = (Pixel(x, y) & 0xFFFFFFu) != 0;
      if (!ink) continue;
      // A row directly below the last run extends it; a gap starts a new one.
      if (!runs.empty() && runs.back().second == y - 1)
        runs.back().second = y;
      else
        runs.push_back({y, y});
    }
    return runs;
  }
};

TEST_F(ZTemplateTextTest, TheTextIsTransformedOnceAndDrawnOnTwoLines) {
  // The caret becomes a line break, and upper case applies to both lines.
  ZTemplateText* t = Text("<t size='120,60' text='Gain^Left' uppercase='1' fontheight='16' color='FFFFFF'/>");
  EXPECT_EQ(Utf8Of(t->text), "GAIN\nLEFT");
  Paint(t, -1, -1, ZColor(0, 0, 0, 255));
  ASSERT_EQ(recorder->Of("Text").size(), 1u);
  EXPECT_EQ(InkRows().size(), 2u); // two lines of glyphs with a gap between them
  EXPECT_FALSE(painted);

  ZTemplateText* units = Text("<t size='50,20' text='12 ms' removeunits='1'/>");
  EXPECT_EQ(Utf8Of(units->text), "12");
  units->fontTemplate.removeUnits = false; // not transformed again
  Paint(units);
  EXPECT_EQ(recorder->Of("Text")[0].text, "12");
}

TEST_F(ZTemplateTextTest, ShiftAtTheScaleAndTheDisabledAlpha) {
  ZTemplateText* t = Text("<t size='50,20' text='Hi' fontshift='4,2'/>");
  t->scaleX = t->scaleY = 2.0;
  Paint(t);
  ASSERT_EQ(recorder->Of("Text").size(), 1u);
  // The shift is scaled, (4, 2) to (8, 4), but the size is not: the inclusive right edge is 8 + 50
  // - 1 = 57.
  EXPECT_EQ(recorder->Of("Text")[0].dest, ZRect(8, 4, 57, 23));
  // Disabling the window is enough to dim the label inside it.
  window->SetFlag(kFlagEnabled, false);
  Paint(t);
  EXPECT_EQ(recorder->Of("Text")[0].alpha, 30);
  ZTemplateText* empty = Text("<t size='50,20'/>");
  Paint(empty);
  EXPECT_TRUE(recorder->calls.empty());
  auto* missing = Make<ZTemplateText>();
  EXPECT_EQ(ZThrownMessage([&] { missing->LoadTemplate(*Element("<t text='x'/>"), &pictures); }),
            "Could not find required attribute (size).");
}

} // namespace
