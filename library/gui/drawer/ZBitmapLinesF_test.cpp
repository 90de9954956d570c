// The float line-to kernel: the pen moves only with a segment, and a segment needs 1e-10
// on one axis.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZPen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

TEST(ZBitmapLineToF, DrawsFromOneTenBillionthOnOneAxisAndKeepsThePenBelowIt) {
  ZBitmap b(16, 16);
  b.Fill(ZColor(0, 0, 0));
  const ZBlendOpAlphaBlend op(ZColor(255, 255, 255));
  b.LinePosF = ZPointF{0.0, 0.0};
  b.DrawLineToF(ZPointF{9.9e-11, -9.9e-11}, op);
  EXPECT_EQ(b.LinePosF.x, 0.0);
  b.DrawLineToF(ZPointF{0.0, 1e-10}, op);  // exactly the limit on one axis
  EXPECT_EQ(b.LinePosF.y, 1e-10);

  // Creeping away below the limit draws nothing until the distance from the pen (still
  // the last point drawn to) reaches it; then one segment joins them.
  b.Fill(ZColor(0, 0, 0));
  b.LinePosF = ZPointF{4.0, 4.0};
  b.DrawLineToF(ZPointF{4.0 + 4e-11, 4.0}, op);
  b.DrawLineToF(ZPointF{4.0 + 8e-11, 4.0}, op);
  EXPECT_EQ(b.LinePosF.x, 4.0);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(*b.PixelAt(x, y) & 0xFFFFFF, 0u) << x << "," << y;
  b.DrawLineToF(ZPointF{4.0 + 1.2e-10, 4.0}, op);
  EXPECT_EQ(b.LinePosF.x, 4.0 + 1.2e-10);
  b.DrawLineToF(ZPointF{10.0, 4.0}, op);
  EXPECT_NE(*b.PixelAt(7, 4) & 0xFFFFFF, 0u);
  EXPECT_EQ(*b.PixelAt(7, 6) & 0xFFFFFF, 0u);
}

// The Overlay line written from its rule: unit steps along the longer axis from the end
// with the smaller x, four pixels per step with byte fractions, weight
// ((alpha + 1) * coverage) >> 8; a transparent pixel takes the colour at that alpha, an
// opaque one mixes and gains alpha up to 255. Segments lie inside the bitmap.
void OverlayReference(ZBitmap& b, double x1, double y1, double x2, double y2, ZColor colour) {
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
  const double ux = len > 0 ? dx / len : 1.0, uy = len > 0 ? dy / len : dy;
  auto blend = [&](int32_t x, int32_t y, uint32_t coverage) {
    if (coverage == 0 || x < 0 || y < 0 || x >= b.Width || y >= b.Height) return;
    const uint32_t w = ((uint32_t(colour.alpha) + 1) * coverage) >> 8;
    uint32_t* p = b.PixelAt(x, y);
    const uint32_t a = *p >> 24;
    if (a == 0) {
      *p = (colour.GetValue() & 0xFFFFFFu) | w << 24;
      return;
    }
    if (w == 0) return;
    uint32_t out = std::min(255u, a + w) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t c = (colour.GetValue() >> shift) & 255, d = (*p >> shift) & 255;
      const uint32_t m = w == 255 ? c : (c * w + d * (255 - w)) >> 8;
      out |= m << shift;
    }
    *p = out;
  };
  auto plot = [&](double x, double y) {
    const int32_t ix = int32_t(std::floor(x)), iy = int32_t(std::floor(y));
    const uint32_t fx = uint32_t((x - ix) * 255), fy = uint32_t((y - iy) * 255);
    blend(ix + 1, iy + 1, ((fx + 1) * fy) >> 8);
    blend(ix + 1, iy, ((fx + 1) * (255 - fy)) >> 8);
    blend(ix, iy + 1, ((256 - fx) * fy) >> 8);
    blend(ix, iy, ((256 - fx) * (255 - fy)) >> 8);
  };
  if (std::fabs(ux) >= 0.001) {
    for (double x = x1, y = y1; x <= x2 + 1.2e-38; x += ux, y += uy) plot(x, y);
  } else {
    const double from = std::min(y1, y2), to = std::max(y1, y2);
    const double step = std::fabs(uy);
    double x = y1 <= y2 ? x1 : x2;
    const double sx = y1 <= y2 ? ux : -ux;
    for (double y = from; y <= to + 1.2e-38; y += step, x += sx) plot(x, y);
  }
}

int32_t DifferingPixels(const ZBitmap& a, const ZBitmap& b) {
  int32_t n = 0;
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x)
      if (*a.PixelAt(x, y) != *b.PixelAt(x, y)) ++n;
  return n;
}

TEST(ZOverlayLineF, ALineToThePenDrawsNothingAndKeepsIt) {
  ZBitmap b(16, 16);
  b.Fill(ZColor(0, 0, 0, 0));
  ZDrawerToZBitmap drawer(&b);
  const ZPen pen(ZColor(255, 0, 0, 200), 1, 13);
  drawer.LineToF(ZPointF{5.5, 5.5}, pen);
  drawer.LineToF(ZPointF{5.5, 5.5}, pen);
  EXPECT_EQ(b.LinePosF.x, 5.5);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(*b.PixelAt(x, y), 0u) << x << "," << y;
}

TEST(ZOverlayLineF, TransparentPixelsTakeTheColourAtTheWeightAndASecondPassAddsIt) {
  const ZColor colour(30, 200, 90, 160);
  ZBitmap drawn(32, 32), expected(32, 32);
  drawn.Fill(ZColor(0, 0, 0, 0));
  expected.Fill(ZColor(0, 0, 0, 0));
  ZDrawerToZBitmap drawer(&drawn);
  const ZPen pen(colour, 1, 13);
  std::vector<uint32_t> firstPass;
  for (int pass = 0; pass < 2; ++pass) {
    drawer.LineToF(ZPointF{2.25, 3.5}, pen);
    drawer.LineToF(ZPointF{27.75, 20.125}, pen);
    drawer.EndLine();
    OverlayReference(expected, 2.25, 3.5, 27.75, 20.125, colour);
    EXPECT_EQ(DifferingPixels(drawn, expected), 0) << pass;
    if (pass == 0) firstPass.assign(drawn.Pixels, drawn.Pixels + 32 * 32);
  }
  EXPECT_NE(firstPass, std::vector<uint32_t>(drawn.Pixels, drawn.Pixels + 32 * 32));
}

// One step of a short segment: four transparent pixels take the line's colour at the
// weight of their coverage; a second pass doubles each alpha.
TEST(ZOverlayLineF, OneStepLeavesTheWeightedAlphaAndASecondPassDoublesIt) {
  const ZColor colour(30, 200, 90, 160);
  ZBitmap b(8, 8);
  b.Fill(ZColor(0, 0, 0, 0));
  ZDrawerToZBitmap drawer(&b);
  const ZPen pen(colour, 1, 13);
  // fx = 0.25 * 255 = 63, fy = 0.5 * 255 = 127.
  struct Cell {
    int32_t x, y;
    uint32_t coverage;
  };
  const Cell cells[] = {{4, 5, (64 * 127) >> 8}, {4, 4, (64 * 128) >> 8}, {3, 5, (193 * 127) >> 8}, {3, 4, (193 * 128) >> 8}};
  for (int pass = 1; pass <= 2; ++pass) {
    drawer.LineToF(ZPointF{3.25, 4.5}, pen);
    drawer.LineToF(ZPointF{3.75, 4.5}, pen);
    drawer.EndLine();
    for (const Cell& c : cells) {
      const uint32_t w = ((uint32_t(colour.alpha) + 1) * c.coverage) >> 8;
      const uint32_t p = *b.PixelAt(c.x, c.y);
      EXPECT_EQ(p >> 24, std::min(255u, pass * w)) << c.x << "," << c.y << " pass " << pass;
      if (pass == 1) {
        EXPECT_EQ(p & 0xFFFFFFu, colour.GetValue() & 0xFFFFFFu);
      }
    }
  }
  EXPECT_EQ(*b.PixelAt(5, 4), 0u);
}

TEST(ZOverlayLineF, RandomSegmentsOverAPictureMatchTheRule) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(0.0, 62.0);
  ZBitmap drawn(64, 64), expected(64, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      // Opaque, half transparent and empty pixels side by side.
      const uint32_t alpha = (x + y) % 3 == 0 ? 0u : (x + y) % 3 == 1 ? 128u : 255u;
      *drawn.PixelAt(x, y) = alpha << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 77u;
    }
  std::copy(drawn.Pixels, drawn.Pixels + 64 * 64, expected.Pixels);
  ZDrawerToZBitmap drawer(&drawn);
  for (int i = 0; i < 40; ++i) {
    const double x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random), y2 = coordinate(random);
    const uint32_t bits = uint32_t(random());
    const ZColor colour = ZColor::FromValue(bits);
    drawer.LineToF(ZPointF{x1, y1}, ZPen(colour, 1, 13));
    drawer.LineToF(ZPointF{x2, y2}, ZPen(colour, 1, 13));
    drawer.EndLine();
    OverlayReference(expected, x1, y1, x2, y2, colour);
    ASSERT_EQ(DifferingPixels(drawn, expected), 0) << i;
  }
}

TEST(ZCopyTextF, AFontWithoutAFaceDrawsNothing) {
  ZBitmap b(40, 20);
  b.Fill(ZColor(1, 2, 3, 4));
  ZDrawerToZBitmap drawer(&b);
  ZFont font;
  const ZString text("Hello");
  drawer.AlignedTextOut(&font, 0, 0, 39, 19, &text, 0x10, ZColor(255, 255, 255), 12);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(*b.PixelAt(x, y), ZColor(1, 2, 3, 4).GetValue());
}

} // namespace
