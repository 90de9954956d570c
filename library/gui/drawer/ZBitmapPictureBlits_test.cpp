#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// No labelled source pixel has this value.
constexpr uint32_t kBack = 0x0A0B0C0Du;

// A source whose pixels name their column (blue) and row (green), opaque.
ZBitmap Labelled(int32_t w, int32_t h) {
  ZBitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) *b.PixelAt(x, y) = 0xFF000000u | uint32_t(y) << 8 | uint32_t(x);
  return b;
}

ZBitmap Back(int32_t w, int32_t h) {
  ZBitmap b(w, h);
  b.Fill(ZColor::FromValue(kBack));
  return b;
}

const ZBlendStoreCopy kCopy(ZColor::FromValue(0xFFFFFFFFu));

std::vector<uint32_t> Row(const ZBitmap& b, int32_t y, int32_t from, int32_t to) {
  std::vector<uint32_t> out;
  for (int32_t x = from; x <= to; ++x) out.push_back(*b.PixelAt(x, y));
  return out;
}

std::vector<uint32_t> Columns(std::initializer_list<uint32_t> columns, uint32_t row = 0) {
  std::vector<uint32_t> out;
  for (uint32_t c : columns) out.push_back(0xFF000000u | row << 8 | c);
  return out;
}

TEST(ZBitmapStretchBlt, NearestAndBilinearPositions) {
  const ZBitmap src = Labelled(2, 2);
  ZBitmap d = Back(8, 4);
  d.StretchBltT(0, 0, 3, 0, src, 0, 0, 1, 0, kCopy, 0);
  EXPECT_EQ(Row(d, 0, 0, 3), Columns({0, 0, 1, 1}));
  d.StretchBltT(0, 1, 2, 1, src, 0, 0, 1, 0, kCopy, 0);
  EXPECT_EQ(Row(d, 1, 0, 2), Columns({0, 0, 1}));  // 0.5 goes to the even column
  // Bilinear at 0.5: weight 128 on the right pixel, 127 on the left.
  // Two rows: a source lower than 2 rows would be sampled nearest.
  ZBitmap grey(2, 2);
  grey.Pixels[0] = grey.Pixels[2] = 0xFF000000u;
  grey.Pixels[1] = grey.Pixels[3] = 0xFF0000FFu;
  ZBitmap e = Back(3, 1);
  e.StretchBltT(0, 0, 2, 0, grey, 0, 0, 1, 0, kCopy, 1);
  EXPECT_EQ(e.Pixels[1] & 255, (255u * 128) >> 8);
  // One destination column samples sx1 on every row.
  ZBitmap f = Back(3, 3);
  const ZBitmap wide = Labelled(5, 3);
  f.StretchBltT(1, 0, 1, 2, wide, 3, 0, 4, 2, kCopy, 0);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(*f.PixelAt(1, y) & 255, 3u);
  // A one-pixel-wide source is sampled nearest whatever is asked.
  const ZBitmap thin = Labelled(1, 4);
  ZBitmap g = Back(1, 7);
  g.StretchBltT(0, 0, 0, 6, thin, 0, 0, 0, 3, kCopy, 1);
  for (int y = 0; y < 7; ++y) EXPECT_EQ((*g.PixelAt(0, y) >> 8) & 255, uint32_t(std::nearbyint(y * 0.5f)));
}

TEST(ZBitmapStretchBlt, ClippingAdvancesTheSourceByWholeSteps) {
  const ZBitmap src = Labelled(9, 1);
  ZBitmap whole = Back(20, 1), clipped = Back(20, 1);
  whole.StretchBltT(0, 0, 16, 0, src, 0, 0, 8, 0, kCopy, 1);
  clipped.SetClipRect(ZRect(3, 0, 19, 0));
  clipped.StretchBltT(0, 0, 16, 0, src, 0, 0, 8, 0, kCopy, 1);
  EXPECT_EQ(Row(clipped, 0, 3, 16), Row(whole, 0, 3, 16));
  EXPECT_EQ(clipped.Pixels[2], kBack);
  // A source start of -2 with step 1 starts two columns right at column 0.
  ZBitmap n = Back(10, 1);
  n.StretchBltT(0, 0, 8, 0, src, -2, 0, 6, 0, kCopy, 0);
  EXPECT_EQ(Row(n, 0, 0, 4), std::vector<uint32_t>({kBack, kBack, 0xFF000000u, 0xFF000001u, 0xFF000002u}));
  // A source end beyond the last column moves the destination end back.
  ZBitmap m = Back(20, 1);
  m.StretchBltT(0, 0, 11, 0, src, 0, 0, 11, 0, kCopy, 0);
  EXPECT_EQ(m.Pixels[8] & 255, 8u);
  EXPECT_EQ(m.Pixels[9], kBack);
}

TEST(ZBitmapStretchBlt, ASourceThatIsTheTargetIsReadInRowOrder) {
  // Shifted one row down onto itself: each row reads the row just written above it, so the
  // first row runs down the whole picture; the same through the scaled path.
  for (int32_t width : {6, 1500}) {
    ZBitmap b = Labelled(width, 5);
    b.StretchBltT(0, 1, width - 1, 4, b, 0, 0, float(width - 1), 3, kCopy, 0);
    for (int y = 1; y < 5; ++y) EXPECT_EQ(Row(b, y, 0, width - 1), Row(b, 0, 0, width - 1)) << y;
    ZBitmap c = Labelled(width, 5);
    c.StretchBltT(0, 1, width - 1, 4, c, 0, 0, float(width - 1), 3.0f - 1e-3f, kCopy, 0);
    for (int y = 1; y < 5; ++y) EXPECT_EQ(Row(c, y, 0, width - 1), Row(c, 0, 0, width - 1)) << y;
  }
}

TEST(ZBitmapStretchBltAxis, InterpolationRepetitionAndNearestColumns) {
  // Black and blue stretched over five columns: blue 0, 62, 126, 188, 255.
  ZBitmap pair(2, 2);
  pair.Pixels[0] = pair.Pixels[2] = 0xFF000000u;
  pair.Pixels[1] = pair.Pixels[3] = 0xFF0000FFu;
  ZBitmap d(5, 2);
  d.Fill(ZColor::FromValue(0xFF000000u));
  d.StretchBltHT(0, 0, 4, 1, pair, 0, 0, 1, 0, ZBlendOpAlphaBlend(ZColor::FromValue(0xFFFFFFFFu)));
  const uint32_t blues[] = {0, 62, 126, 188, 255};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(d.Pixels[x] & 255, blues[x]) << x;
  // Rows 1-2 of three into rows 10-15 clipped at 11: rows 2, 1, 2, 1, 2.
  const ZBitmap three = Labelled(2, 3);
  ZBitmap r = Back(2, 16);
  r.SetClipRect(ZRect(0, 11, 1, 15));
  r.StretchBltHT(0, 10, 1, 15, three, 0, 1, 1, 2, kCopy);
  for (int y = 11; y <= 15; ++y) EXPECT_EQ((*r.PixelAt(0, y) >> 8) & 255, y % 2 ? 2u : 1u) << y;
  EXPECT_EQ(*r.PixelAt(0, 10), kBack);
  // A one-row source 0..3 over seven columns: 0, 0, 1, 2, 2, 2, 3.
  const ZBitmap line = Labelled(4, 1);
  ZBitmap n = Back(7, 1);
  n.StretchBltHT(0, 0, 6, 0, line, 0, 0, 3, 0, kCopy);
  EXPECT_EQ(Row(n, 0, 0, 6), Columns({0, 0, 1, 2, 2, 2, 3}));
  // 0..5 on a four-wide source over 0..9 draws columns 0 to 5 only, also clipped at 6.
  for (int32_t clipRight : {19, 6}) {
    ZBitmap beyond = Back(20, 1);
    beyond.SetClipRect(ZRect(0, 0, clipRight, 0));
    beyond.StretchBltHT(0, 0, 9, 0, line, 0, 0, 5, 0, kCopy);
    EXPECT_NE(beyond.Pixels[5], kBack) << clipRight;
    EXPECT_EQ(beyond.Pixels[6], kBack) << clipRight;
  }
  // A negative start -2..6 over 0..8 starts at column 2 with position 0.
  const ZBitmap nine = Labelled(9, 1);
  ZBitmap neg = Back(9, 1);
  neg.StretchBltHT(0, 0, 8, 0, nine, -2, 0, 6, 0, kCopy);
  EXPECT_EQ(neg.Pixels[1], kBack);
  EXPECT_EQ(neg.Pixels[2], 0xFF000000u);
  // The vertical one mirrors it.
  const ZBitmap column = Labelled(1, 4);
  ZBitmap v = Back(1, 7);
  v.StretchBltVT(0, 0, 0, 6, column, 0, 0, 0, 3, kCopy);
  const uint32_t rows[] = {0, 0, 1, 2, 2, 2, 3};
  for (int y = 0; y < 7; ++y) EXPECT_EQ((v.Pixels[y] >> 8) & 255, rows[y]) << y;
  ZBitmap vr = Back(16, 2);
  vr.SetClipRect(ZRect(11, 0, 15, 1));
  vr.StretchBltVT(10, 0, 15, 1, Labelled(3, 2), 1, 0, 2, 1, kCopy);
  for (int x = 11; x <= 15; ++x) EXPECT_EQ(*vr.PixelAt(x, 0) & 255, x % 2 ? 2u : 1u) << x;
}

TEST(ZBitmapRotatedBlt, IdentityQuarterTurnsAndClipping) {
  const ZBitmap src = Labelled(5, 4);
  ZBitmap d = Back(5, 4);
  d.RotatedBltT(0, 0, 4, 3, src, 0, 0, 4, 3, 0.0f, kCopy);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(d.Pixels[i], src.Pixels[i]) << i;

  ZBitmap tiles(3, 3);
  for (int i = 0; i < 9; ++i) tiles.Pixels[i] = 0xFF000000u | uint32_t(10 * (i + 1));
  auto turned = [&](float angle) {
    ZBitmap t = Back(3, 3);
    t.RotatedBltT(0, 0, 2, 2, tiles, 0, 0, 2, 2, angle, ZBlendOpAlphaBlend(ZColor::FromValue(0xFFFFFFFFu)));
    std::vector<uint32_t> out;
    for (int i = 0; i < 9; ++i) out.push_back(t.Pixels[i] & 255);
    return out;
  };
  const uint32_t kept = kBack & 255;
  EXPECT_EQ(turned(float(M_PI / 2)), (std::vector<uint32_t>{30, 60, 90, 20, 50, 80, kept, 40, kept}));
  EXPECT_EQ(turned(float(-M_PI / 2)), (std::vector<uint32_t>{70, 40, kept, 80, 50, 20, 90, 60, kept}));

  ZBitmap whole = Back(12, 12), clipped = Back(12, 12);
  const ZBitmap knob = Labelled(8, 8);
  whole.RotatedBltT(1, 1, 10, 10, knob, 0, 0, 7, 7, 0.5f, kCopy);
  clipped.SetClipRect(ZRect(4, 0, 11, 6));
  clipped.RotatedBltT(1, 1, 10, 10, knob, 0, 0, 7, 7, 0.5f, kCopy);
  for (int y = 0; y <= 6; ++y) EXPECT_EQ(Row(clipped, y, 4, 11), Row(whole, y, 4, 11)) << y;
  // A one-pixel-wide destination maps onto the source's centre column (3.5: columns 3 and
  // 4 mixed), never onto positions that are no numbers.
  ZBitmap flat = Back(1, 9);
  flat.RotatedBltT(0, 0, 0, 8, knob, 0, 0, 7, 7, 0.0f, kCopy);
  for (int y = 0; y < 9; ++y) {
    EXPECT_EQ(flat.Pixels[y], knob.GetPixelBilinear(3.5f, float(y) * 7.0f / 8.0f).GetValue()) << y;
  }
}

TEST(ZBitmapStretchBltArc, SectorsFromStraightDownClockwise) {
  const ZBitmap src = Labelled(15, 15);
  auto sector = [&](double a1, double a2, ZRect clip = ZRect(0, 0, 14, 14)) {
    ZBitmap d = Back(15, 15);
    d.SetClipRect(clip);
    d.StretchBltArcT(0, 0, 14, 14, src, 0, 0, 14, 14, a1, a2, kCopy);
    return d;
  };
  auto painted = [](const ZBitmap& d, int x, int y) { return *d.PixelAt(x, y) != kBack; };
  const ZBitmap all = sector(0, 2 * M_PI);
  for (int i = 0; i < 225; ++i) EXPECT_NE(all.Pixels[i], kBack);
  const ZBitmap left = sector(0, M_PI), right = sector(M_PI, 2 * M_PI), up = sector(M_PI, M_PI);
  const ZBitmap reversed = sector(M_PI, 0);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      EXPECT_EQ(painted(left, x, y), x < 7 || (x == 7 && y < 7)) << x << "," << y;
      EXPECT_EQ(painted(right, x, y), x >= 7) << x << "," << y;
      EXPECT_EQ(painted(up, x, y), x == 7 && y < 7) << x << "," << y;
      EXPECT_EQ(*reversed.PixelAt(x, y), *left.PixelAt(x, y));
    }
  }
  // Clipping moves the source with it, not the sector.
  const ZBitmap clipped = sector(0, M_PI, ZRect(3, 0, 14, 14));
  for (int y = 0; y < 15; ++y)
    for (int x = 3; x < 15; ++x) EXPECT_EQ(*clipped.PixelAt(x, y), *left.PixelAt(x, y));
}

// Every family and operation equals ApplySource per pixel at the positions the kernel
// reads; alpha 0 changes only what Copy, Overlay and Average write.
TEST(ZBitmapPictureBlits, EveryOperationIsApplySourceAtItsPositions) {
  std::mt19937 random(17);
  ZBitmap src(17, 13), background(24, 20);
  for (int i = 0; i < 17 * 13; ++i) src.Pixels[i] = random();
  for (int i = 0; i < 24 * 20; ++i) background.Pixels[i] = random() & (i % 5 ? 0xFFFFFFFFu : 0x00FFFFFFu);
  for (int op = 1; op <= 26; ++op) {
    for (uint8_t ga : {uint8_t(0), uint8_t(190), uint8_t(255)}) {
      ZVisitBlendOp(op, [&](auto tag) {
        using Op = typename decltype(tag)::Type;
        const Op blit(ZColor::FromValue(uint32_t(ga) << 24 | 0xFFFFFFu));
        // Unscaled nearest: the destination pixel (x, y) takes source (x - 2, y - 3).
        ZBitmap got(background), expected(background);
        got.StretchBltT(2, 3, 18, 15, src, 0, 0, 16, 12, blit, 0);
        for (int y = 3; y <= 15; ++y)
          for (int x = 2; x <= 18; ++x) blit.ApplySource(expected, x, y, *src.PixelAt(x - 2, y - 3));
        for (int i = 0; i < 24 * 20; ++i) ASSERT_EQ(got.Pixels[i], expected.Pixels[i]) << "op " << op << " ga " << int(ga);
        // One-axis, doubled across: bilinear at half steps of one row.
        ZBitmap h(background), hx(background);
        h.StretchBltHT(0, 0, 16, 4, src, 0, 2, 8, 3, blit);
        for (int y = 0; y <= 4; ++y)
          for (int x = 0; x <= 16; ++x)
            blit.ApplySource(hx, x, y, src.GetPixelBilinear(float(x) * 0.5f, float(2 + y % 2)).GetValue());
        for (int i = 0; i < 24 * 20; ++i) ASSERT_EQ(h.Pixels[i], hx.Pixels[i]) << "H op " << op;
        // Vertical, doubled down; rotated by 0 and the full sector, both 1:1.
        ZBitmap v(background), vx(background);
        v.StretchBltVT(0, 0, 4, 16, src, 2, 0, 3, 8, blit);
        for (int y = 0; y <= 16; ++y)
          for (int x = 0; x <= 4; ++x)
            blit.ApplySource(vx, x, y, src.GetPixelBilinear(float(2 + x % 2), float(y) * 0.5f).GetValue());
        for (int i = 0; i < 24 * 20; ++i) ASSERT_EQ(v.Pixels[i], vx.Pixels[i]) << "V op " << op;
        for (int family = 0; family < 2; ++family) {
          ZBitmap r(background), rx(background);
          if (family == 0)
            r.RotatedBltT(1, 2, 17, 14, src, 0, 0, 16, 12, 0.0f, blit);
          else
            r.StretchBltArcT(1, 2, 17, 14, src, 0, 0, 16, 12, 0.0, 2 * M_PI, blit);
          for (int y = 2; y <= 14; ++y)
            for (int x = 1; x <= 17; ++x) blit.ApplySource(rx, x, y, *src.PixelAt(x - 1, y - 2));
          for (int i = 0; i < 24 * 20; ++i) ASSERT_EQ(r.Pixels[i], rx.Pixels[i]) << "family " << family << " op " << op;
        }
        if (ga == 0) {
          for (int i = 0; i < 24 * 20; ++i) {
            const bool writes = op == 12 || ((op == 13 || op == 17) && (background.Pixels[i] >> 24) == 0);
            if (writes) continue;
            ASSERT_EQ(got.Pixels[i], background.Pixels[i]) << "op " << op;
          }
        }
      });
    }
  }
}

TEST(ZBitmapPictureBlits, HostileGeometryStaysInsideClipAndSource) {
  std::mt19937 random(23);
  ZBitmap target(20, 20);
  for (int i = 0; i < 400; ++i) target.Pixels[i] = random();
  const ZBitmap original(target);
  const ZRect clip(3, 4, 15, 13);
  target.SetClipRect(clip);
  ZDrawerToZBitmap d(&target);
  ZBitmap sources[] = {ZBitmap(1, 1), ZBitmap(2, 2), ZBitmap(7, 5), ZBitmap()};
  const int32_t values[] = {INT32_MIN, -100000, -3, 0, 1, 5, 9, 100000, INT32_MAX};
  const float angles[] = {NAN, INFINITY, -INFINITY, 1e9f, 0.3f};
  auto pick = [&] { return values[random() % 9]; };
  for (int i = 0; i < 3000; ++i) {
    ZBitmap* s = &sources[random() % 4];
    const int op = int(random() % 28);
    const int32_t a = pick(), b = pick(), c = pick(), e = pick(), f = pick(), g = pick(), h = pick(), k = pick();
    d.StretchBlt(a, b, c, e, s, f, g, h, k, 200, op);
    d.StretchBltH(a, b, c, e, s, f, g, h, k, 200, op);
    d.StretchBltV(a, b, c, e, s, f, g, h, k, 200, op);
    d.RotatedBlt(a, b, c, e, s, f, g, h, k, angles[random() % 5], 200, op);
    d.StretchBltArc(a, b, c, e, s, f, g, h, k, double(angles[random() % 5]), 3.0, 200, op);
    d.StretchBlt(double(a) * 1.5, NAN, 1e300, -1e300, s, f, g, h, k, 200, op);
  }
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      if (clip.Contains(x, y)) continue;
      ASSERT_EQ(*target.PixelAt(x, y), *original.PixelAt(x, y)) << x << "," << y;
    }
  }
}

} // namespace
