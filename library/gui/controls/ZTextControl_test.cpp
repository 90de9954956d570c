/*
 * Checks text controls and their relatives (statics, labels, colour swatches) on a real window
 * with a test style. Measuring tests call the sizing methods directly and compare the numbers.
 * Painting tests turn automatic sizing off, place the control by hand, run Layout and then Render,
 * and read back single pixels. Render has to follow Layout and the last property change, since the
 * pixels show the state at that paint.
 */
#include "library/gui/controls/ZTextControl.h"

#include "library/gui/controls/ZColorSwatch.h"
#include "library/gui/controls/ZLabel.h"
#include "library/gui/controls/ZStatic.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/layout/ZLinearLayout.h"

#include <gtest/gtest.h>

namespace {

class ZTextControlTest : public ZControlPaintTest {};

TEST_F(ZTextControlTest, StaticsAndLabelsTakeNoInputAndLabelsAddTheLabelSpace) {
  // The label space is read from this metric, so the 9 set here is the 9 that the label's width
  // must exceed the plain static's by below.
  Style()->metrics[7] = 9;
  auto* stretching = new ZStatic(window.get(), "A", ZString("Latency"));
  auto* fixed = new ZStatic(window.get(), "B", ZString("Latency"), false);
  auto* label = new ZLabel(window.get(), "C", ZString("Latency"));
  // The three pointers have different types, so each is cast to the common base to let the braces
  // form one list.
  for (ZTextControl* c : {static_cast<ZTextControl*>(stretching), static_cast<ZTextControl*>(fixed),
                          static_cast<ZTextControl*>(label)}) {
    EXPECT_EQ(c->controlType, 7);
    EXPECT_EQ(c->textOpacity, 180);
    EXPECT_FALSE(c->HasFlag(kFlagTabStop));
    EXPECT_TRUE(c->HasFlag(kFlagPassiveContainer));
  }
  EXPECT_EQ(stretching->layoutRatio.x, 100);
  EXPECT_EQ(fixed->layoutRatio.x, 0);
  EXPECT_EQ(label->layoutRatio, ZPoint(0, 0));
  EXPECT_EQ(label->layoutPlacement, 1);
  int32_t sw = 0, sh = 0, lw = 0, lh = 0;
  fixed->GetPlasticBase(sw, sh);
  label->GetPlasticBase(lw, lh);
  EXPECT_GT(sw, 30);
  EXPECT_EQ(lw, sw + 9);
  EXPECT_EQ(lh, sh);
}

TEST_F(ZTextControlTest, AStaticThatDoesNotStretchKeepsItsWidthInALayout) {
  auto* row = new ZLinearLayout(window.get(), 0);
  auto* fixed = new ZStatic(window.get(), "Fixed", ZString("Gain"), false);
  auto* wide = new ZStatic(window.get(), "Wide", ZString("Gain"));
  row->Add(fixed);
  row->Add(wide);
  Layout();
  // With a horizontal ratio of 0 the row gives this control only its minimal width; the stretching
  // one takes up the rest, which is why it passes 200 pixels with the same short text.
  EXPECT_EQ(fixed->GetWidth(), fixed->minSize.x);
  EXPECT_GT(wide->GetWidth(), 200);
}

TEST_F(ZTextControlTest, SizeFromContentBitsChooseWhichMeasureIsWritten) {
  auto* text = new ZTextControl(window.get(), "T", ZContentRef(ZString("Feedback"), 24));
  struct Case {
    uint8_t bits;
    bool width, height;
  };
  for (Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE(int(c.bits));
    text->sizeFromContent = c.bits;
    // Negative start values tell an untouched output from a written one: a measure whose bit is
    // clear must leave -7 or -9 in place, and both also fail the "> 0" check.
    int32_t w = -7, h = -9;
    text->GetPlasticBase(w, h);
    EXPECT_EQ(w > 0, c.width);
    EXPECT_EQ(h > 0, c.height);
    if (!c.width) {
      EXPECT_EQ(w, -7);
    }
    if (!c.height) {
      EXPECT_EQ(h, -9);
    }
  }
}

TEST_F(ZTextControlTest, PlasticSizeWrapsTheContent) {
  auto* text = new ZTextControl(window.get(), "T", ZContentRef(ZString("one two three four five six"), 0));
  // Axis 0 takes a width and gives the height needed. At 1000 pixels the six words fit on one
  // line; at 40 they wrap to more than two lines' height.
  int32_t oneLine = text->ComputePlasticSize(0, 1000);
  int32_t narrow = text->ComputePlasticSize(0, 40);
  EXPECT_GT(narrow, 2 * oneLine);
  // Axis 1 goes the other way, from a height to a width: given the height found for 40 pixels, the
  // text must not ask for more than 40.
  EXPECT_LE(text->ComputePlasticSize(1, narrow), 40);
}

TEST_F(ZTextControlTest, ACentredTitleCopiesASharedContentBeforeChangingItsFlags) {
  ZContentRef shared(ZString("Title"), 24);
  auto* a = new ZTextControl(window.get(), "A", shared);
  a->MakeCentredTitle();
  // Flags 24 become 25 in the control's own copy. The holder outside still reads 24, so a content
  // shared by several controls is not centred in all of them.
  EXPECT_EQ(a->GetContent().GetTextFlags(), 25);
  EXPECT_EQ(shared.GetTextFlags(), 24);
  EXPECT_EQ(a->layoutRatio.x, 100);
  EXPECT_EQ(a->layoutPlacement, 0);
}

TEST_F(ZTextControlTest, TextPaintsInTheClientAreaAtTheControlsOpacity) {
  auto* text = new ZTextControl(window.get(), "T", ZContentRef(ZString("HHHH"), 0));
  text->pos = ZPoint(20, 20);
  text->size = ZPoint(100, 30);
  // Without this the layout would be free to replace the 100 by 30 size with one measured from the
  // text.
  text->SetFlag(kFlagAutomaticSize, false);
  Layout();
  Render("text_opaque");
  // Only the lowest byte, the blue channel, is compared. The maximum over the control's area finds
  // a fully covered glyph pixel without knowing where the glyphs fall.
  uint32_t brightest = 0;
  for (int32_t y = 20; y < 50; ++y)
    for (int32_t x = 20; x < 120; ++x) brightest = std::max(brightest, Pixel(x, y) & 0xFF);
  EXPECT_EQ(brightest, 0xFFu);
  // Nothing outside the control.
  EXPECT_EQ(Pixel(150, 35), 0x303030u);
  text->textOpacity = 128;
  Render("text_faded");
  brightest = 0;
  for (int32_t y = 20; y < 50; ++y)
    for (int32_t x = 20; x < 120; ++x) brightest = std::max(brightest, Pixel(x, y) & 0xFF);
  // Half opacity blends the text's 0xFF with the window's 0x30: 48 + 207 * 128 / 255 is about 152
  // (0x98), which lies between the two bounds.
  EXPECT_LT(brightest, 0xB0u);
  EXPECT_GT(brightest, 0x80u);
}

TEST_F(ZTextControlTest, APictureTextReplacesTheContentWithItsRenderedMask) {
  auto* text = new ZTextControl(window.get(), "T", ZContentRef(ZString("x"), 0));
  int32_t w0 = 0, h0 = 0;
  text->GetPlasticBase(w0, h0);
  // The first measure was taken from the single "x", so a height above three times that width can
  // come only from the longer text standing upright.
  text->SetPictureText(ZString("A much longer text"), 0);
  int32_t w = 0, h = 0;
  text->GetPlasticBase(w, h);
  // The text turned a quarter: as tall as the text is long.
  EXPECT_GT(h, 3 * w0);
}

TEST_F(ZTextControlTest, ABackgroundFillStandsOutFromTheShapeColour) {
  auto* text = new ZTextControl(window.get(), "T", ZContentRef(ZString(), 0));
  text->controlType = 1;
  text->fillBackground = true;
  text->pos = ZPoint(0, 0);
  text->size = ZPoint(10, 10);
  text->SetFlag(kFlagAutomaticSize, false);
  Layout();
  Render();
  // Shape colour 0x60A0FF is light (largest channel >= 128): the fill is black.
  EXPECT_EQ(Pixel(5, 5), 0x000000u);
}

TEST_F(ZTextControlTest, ASwatchShowsItsColourOrTheStyleColourAtItsOpacity) {
  struct Case {
    ZColor colour;
    uint8_t opacity;
    uint32_t expected;
  };
  const Case cases[] = {
      {ZColor::FromValue(0x00FF0000u), 255, 0x60A0FF},  // alpha 0: the style's colour 1
      {ZColor::FromValue(0xFFFF0000u), 255, 0xFF0000},
      {ZColor::FromValue(0xFF00FF00u), 0, 0x303030},    // opacity 0: the window shows
  };
  for (const Case& c : cases) {
    auto* swatch = new ZColorSwatch(window.get(), "S");
    swatch->colour = c.colour;
    swatch->opacity = c.opacity;
    swatch->pos = ZPoint(10, 10);
    swatch->size = ZPoint(20, 20);
    swatch->SetFlag(kFlagAutomaticSize, false);
    Layout();
    Render();
    // The point (20, 20) is the middle of the swatch, which covers 10 to 30 on both axes.
    EXPECT_EQ(Pixel(20, 20), c.expected);
    // Removes the swatch before the next case paints. Otherwise the last case, with opacity 0,
    // would show the red swatch beneath it in place of the window's 0x303030.
    delete swatch;
  }
}

} // namespace
