/*
 * Checks a software drawer pixel by pixel: a small bitmap is filled with a known colour, a
 * primitive is drawn with a numbered blend operation, and the result is compared with worked
 * values or, through Changed, with a second bitmap. Rectangle corners are inclusive and colours
 * are 32-bit values with alpha in the top byte. Operations 1 to 26 draw; here 1 blends by alpha,
 * 12 copies, 14 inverts and 15 adds. Two recording subclasses take the place of virtual calls, so
 * that fitted drawing, exception handling and style lookups can be observed without looking at
 * pixels.
 */
#include "library/gui/drawer/ZDrawerToZBitmap.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZClipRectGuard.h"
#include "library/gui/styles/ZStyle.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

ZBitmap Filled(int32_t w, int32_t h, uint32_t value) {
  ZBitmap b(w, h);
  b.Fill(ZColor::FromValue(value));
  return b;
}

// The pixels that differ between two bitmaps of one size.
std::vector<ZPoint> Changed(const ZBitmap& a, const ZBitmap& b) {
  // Whole 32-bit values are compared, so a difference in alpha alone counts. The loops run over
  // a's size, so b must be at least as large. Points come out row by row.
  std::vector<ZPoint> out;
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x)
      if (*a.PixelAt(x, y) != *b.PixelAt(x, y)) out.emplace_back(x, y);
  return out;
}

TEST(ZDrawerToZBitmap, FillRectangleFastPathsAndKernels) {
  ZBitmap b = Filled(4, 4, 0x00000000u);
  ZDrawerToZBitmap d(&b);
  // AlphaBlend of an opaque colour stores it, alpha included; alpha 254 keeps alpha 0.
  d.FillRectangle(0, 0, 0, 0, ZColor::FromValue(0xFF102030u), 1);
  EXPECT_EQ(b.Pixels[0], 0xFF102030u);
  d.FillRectangle(1, 0, 1, 0, ZColor::FromValue(0xFE102030u), 1);
  EXPECT_EQ(b.Pixels[1] >> 24, 0u);
  // Copy with alpha 0 writes alpha 0; reversed corners give the ordered pixels.
  b.Fill(ZColor::FromValue(0xFFFFFFFFu));
  d.FillRectangle(2, 3, 1, 2, ZColor::FromValue(0x00112233u), 12);
  ZBitmap expected = Filled(4, 4, 0xFFFFFFFFu);
  for (int y = 2; y <= 3; ++y)
    for (int x = 1; x <= 2; ++x) *expected.PixelAt(x, y) = 0x00112233u;
  EXPECT_TRUE(Changed(b, expected).empty());
  // 0, 27 and -1 change nothing.
  for (int op : {0, 27, -1}) {
    d.FillRectangle(0, 0, 3, 3, ZColor::FromValue(0xFF000000u), op);
    EXPECT_TRUE(Changed(b, expected).empty()) << op;
  }
  // A kernel: Add at alpha 128 on the clipped part only.
  b.SetClipRect(ZRect(0, 0, 1, 1));
  d.FillRectangle(-5, -5, 10, 10, ZColor::FromValue(0x80FF0000u), 15);
  EXPECT_EQ(b.Pixels[0], 0xFFFFFFFFu);
  EXPECT_EQ(Changed(b, expected).size(), 0u);  // white + anything stays white
  // Fill has to reach past the clip rectangle set above: pixel 2 lies outside (0, 0)-(1, 1), and
  // the last check expects it to hold this colour.
  b.Fill(ZColor::FromValue(0xFF202020u));
  d.FillRectangle(-5, -5, 10, 10, ZColor::FromValue(0x80FF0000u), 15);
  // The channel that the colour carries goes from 0x20 to 0x20 + 0x80 = 0xA0; the other two add 0
  // and alpha stays 0xFF.
  EXPECT_EQ(b.Pixels[0], 0xFFA02020u);
  EXPECT_EQ(b.Pixels[2], 0xFF202020u);
}

TEST(ZDrawerToZBitmap, RectangleOutlineTreatsEachPixelOnceOrTwiceWhenOneRowTall) {
  const ZColor invert = ZColor::FromValue(0xFF000000u);
  ZBitmap b = Filled(8, 8, 0xFF000000u);
  ZDrawerToZBitmap d(&b);
  // Top and bottom rows have 5 pixels each and the two sides add the 2 rows between them: 2 x 5 +
  // 2 x 2 = 14. Inverting exposes a corner drawn by both a row and a side, since a second
  // inversion would turn it black again and lower the count.
  d.Rectangle(5, 4, 1, 1, invert, 14);  // 5 x 4: 14 outline pixels, each inverted once
  int white = 0;
  for (int i = 0; i < 64; ++i) white += b.Pixels[i] == 0xFFFFFFFFu;
  EXPECT_EQ(white, 14);
  EXPECT_EQ(*b.PixelAt(3, 2), 0xFF000000u);  // inside
  // One row tall: treated twice, back to black; two rows tall: each pixel once.
  ZBitmap c = Filled(8, 8, 0xFF000000u);
  ZDrawerToZBitmap e(&c);
  e.Rectangle(0, 0, 4, 0, invert, 14);
  EXPECT_TRUE(Changed(c, Filled(8, 8, 0xFF000000u)).empty());
  // Rows 2 and 3 are separate edges with no side pixels between them: 2 x 5 = 10.
  e.Rectangle(0, 2, 4, 3, invert, 14);
  EXPECT_EQ(Changed(c, Filled(8, 8, 0xFF000000u)).size(), 10u);
  // A left side outside the clip loses only that side.
  ZBitmap f = Filled(8, 8, 0xFF000000u);
  f.SetClipRect(ZRect(2, 0, 7, 7));
  ZDrawerToZBitmap g(&f);
  // Columns 2 to 5 of the top and bottom rows survive, 4 pixels each, and the right side adds rows
  // 2 and 3.
  g.Rectangle(1, 1, 5, 4, ZColor::FromValue(0xFFFFFFFFu), 12);
  EXPECT_EQ(Changed(f, Filled(8, 8, 0xFF000000u)).size(), 4u + 4u + 2u);
}

TEST(ZDrawerToZBitmap, GradientMeasuresFromTheRectangleEdge) {
  ZBitmap b = Filled(256, 2, 0xFF000000u);
  ZDrawerToZBitmap d(&b);
  d.FillRectangleGradient(0, 0, 255, 1, ZColor::FromValue(0xFF000000u), ZColor::FromValue(0xFF0000FFu), 1, 12);
  // F = (k x 255) / 255 = k in column k: the byte (255 F + 0 (255 - F)) >> 8, `to` at 255.
  for (int k = 0; k < 256; ++k) EXPECT_EQ(b.Pixels[k] & 255, k == 255 ? 255u : uint32_t(255 * k) >> 8) << k;
  // Two columns: from, then to; one column: only from.
  d.FillRectangleGradient(10, 0, 11, 0, ZColor::FromValue(0xFF112233u), ZColor::FromValue(0xFF445566u), 1, 12);
  EXPECT_EQ(b.Pixels[10], 0xFF112233u);
  EXPECT_EQ(b.Pixels[11], 0xFF445566u);
  d.FillRectangleGradient(20, 0, 20, 0, ZColor::FromValue(0xFF112233u), ZColor::FromValue(0xFF445566u), 1, 12);
  EXPECT_EQ(b.Pixels[20], 0xFF112233u);
  // A clip starting inside keeps the whole rectangle's gradient; rows for direction 0.
  ZBitmap r = Filled(1, 256, 0xFF000000u);
  r.SetClipRect(ZRect(0, 100, 0, 255));
  ZDrawerToZBitmap e(&r);
  // The corners are given bottom first, yet row 0 still gets the first colour and row 255 the
  // second. Row 100 expects 25500 >> 8 = 99; a gradient started at the clip edge would give 0
  // there.
  e.FillRectangleGradient(0, 255, 0, 0, ZColor::FromValue(0xFF000000u), ZColor::FromValue(0xFF0000FFu), 0, 12);
  EXPECT_EQ(r.Pixels[99] & 255, 0u);
  EXPECT_EQ(r.Pixels[100] & 255, uint32_t(255 * 100) >> 8);
  EXPECT_EQ(r.Pixels[255] & 255, 255u);
}

TEST(ZDrawerToZBitmap, PatBltTilesFromTheUnclippedCorner) {
  ZBitmap one = Filled(1, 1, 0x80FF0000u);
  ZBitmap b = Filled(6, 4, 0xFF000000u);
  ZDrawerToZBitmap d(&b);
  d.PatBlt(0, 0, 5, 3, &one, 0, 0, 0, 0, 255, 1);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(b.Pixels[i], 0xFF7F0000u);  // w = 128: (255 x 128) >> 8

  ZBitmap pattern(3, 2);
  // Pixel i carries i + 1 in its low byte, so each of the six pattern pixels can be recognised in
  // the tiled result.
  for (int i = 0; i < 6; ++i) pattern.Pixels[i] = 0xFF000000u | uint32_t(i + 1);
  ZBitmap whole = Filled(10, 7, 0u), clipped = Filled(10, 7, 0u);
  ZDrawerToZBitmap dw(&whole), dc(&clipped);
  // The pattern cell is given by its inclusive corners (0, 0) and (2, 1), thus 3 x 2 pixels.
  // Counted from (1, 1), a tile begins at columns 1, 4 and 7 and at rows 1, 3 and 5.
  dw.PatBlt(1, 1, 9, 6, &pattern, 0, 0, 2, 1, 255, 12);
  clipped.SetClipRect(ZRect(4, 3, 9, 6));
  dc.PatBlt(1, 1, 9, 6, &pattern, 0, 0, 2, 1, 255, 12);
  for (int y = 3; y <= 6; ++y)
    for (int x = 4; x <= 9; ++x) EXPECT_EQ(*clipped.PixelAt(x, y), *whole.PixelAt(x, y)) << x << "," << y;
  EXPECT_EQ(*whole.PixelAt(1, 1) & 255, 1u);
  EXPECT_EQ(*whole.PixelAt(4, 2) & 255, 4u);  // (4 - 1) mod 3 = 0, row 1
  // Copy with opacity 0 writes the colour with alpha 0.
  ZDrawerToZBitmap(&whole).PatBlt(0, 0, 0, 0, &pattern, 0, 0, 2, 1, 0, 12);
  EXPECT_EQ(whole.Pixels[0], 0x00000001u);
}

TEST(ZDrawerToZBitmap, BitBltCopyAndBlendedOrigins) {
  ZBitmap source(4, 2);
  // Alpha i x 30 differs from pixel to pixel, so a copy that blended or forced alpha to 255 would
  // not match: pixel 3 is 0x5A000004.
  for (int i = 0; i < 8; ++i) source.Pixels[i] = uint32_t(i * 30) << 24 | uint32_t(i + 1);
  ZBitmap b = Filled(10, 4, 0xFF000000u);
  ZDrawerToZBitmap d(&b);
  d.BitBlt(0, 0, 3, 1, &source, 0, 0, 0, 12);  // Copy ignores the opacity
  EXPECT_EQ(b.Pixels[3], source.Pixels[3]);
  EXPECT_EQ(b.Pixels[10 + 1], source.Pixels[5]);
  // Origin (-3, 0): drawing starts three pixels right of x1, with source column 0.
  ZBitmap c = Filled(10, 4, 0xFF000000u);
  ZDrawerToZBitmap e(&c);
  // Target column 2 would need source column -3, so columns 2 to 4 stay black. Columns 5 to 8 take
  // source columns 0 to 3.
  e.BitBlt(2, 0, 9, 0, &source, -3, 0, 255, 12);
  EXPECT_EQ(c.Pixels[4], 0xFF000000u);
  EXPECT_EQ(c.Pixels[5], source.Pixels[0]);
  EXPECT_EQ(c.Pixels[8], source.Pixels[3]);
  EXPECT_EQ(c.Pixels[9], 0xFF000000u);  // the source ended
  // AlphaBlend weighs by g and the pixel's alpha; alpha 0 leaves the target.
  ZBitmap s1(2, 1);
  s1.Pixels[0] = 0x00FFFFFFu;
  s1.Pixels[1] = 0xFFFFFFFFu;
  ZBitmap t = Filled(2, 1, 0xFF000000u);
  ZDrawerToZBitmap(&t).BitBlt(0, 0, 1, 0, &s1, 0, 0, 128, 1);
  EXPECT_EQ(t.Pixels[0], 0xFF000000u);
  EXPECT_EQ(t.Pixels[1], 0xFF7F7F7Fu);  // w = 128: (255 x 128) >> 8
  // Reversed rectangles and bad operations draw nothing.
  ZBitmap u = Filled(2, 1, 0xFF000000u);
  // Pixel 1 is the one to watch: its source pixel is opaque white, while source pixel 0 has alpha
  // 0 and would leave the target black under operation 1 anyway.
  ZDrawerToZBitmap du(&u);
  du.BitBlt(1, 0, 0, 0, &s1, 0, 0, 255, 1);
  du.BitBlt(0, 0, 1, 0, &s1, 0, 0, 255, 27);
  du.BitBlt(0, 0, 1, 0, nullptr, 0, 0, 255, 1);
  EXPECT_EQ(u.Pixels[1], 0xFF000000u);
}

TEST(ZDrawerToZBitmap, AlphaMaskWithAndWithoutSpans) {
  ZAlphaMask mask;
  mask.SetSize(ZPoint(4, 3));
  // Coverage rises by 20 a pixel, from 0 to 220. Index 11 is mask pixel (3, 2), which lands at (4,
  // 3) when the mask is drawn from (1, 1).
  for (int i = 0; i < 12; ++i) mask.Mask[i] = uint8_t(i * 20);
  ZBitmap b = Filled(6, 5, 0xFF808080u);
  ZDrawerToZBitmap d(&b);
  // Copy without spans rewrites the whole clipped rectangle, coverage 0 included.
  d.AlphaMask(1, 1, 10, 10, &mask, 0, 0, ZColor::FromValue(0xFF112233u), 12);
  EXPECT_EQ(*b.PixelAt(1, 1), 0x00112233u);
  EXPECT_EQ(*b.PixelAt(4, 3), 0xDC112233u);  // mask 220 x 256 >> 8
  EXPECT_EQ(*b.PixelAt(5, 1), 0xFF808080u);  // beyond the mask
  // With spans only the span pixels.
  auto* spans = new ZMaskSpanList;
  spans->Append(ZMaskSpan{0, 1, 2});
  spans->Append(ZMaskSpan{2, 0, 9});
  mask.SetSpans(spans);
  ZBitmap c = Filled(6, 5, 0xFF808080u);
  ZDrawerToZBitmap e(&c);
  e.AlphaMask(1, 1, 10, 10, &mask, 0, 0, ZColor::FromValue(0xFF112233u), 12);
  // The first span gives two pixels of mask row 0, starting at column 1. The second is cut at the
  // mask's 4 columns, so it gives four.
  EXPECT_EQ(Changed(c, Filled(6, 5, 0xFF808080u)).size(), 2u + 4u);
  EXPECT_EQ(*c.PixelAt(1, 1), 0xFF808080u);
  EXPECT_EQ(*c.PixelAt(2, 1), 0x14112233u);
  // A cell partly left of the clip is drawn from the column landing on the clip edge.
  mask.SetSpans(nullptr);
  ZBitmap f = Filled(6, 5, 0xFF000000u);
  f.SetClipRect(ZRect(2, 0, 5, 4));
  ZDrawerToZBitmap g(&f);
  // Target column 2 takes mask column 2, coverage 40, rather than starting over with mask column
  // 0.
  g.AlphaMask(0, 0, 3, 2, &mask, 0, 0, ZColor::FromValue(0xFFFFFFFFu), 12);
  EXPECT_EQ(*f.PixelAt(2, 0) >> 24, uint32_t(mask.Mask[2]));
  EXPECT_EQ(*f.PixelAt(1, 0), 0xFF000000u);
  // Alpha 0 leaves AlphaBlend's target unchanged.
  ZBitmap h = Filled(6, 5, 0xFF000000u);
  ZDrawerToZBitmap(&h).AlphaMask(0, 0, 5, 4, &mask, 0, 0, ZColor::FromValue(0x00FFFFFFu), 1);
  EXPECT_TRUE(Changed(h, Filled(6, 5, 0xFF000000u)).empty());
}

// Records the blits the fitted drawing chooses.
class RecordingDrawer : public ZDrawerToZBitmap {
public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  using ZDrawerToZBitmap::BitBlt;
  using ZDrawerToZBitmap::StretchBlt;
  // Nothing is drawn: the arguments are stored for the test and the bitmap is ignored. The using
  // declarations above keep base class overloads visible that an override of the same name would
  // hide.
  void StretchBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap*, int32_t sl, int32_t st, int32_t sr,
                  int32_t sb, uint8_t opacity, int32_t op) override {
    calls.push_back({ZRect(l, t, r, b), ZRect(sl, st, sr, sb), opacity, op, true});
  }
  // A plain blit has just an origin on the source side, so it is stored as a rectangle with both
  // corners equal; the last field tells the two kinds of blit apart.
  void BitBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap*, int32_t sx, int32_t sy, uint8_t opacity,
              int32_t op) override {
    calls.push_back({ZRect(l, t, r, b), ZRect(sx, sy, sx, sy), opacity, op, false});
  }
  // The gradient fill is expected to reach this override, so a throw here arises inside the base
  // class's own handler.
  void FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor c, int32_t op) override {
    if (throwWhat == 1) throw std::runtime_error("kernel failure");
    if (throwWhat == 2) throw ZException("quiet");
    ZDrawerToZBitmap::FillRectangle(l, t, r, b, c, op);
  }
  struct Call {
    ZRect dst, src;
    uint8_t opacity;
    int32_t op;
    bool stretched;
  };
  std::vector<Call> calls;
  // 1 throws a std::runtime_error and 2 a ZException; with 0 the real fill runs.
  int throwWhat = 0;
};

TEST(ZDrawerToZBitmap, FittedBitmapsScaleDownKeepingTheAspect) {
  ZBitmap target(200, 200), picture(100, 50);
  RecordingDrawer d(&target);
  // Sizes are corner differences: the box is 49 x 49 and the picture 99 x 49, so the width limits
  // the scale and the height becomes 49 x 49 / 99 = 24. Half of the remaining 25 is 12.5, and the
  // picture starts 13 below the top. Opacity 200 and operation 3 must reach the blit unchanged.
  const ZRect out = d.DrawBitmapFitted(ZRect(10, 20, 59, 69), &picture, ZRect(0, 0, 99, 49), 0, 200, 3, -1, 0);
  EXPECT_EQ(out, ZRect(10, 33, 59, 57));  // 49 x 24, y = top + 13
  ASSERT_EQ(d.calls.size(), 1u);
  EXPECT_TRUE(d.calls[0].stretched);
  EXPECT_EQ(d.calls[0].dst, out);
  EXPECT_EQ(d.calls[0].opacity, 200);
  EXPECT_EQ(d.calls[0].op, 3);
  // A picture that fits is drawn 1:1, aligned by the flags.
  d.calls.clear();
  // The picture goes to the bottom right corner: left is 199 - 99 = 100 and top is 199 - 49 = 150.
  // No scaling is needed, hence a plain blit.
  const ZRect fit = d.DrawBitmapFitted(ZRect(0, 0, 199, 199), &picture, ZRect(0, 0, 99, 49), 2 | 0x10, 255, 1, -1, 0);
  EXPECT_EQ(fit, ZRect(100, 150, 199, 199));
  ASSERT_EQ(d.calls.size(), 1u);
  EXPECT_FALSE(d.calls[0].stretched);
  // Empty boxes and pictures draw nothing.
  d.calls.clear();
  // A rectangle with equal left and right counts as empty here, unlike in FillRectangle, where
  // equal corners fill one pixel.
  EXPECT_TRUE(d.DrawBitmapFitted(ZRect(0, 0, 0, 10), &picture, ZRect(0, 0, 99, 49), 0, 255, 1, -1, 0).IsEmpty());
  EXPECT_TRUE(d.DrawBitmapFitted(ZRect(0, 0, 10, 10), &picture, ZRect(5, 0, 5, 49), 0, 255, 1, -1, 0).IsEmpty());
  EXPECT_TRUE(d.calls.empty());
}

TEST(ZDrawerToZBitmap, HandlersReportForeignExceptionsWithTheOperationName) {
  ZReportRecorder recorder;
  ZBitmap target = Filled(4, 4, 0xFF000000u);
  RecordingDrawer d(&target);
  d.throwWhat = 1;
  // The exception starts in the overridden FillRectangle, yet the report has to name the outer
  // operation that caught it. The call returns normally, so the test can go on.
  d.FillRectangleGradient(0, 0, 3, 3, ZColor(), ZColor(), 1, 1);
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Reports()[0], u"SYSTEM EXCEPTION! ZDrawerToZBitmap::FillRectangleGradient");
  d.throwWhat = 2;
  d.FillRectangleGradient(0, 0, 3, 3, ZColor(), ZColor(), 1, 1);
  EXPECT_EQ(recorder.Count(), 1u);  // a ZException ends the call silently
  // Out-of-range operations report nothing either.
  d.throwWhat = 0;
  d.Rectangle(0, 0, 3, 3, ZColor(), 27);
  EXPECT_EQ(recorder.Count(), 1u);
}

TEST(ZDrawerToZBitmap, ClipGuardRestoresAndSkipsMissingRectangles) {
  ZBitmap target(20, 20);
  ZDrawerToZBitmap d(&target);
  {
    // Guards are destroyed in reverse order at the closing brace: miss goes first, then this one,
    // which brings back the full clip (0, 0)-(19, 19).
    ZClipRectGuard guard(&d, ZRect(5, 5, 8, 8), true);
    EXPECT_FALSE(guard.Empty);
    EXPECT_EQ(d.GetClipRect(), ZRect(5, 5, 8, 8));
    // A rectangle with no pixel inside the target sets Empty and leaves the outer guard's clip in
    // force. A caller therefore has to test Empty before drawing, or its pixels land in the old
    // clip.
    ZClipRectGuard miss(&d, ZRect(30, 30, 40, 40), true);
    EXPECT_TRUE(miss.Empty);
    EXPECT_EQ(d.GetClipRect(), ZRect(5, 5, 8, 8));
  }
  EXPECT_EQ(d.GetClipRect(), ZRect(0, 0, 19, 19));
  // The window drawer takes its style services from the style drawer.
  ZDrawerToZBitmap inner(&target, nullptr, 7);
  ZDrawerToZBitmap outer(&target);
  // outer was given no state of its own, so the 7 can come only from inner. With no style on
  // either drawer, colours are opaque white and scaling returns its argument.
  outer.StyleDrawer = &inner;
  EXPECT_EQ(outer.GetState(), 7);
  EXPECT_EQ(outer.GetStdColor(0).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(outer.ScaleX(13), 13);
}

// A style that records what the drawer hands it.
class RecordingStyle : public ZStyle {
public:
  // Returning the address of a member lets the test compare pointers and see that the drawer
  // passes the style's answer through untouched.
  ZAlphaMask* GetStdIcon(int32_t index, ZControl* control, uint8_t state) override {
    Seen(index, control, state);
    return &icon;
  }
  ZBitmap* GetMessageBitmap(int32_t index, ZControl* control, uint8_t state) override {
    Seen(index, control, state);
    return &bitmap;
  }
  ZFont* GetFont(int32_t index, ZControl* control, uint8_t state) override {
    Seen(index, control, state);
    return nullptr;
  }
  // The index ends up in the first component, so the colour itself shows which index was asked
  // for.
  ZColor& GetColor(ZColor& out, int32_t index, ZControl* control, uint8_t state) override {
    Seen(index, control, state);
    out = ZColor(uint8_t(index), 2, 3, 4);
    return out;
  }
  int32_t GetMetric(int32_t index) const override { return index * 10; }
  // The axes use different factors, 2 and 3, so a drawer that mixed them up would give the wrong
  // number.
  int32_t ScaleX(int32_t value) const override { return value * 2; }
  int32_t ScaleY(int32_t value) const override { return value * 3; }
  // Keeps just the latest request, so a check must come before the next lookup overwrites it.
  void Seen(int32_t index, ZControl* control, uint8_t state) {
    lastIndex = index;
    lastControl = control;
    lastState = state;
  }
  ZAlphaMask icon;
  ZBitmap bitmap;
  int32_t lastIndex = -1;
  ZControl* lastControl = nullptr;
  uint8_t lastState = 0;
};

TEST(ZDrawerToZBitmap, AStyleAnswersTheServicesWithTheControlAndTheState) {
  ZBitmap target(4, 4);
  RecordingStyle style;
  ZControl painted(nullptr, ZString("Painted"));
  ZControl* control = &painted;
  ZDrawerToZBitmap d(&target, control, 5, &style);
  EXPECT_EQ(d.GetStdIcon(3), &style.icon);
  EXPECT_EQ(style.lastIndex, 3);
  EXPECT_EQ(style.lastControl, control);
  EXPECT_EQ(style.lastState, 5);
  // The state is read at each lookup and not kept from construction: the next request hands over 9
  // instead of 5.
  d.SetState(9);
  EXPECT_EQ(d.GetState(), 9);
  EXPECT_EQ(d.GetStdBitmap(4), &style.bitmap);
  EXPECT_EQ(style.lastState, 9);
  d.GetStdFont(2);
  EXPECT_EQ(style.lastIndex, 2);
  // -1 is the painted control's own font; without a control, font 0.
  painted.SetFontIndex(3);
  // lastIndex is still 2 from the call before, so seeing 3 shows that -1 was replaced by the
  // control's font index before the style was asked.
  d.GetStdFont(-1);
  EXPECT_EQ(style.lastIndex, 3);
  ZDrawerToZBitmap bare(&target, nullptr, 0, &style);
  bare.GetStdFont(-1);
  EXPECT_EQ(style.lastIndex, 0);
  EXPECT_EQ(d.GetStdColor(7), ZColor(7, 2, 3, 4));
  EXPECT_EQ(d.GetStdMetric(6), 60);
  EXPECT_EQ(d.ScaleX(10), 20);
  EXPECT_EQ(d.ScaleY(10), 30);
  // Without a style: the neutral answers.
  ZDrawerToZBitmap plain(&target);
  EXPECT_EQ(plain.GetStdIcon(3), nullptr);
  EXPECT_EQ(plain.GetStdColor(7).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(plain.AdjustColor(ZColor(1, 2, 3, 4)), ZColor(1, 2, 3, 4));
  EXPECT_EQ(plain.ScaleX(10), 10);
}

// Every primitive with hostile arguments, in every operation, writes only inside the clip
// rectangle of a bitmap that has guard pixels around it.
TEST(ZDrawerToZBitmap, NothingIsWrittenOutsideTheClipRectangle) {
  const int32_t big = INT32_MAX, small = INT32_MIN;
  // The list mixes full-range, reversed, single-pixel and partly visible rectangles. For the
  // first, right - left + 1 is 2^32 and does not fit in 32 bits, so sizes must be widened or
  // clipped first.
  const ZRect rects[] = {{small, small, big, big}, {big, big, small, small}, {3, 3, 8, 8},    {-5, 4, 40, 6},
                         {small, 5, small + 10, 6}, {big - 2, 0, big, 11},  {6, 6, 6, 6},    {0, 0, 11, 11},
                         {4, small, 5, big},       {11, 11, 0, 0}};
  const ZPoint origins[] = {{0, 0}, {-3, -2}, {small, small}, {big, big}, {2, 1}, {-1, big}};
  ZBitmap source(5, 4);
  for (int i = 0; i < 20; ++i) source.Pixels[i] = uint32_t(i) * 0x0C0B0A09u;
  ZAlphaMask mask;
  mask.SetSize(ZPoint(5, 4));
  for (int i = 0; i < 20; ++i) mask.Mask[i] = uint8_t(i * 13);
  ZAlphaMask spanned;
  spanned.SetSize(ZPoint(5, 4));
  spanned.Fill(200);
  auto* spans = new ZMaskSpanList;
  // Rows -3 and 9 lie outside the 4-row mask, and several spans name columns outside its 5, so the
  // drawer has to cut spans to the mask as well as to the clip.
  for (ZMaskSpan s : {ZMaskSpan{-3, -5, 10}, ZMaskSpan{1, 2, 1}, ZMaskSpan{1, -9, 9}, ZMaskSpan{3, 4, 99},
                      ZMaskSpan{0, 0, 4}, ZMaskSpan{9, 0, 4}})
    spans->Append(s);
  spanned.SetSpans(spans);
  // The fixed seed gives the same background on each run, so a failure can be repeated. Noise also
  // makes a stray write likely to show, where a flat colour could hide it.
  std::mt19937 random(3);
  ZBitmap target(12, 12);
  for (int i = 0; i < 144; ++i) target.Pixels[i] = random();
  const ZBitmap original(target);
  // Leaves a margin of 2 columns at the left and right and 3 rows above and below, inside the same
  // pixel buffer, where a stray write can be detected.
  const ZRect clip(2, 3, 9, 8);
  target.SetClipRect(clip);
  ZDrawerToZBitmap d(&target);
  const ZColor colors[] = {ZColor::FromValue(0x80FF7F01u), ZColor::FromValue(0xFF000000u), ZColor::FromValue(0x00FFFFFFu)};
  // -1, 0 and 27 draw nothing but go through the same calls.
  for (int op = -1; op <= 27; ++op) {
    for (const ZRect& r : rects) {
      for (const ZColor& c : colors) {
        d.Rectangle(r.left, r.top, r.right, r.bottom, c, op);
        d.FillRectangle(r.left, r.top, r.right, r.bottom, c, op);
        d.FillRectangleGradient(r.left, r.top, r.right, r.bottom, c, colors[1], op & 1, op);
      }
      for (const ZPoint& o : origins) {
        d.BitBlt(r.left, r.top, r.right, r.bottom, &source, o.x, o.y, 200, op);
        // The cell's far corner is worked out in 64 bits and capped at INT32_MAX, since the sum in
        // int32_t would overflow, which is undefined behaviour. Origin (-1, INT32_MAX) thus ends
        // at (1, INT32_MAX).
        d.PatBlt(r.left, r.top, r.right, r.bottom, &source, o.x, o.y, int32_t(std::min<int64_t>(int64_t(o.x) + 2, big)),
                 int32_t(std::min<int64_t>(int64_t(o.y) + 1, big)), 200, op);
        d.PatBlt(r.left, r.top, r.right, r.bottom, &source, 0, 0, 4, 3, 255, op);
        d.AlphaMask(r.left, r.top, r.right, r.bottom, &mask, o.x, o.y, colors[0], op);
        d.AlphaMask(r.left, r.top, r.right, r.bottom, &spanned, o.x, o.y, colors[0], op);
      }
    }
  }
  for (ZPoint p : Changed(target, original)) EXPECT_TRUE(clip.Contains(p.x, p.y)) << p.x << "," << p.y;
  // Without this check the loop above would also pass if nothing had been drawn at all.
  EXPECT_FALSE(Changed(target, original).empty());
}

TEST(ZDrawerToZBitmap, FillsAndBlitsAllocateNothing) {
  ZBitmap target(64, 64), picture(16, 16);
  ZAlphaMask mask;
  mask.SetSize(ZPoint(16, 16));
  mask.Fill(99);
  ZDrawerToZBitmap d(&target);
  // Bitmaps, mask and drawer are built before the counter, so their own allocations stay out of
  // the count and drawing alone is measured.
  ZAllocationCounter counter;
  for (int op = 1; op <= 26; ++op) {
    d.FillRectangle(0, 0, 63, 63, ZColor::FromValue(0x80336699u), op);
    d.Rectangle(1, 1, 60, 60, ZColor::FromValue(0x80336699u), op);
    d.BitBlt(0, 0, 63, 63, &picture, 0, 0, 200, op);
    d.PatBlt(0, 0, 63, 63, &picture, 0, 0, 15, 15, 200, op);
    d.AlphaMask(0, 0, 63, 63, &mask, 0, 0, ZColor::FromValue(0x80336699u), op);
  }
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
