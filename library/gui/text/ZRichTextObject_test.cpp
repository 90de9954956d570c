/*
 * Paints mark-up through a test bench and checks the pixels left behind, so parsing, layout,
 * alignment and drawing of inline pictures, rules, rectangles and indicators are covered together.
 * Most checks call Show, which replaces the document's blocks and paints, then probe single pixels
 * at and just beyond an expected edge. Picture sizes are also asked for directly, through
 * FirstImage. A drawer scale set in a test stays in force for the rest of it.
 */
#include "library/gui/text/ZRichTextObject.h"

#include "library/gui/text/ZRichTextImage.h"
#include "library/gui/text/ZRichTextParagraph.h"
#include "library/gui/text/testing/ZRichTextTesting.h"

#include <gtest/gtest.h>

namespace {

class Object : public testing::Test {
protected:
  void Show(const char* markup) {
    // Read starts from an emptied block list, so that Blocks[0] is the first block of this mark-up
    // and not of an earlier one.
    bench.document.Blocks.Clear();
    bench.Read(markup);
    bench.Paint();
  }
  // Needs a paragraph as the first block, since that cast is unchecked. Only the first inline
  // object counts: null comes back when there is none or when it is not an image.
  const ZRichTextImage* FirstImage() {
    const auto* p = static_cast<const ZRichTextParagraph*>(bench.document.Blocks[0]);
    for (const ZRichTextRun* run : p->Runs) {
      if (run->Object) return dynamic_cast<const ZRichTextImage*>(run->Object.get());
    }
    return nullptr;
  }
  int32_t Width(const char* text) { return bench.drawer.Font(0)->GetTextWidth(ZString(text)); }
  int32_t Line() { return bench.drawer.LineHeight(0); }

  ZRichTextTestBench bench{200, 60};
};

TEST_F(Object, IconsStandInTheLineCentredAndTintedWithTheTextColour) {
  Show("ab<img icon=save>cd");
  // The icon is 12 by 10, so it covers columns x to x + 11 and rows y to y + 9; the last three
  // probes lie one pixel above, below and to the right of it.
  const int32_t x = Width("ab"), y = (Line() - 10) / 2;
  const uint32_t text = ZRichTextTestDrawer::kText, back = ZRichTextTestBench::kBack;
  EXPECT_EQ(bench.At(x, y), text);
  EXPECT_EQ(bench.At(x + 11, y + 9), text);
  EXPECT_EQ(bench.At(x + 5, y - 1), back);
  EXPECT_EQ(bench.At(x + 5, y + 10), back);
  EXPECT_EQ(bench.At(x + 12, y), back);
  // In "ci" text the icon takes the contrast colour of the text colour (black here).
  Show("<ci>ab<img icon=save>");
  EXPECT_EQ(bench.At(x, y), 0xFF000000u);
  // The self-closing form places the icon too.
  Show("ab<img icon=presets />");
  EXPECT_EQ(bench.At(x, y), text);
}

TEST_F(Object, ImageSourcesAndTheirNaturalSizes) {
  struct Case {
    const char* markup;
    int32_t source, width, height;
  };
  // Width and height attributes do not enter the natural size, and number 7 measures 0 here
  // because its picture is registered only further down.
  for (const Case& c : {
           Case{"<img icon=save>", ZRichTextImage::kIcon, 12, 10},
           // An unknown icon is icon 0 ("left"), 8 by 8 in the test style.
           Case{"<img icon=nosuchicon>", ZRichTextImage::kIcon, 8, 8},
           Case{"<img bitmap=question>", ZRichTextImage::kBitmap, 16, 16},
           Case{"<img>", ZRichTextImage::kNone, 0, 0},
           Case{"<img width=20 height=20 align=center>", ZRichTextImage::kNone, 0, 0},
           Case{"<img number=7>", ZRichTextImage::kRegistered, 0, 0},
           Case{"<img icon=save number=3 bitmap=no>", ZRichTextImage::kBitmap, 16, 16},
       }) {
    bench.document.Blocks.Clear();
    bench.Read(c.markup);
    const ZRichTextImage* image = FirstImage();
    ASSERT_NE(image, nullptr) << c.markup;
    EXPECT_EQ(image->Source, c.source) << c.markup;
    // Starts at -1 so that a call that sets nothing fails the cases expecting 0.
    int32_t w = -1, h = -1;
    image->GetNaturalSize(bench.context, &w, &h);
    EXPECT_EQ(w, c.width) << c.markup;
    EXPECT_EQ(h, c.height) << c.markup;
  }
  // A registered picture measures by its scaling flag and draws as it is.
  ZBitmap picture(6, 4);
  picture.Fill(ZColor::FromValue(0xFF123456u));
  bench.document.RegisterImage(7, &picture, nullptr);
  // At scale 2 the 6 by 4 picture measures 12 by 8, so column 12 is the first one to its right.
  bench.drawer.Scale = 2.0;
  Show("<img number=7>");
  int32_t w = 0, h = 0;
  FirstImage()->GetNaturalSize(bench.context, &w, &h);
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 8);
  // Stretched by the drawer, whose filtering may shift the channels a little.
  const uint32_t drawn = bench.At(5, (Line() - 8) / 2 + 3);
  for (int shift = 0; shift < 24; shift += 8) {
    EXPECT_NEAR(int32_t((drawn >> shift) & 0xFF), int32_t((0x123456u >> shift) & 0xFF), 8) << shift;
  }
  EXPECT_EQ(bench.At(12, (Line() - 8) / 2 + 3), ZRichTextTestBench::kBack);
}

TEST_F(Object, RulesSpanTheBlockLessTheirMargins) {
  Show("a<hline>b");
  ASSERT_EQ(bench.document.Blocks.Count(), 3);
  // 6 rows above, 1 row of line and 6 below make 13; across, margins of 6 leave columns 6 to 193
  // of 200.
  EXPECT_EQ(bench.document.Blocks[1]->Height, 13);
  const int32_t y = Line() + 6;
  const uint32_t line = ZRichTextTestBench::OverBack((200u << 24) | (ZRichTextTestDrawer::kShape & 0xFFFFFF));
  EXPECT_EQ(bench.At(6, y), line);
  EXPECT_EQ(bench.At(193, y), line);
  EXPECT_EQ(bench.At(5, y), ZRichTextTestBench::kBack);
  EXPECT_EQ(bench.At(194, y), ZRichTextTestBench::kBack);
  EXPECT_EQ(bench.At(100, y - 1), ZRichTextTestBench::kBack);
  EXPECT_EQ(bench.At(100, y + 1), ZRichTextTestBench::kBack);
  Show("a<hline size=3 color=red alpha=255 vspace=0 hspace=0>b");
  EXPECT_EQ(bench.document.Blocks[1]->Height, 3);
  for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(bench.At(0, Line() + row), ZRichTextTestDrawer::kRed) << row;
  EXPECT_EQ(bench.At(199, Line() + 2), ZRichTextTestDrawer::kRed);
  Show("<hline alpha=0>");
  EXPECT_FALSE(bench.Holds(0, 0, 199, 59, ZRichTextTestBench::OverBack(ZRichTextTestDrawer::kShape)));
}

TEST_F(Object, RectanglesFillTheirSizeAndAnOutlineShrinksTheFill) {
  const uint32_t red = 0xFFFF0000u, back = ZRichTextTestBench::kBack;
  Show("<rectangle width=20 height=10>");
  EXPECT_EQ(bench.At(0, 0), red);
  EXPECT_EQ(bench.At(19, 9), red);
  EXPECT_EQ(bench.At(20, 0), back);
  EXPECT_EQ(bench.At(0, 10), back);
  // The outline takes columns 0 and 19 and rows 0 and 9, which leaves the fill columns 1 to 18 and
  // rows 1 to 8.
  Show("<rectangle width=20 height=10 bordercolor=000000>");
  EXPECT_EQ(bench.At(0, 0), 0xFF000000u);
  EXPECT_EQ(bench.At(19, 9), 0xFF000000u);
  EXPECT_EQ(bench.At(10, 9), 0xFF000000u);
  EXPECT_EQ(bench.At(1, 1), red);
  EXPECT_EQ(bench.At(18, 8), red);
  // Sizes are scaled by the style; a colour of alpha 0 fills nothing.
  bench.drawer.Scale = 2.0;
  Show("<rectangle width=20 height=10 color=00FF0000>");
  EXPECT_FALSE(bench.Holds(0, 0, 199, 59, red));
  // Doubled to 40 by 20 and set against column 199, the box starts at column 160, so 159 is still
  // backdrop.
  Show("<rectangle width=20 height=10 align=right>");
  EXPECT_EQ(bench.At(199 - 39, 19), red);
  EXPECT_EQ(bench.At(199 - 40, 0), back);
}

TEST_F(Object, IndicatorsFillFromTheMiddleToTheValue) {
  // Positions over the span x2 - x1 = 99: the middle at 49, a value of 0.25 at 24.
  for (const char* markup : {"<indicator width=100 height=8 value=0.25 middle=0.5>",
                             "<indicator width=100 height=8 value=0,25 middle=0,5>"}) {
    Show(markup);
    const uint32_t bar = bench.At(30, 3);
    EXPECT_GE((bar >> 16) & 0xFF, 239u) << markup;
    EXPECT_EQ(bar & 0xFFFF, 0u) << markup;
    EXPECT_EQ(bench.At(25, 3) & 0xFFFF, 0u) << markup;
    EXPECT_EQ(bench.At(23, 3), ZRichTextTestBench::kBack) << markup;
    EXPECT_EQ(bench.At(60, 3), ZRichTextTestBench::kBack) << markup;
    // The outline and the three-pixel marker at the middle.
    EXPECT_EQ(bench.At(49, 3), 0xFF000000u) << markup;
    EXPECT_EQ(bench.At(48, 3), 0xFF000000u) << markup;
    EXPECT_EQ(bench.At(60, 1), 0xFF000000u) << markup;
    EXPECT_EQ(bench.At(98, 3), 0xFF000000u) << markup;
  }
  // A value beyond the maximum reaches the right end; equal bounds put everything at x1.
  Show("<indicator width=100 height=8 value=2 middle=0.5>");
  EXPECT_GE((bench.At(95, 3) >> 16) & 0xFF, 239u);
  // The transparent outline leaves column 0 free to show the bar, which is just that one column
  // wide.
  Show("<indicator width=100 height=8 value=2 min=1 max=1 bordercolor=00000000>");
  EXPECT_GE((bench.At(0, 3) >> 16) & 0xFF, 239u);
  EXPECT_EQ(bench.At(1, 3), ZRichTextTestBench::kBack);
}

} // namespace
