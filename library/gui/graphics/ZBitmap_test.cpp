#include "library/gui/graphics/ZBitmap.h"

#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZSystemBitmap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ZBitmap, SetSizeFillsWhiteKeepsSameSizeAndEmptiesOnZero) {
  ZBitmap b;
  EXPECT_EQ(b.ClipRect, ZRect(0, 0, -1, -1));
  EXPECT_EQ(b.Flags, ZImage::kScaleWithStyle);
  b.SetSize(ZPoint(3, 2));
  ASSERT_NE(b.Pixels, nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.Pixels[i], 0xFFFFFFFFu);
  EXPECT_EQ(b.ClipRect, ZRect(0, 0, 2, 1));
  EXPECT_TRUE(b.IsChanged());

  b.Pixels[4] = 0x12345678u;
  uint32_t* before = b.Pixels;
  b.ClearChanged();
  b.SetSize(ZPoint(3, 2));
  EXPECT_EQ(b.Pixels, before);
  EXPECT_EQ(b.Pixels[4], 0x12345678u);
  EXPECT_TRUE(b.IsChanged());

  b.ClearChanged();
  b.SetSize(ZPoint(0, 5));
  EXPECT_EQ(b.Pixels, nullptr);
  EXPECT_EQ(b.Width, 0);
  EXPECT_EQ(b.Height, 0);
  EXPECT_EQ(b.ClipRect, ZRect(0, 0, -1, -1));
  EXPECT_FALSE(b.IsChanged());
}

TEST(ZBitmap, SetSizeRefusesHugeSizesAndKeepsTheBitmap) {
  ZBitmap b(4, 4);
  b.Pixels[0] = 0x01020304u;
  for (ZPoint size : {ZPoint(8193, 8192), ZPoint(INT32_MAX, INT32_MAX), ZPoint(65536, 65536)}) {
    EXPECT_THROW(b.SetSize(size), ZException);
    EXPECT_EQ(b.Width, 4);
    EXPECT_EQ(b.Pixels[0], 0x01020304u);
  }
  // Exactly the bound is allowed.
  ZBitmap big;
  EXPECT_NO_THROW(big.SetSize(ZPoint(8192, 8192)));
}

} // namespace

namespace {

TEST(ZImage, ClipBlitMovesTheDestinationForNegativeOriginsAndCutsAtTheSource) {
  ZBitmap target(20, 10);
  ZBitmap source(8, 4);
  ZRect r(0, 0, 19, 9);
  ZPoint origin(-3, 0);
  EXPECT_FALSE(target.ClipBlit(r, source, origin));
  EXPECT_EQ(r, ZRect(3, 0, 10, 3));  // 3 right, cut at the source's 8 columns and 4 rows
  EXPECT_EQ(origin, ZPoint(0, 0));

  target.SetClipRect(ZRect(5, 2, 100, 100));
  r = ZRect(0, 0, 19, 9);
  origin = ZPoint(0, 0);
  EXPECT_FALSE(target.ClipBlit(r, source, origin));
  EXPECT_EQ(r, ZRect(5, 2, 7, 3));
  EXPECT_EQ(origin, ZPoint(5, 2));

  // Reversed, fully clipped and far-away rectangles report empty.
  for (ZRect bad : {ZRect(5, 5, 4, 5), ZRect(INT32_MIN, INT32_MIN, INT32_MIN + 3, INT32_MIN + 3),
                    ZRect(INT32_MAX - 1, 0, INT32_MAX, 9), ZRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)}) {
    ZPoint o(INT32_MIN, INT32_MAX);
    ZRect c = bad;
    EXPECT_TRUE(target.ClipBlit(c, source, o)) << bad.left;
  }
  // ClipRectangle intersects in place.
  ZRect x(-5, -5, 6, 200);
  EXPECT_FALSE(target.ClipRectangle(x));
  EXPECT_EQ(x, ZRect(5, 2, 6, 9));
}

TEST(ZBitmap, BilinearUsesEightBitWeightsAndTheLastColumnExactly) {
  ZBitmap b(2, 2);
  b.Pixels[0] = 0x00000000u;
  b.Pixels[1] = 0xFFFFFFFFu;
  b.Pixels[2] = 0x00000000u;
  b.Pixels[3] = 0xFFFFFFFFu;
  // 0.5 gives weight 128 (ties to even), (255 x 128) >> 8 = 127 per byte.
  EXPECT_EQ(b.GetPixelBilinear(0.5f, 0.0f).GetValue(), 0x7F7F7F7Fu);
  EXPECT_EQ(b.GetPixelBilinear(1.0f, 0.0f).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixelBilinear(0.0f, 1.0f).GetValue(), 0x00000000u);
  ZBitmap wide(4, 1);
  for (int i = 0; i < 4; ++i) wide.Pixels[i] = 0xFF000000u | uint32_t(i * 10);
  EXPECT_EQ(wide.GetPixelBilinear(3.0f, 0.0f).GetValue(), 0xFF00001Eu);
  // One column or one row: the single pixel of that line.
  ZBitmap column(1, 3);
  column.Pixels[0] = 0x11111111u;
  column.Pixels[1] = 0x33333333u;
  EXPECT_EQ(column.GetPixelBilinear(0.0f, 0.0f).GetValue(), 0x11111111u);
  EXPECT_EQ(column.GetPixelBilinear(0.0f, 1.0f).GetValue(), 0x33333333u);
  // Out-of-contract positions never read outside.
  EXPECT_EQ(b.GetPixelBilinear(NAN, 1e9f).GetValue(), 0x00000000u);
}

TEST(ZBitmap, BicubicOfAConstantPictureIsThatColour) {
  ZBitmap b(5, 4);
  b.Fill(ZColor::FromValue(0x80336699u));
  for (float x : {0.0f, 0.3f, 2.5f, 4.0f})
    for (float y : {0.0f, 1.7f, 3.0f}) EXPECT_EQ(b.GetPixelBicubic(x, y).GetValue(), 0x80336699u) << x << "," << y;
  // A step is interpolated between its sides and clamped to bytes.
  ZBitmap step(4, 1);
  step.Pixels[0] = step.Pixels[1] = 0xFF000000u;
  step.Pixels[2] = step.Pixels[3] = 0xFF0000FFu;
  const uint32_t mid = step.GetPixelBicubic(1.5f, 0.0f).GetValue();
  EXPECT_EQ(mid & 255, 127u);
  EXPECT_EQ(mid >> 24, 255u);
}

TEST(ZBitmap, CopiesAreIndependentAndIndexedCopiesPointAtTheirOwnIndices) {
  ZBitmap b(3, 2);
  b.Fill(ZColor::FromValue(0xFF010203u));
  ZBitmap copy(b);
  EXPECT_NE(copy.Pixels, b.Pixels);
  EXPECT_EQ(copy.Pixels[5], 0xFF010203u);
  EXPECT_TRUE(copy.IsChanged());

  ZBitmap indexed;
  indexed.SetSizeIndexed(ZPoint(3, 2));
  for (int i = 0; i < 256; ++i) indexed.GetPalette()[i] = ZColor::FromValue(0xFF000000u | uint32_t(i));
  for (int i = 0; i < 6; ++i) indexed.GetIndexBytes()[i] = uint8_t(10 + i);
  indexed.SetClipRect(ZRect(1, 1, 1, 1));
  ZBitmap icopy(indexed);
  ASSERT_TRUE(icopy.Indexed);
  EXPECT_NE(icopy.GetIndexBytes(), indexed.GetIndexBytes());
  EXPECT_EQ(icopy.GetIndexBytes(), reinterpret_cast<uint8_t*>(icopy.Pixels) + ZBitmap::kIndexedHeaderBytes);
  EXPECT_EQ(icopy.GetIndexBytes()[5], 15);
  EXPECT_EQ(icopy.ClipRect, ZRect(0, 0, 2, 1));
  icopy.ConvertToTrueColor();
  EXPECT_FALSE(icopy.Indexed);
  EXPECT_EQ(icopy.Pixels[5], 0xFF00000Fu);
}

TEST(ZBitmap, WholeImageOperations) {
  ZBitmap b(3, 2);
  for (int i = 0; i < 6; ++i) b.Pixels[i] = uint32_t(i) << 24 | uint32_t(i);
  b.Rotate90();  // quarter turn clockwise: (x', y') = old (y', Height - 1 - x')
  ASSERT_EQ(b.Width, 2);
  ASSERT_EQ(b.Height, 3);
  EXPECT_EQ(b.Pixels[0] & 255, 3u);  // old (0, 1)
  EXPECT_EQ(b.Pixels[1] & 255, 0u);  // old (0, 0)
  EXPECT_EQ(b.Pixels[5] & 255, 2u);  // old (2, 0)
  b.FlipVertical();
  EXPECT_EQ(b.Pixels[0] & 255, 5u);
  b.Invert();
  EXPECT_EQ(b.Pixels[0], 0x05FFFFFAu);
  b.SetAlpha(0x80);
  EXPECT_EQ(b.Pixels[0], 0x80FFFFFAu);
  b.SetClipRect(ZRect(-4, 1, 50, 1));
  EXPECT_EQ(b.ClipRect, ZRect(0, 1, 1, 1));
  b.FillRect(ZRect(-10, -10, 10, 10), ZColor::FromValue(0x01020304u));
  EXPECT_EQ(b.Pixels[2], 0x01020304u);
  EXPECT_EQ(b.Pixels[0], 0x80FFFFFAu);
}

TEST(ZBitmap, CopyRectAndCopyWithAlpha) {
  ZBitmap source(2, 2);
  source.Pixels[0] = 0x80112233u;
  source.Pixels[1] = 0xFF445566u;
  source.Pixels[2] = 0x00778899u;
  source.Pixels[3] = 0x40AABBCCu;
  ZBitmap target(3, 3);
  target.Fill(ZColor::FromValue(0u));
  target.ClearChanged();
  target.CopyRect(1, 1, 5, 5, source, 0, 0);
  EXPECT_EQ(target.Pixels[4], 0x80112233u);
  EXPECT_EQ(target.Pixels[8], 0x40AABBCCu);
  EXPECT_TRUE(target.IsChanged());
  target.ClearChanged();
  target.CopyWithAlpha(0, 0, 1, 0, source, 0, 0, ZColor::FromValue(0x80000000u));
  EXPECT_EQ(target.Pixels[0], 0x40112233u);  // (128 x 129) >> 8 = 64
  EXPECT_EQ(target.Pixels[1], 0x80445566u);
  EXPECT_FALSE(target.IsChanged());
}

TEST(ZAlphaMask, ColoredBitmapIsCachedPerColour) {
  ZAlphaMask mask;
  mask.SetSize(ZPoint(2, 1));
  mask.Mask[0] = 255;
  mask.Mask[1] = 128;
  ZBitmap* first = mask.GetColoredBitmap(ZColor::FromValue(0x80FF0000u));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Pixels[0], 0x80FF0000u);
  EXPECT_EQ(first->Pixels[1], 0x40FF0000u);  // (128 x 129) >> 8
  EXPECT_EQ(mask.GetColoredBitmap(ZColor::FromValue(0x80FF0000u)), first);
  ZBitmap* second = mask.GetColoredBitmap(ZColor::FromValue(0xFF00FF00u));
  EXPECT_EQ(second->Pixels[1], 0x8000FF00u);
  mask.Fill(3);
  EXPECT_EQ(mask.ColoredBitmap, nullptr);
  mask.Clear();
  EXPECT_EQ(mask.Width, 0);
  EXPECT_EQ(mask.GetColoredBitmap(ZColor()), nullptr);
}

TEST(ZBitmap, SystemFormsWorkWithoutAWindowSystem) {
  ZBitmap b;
  b.SetSizeSystem(ZPoint(4, 3));
  ASSERT_NE(b.SystemBitmap, nullptr);
  EXPECT_EQ(b.Pixels, b.SystemBitmap->Bits);
  EXPECT_EQ(b.SystemBitmap->Width, 4);
  EXPECT_EQ(b.SystemBitmap->ClipRect, ZRect(0, 0, 3, 2));
  b.SetClipRect(ZRect(-2, 1, 9, 9));
  EXPECT_EQ(b.SystemBitmap->ClipRect, ZRect(-2, 1, 9, 9));
  EXPECT_EQ(b.ClipRect, ZRect(0, 1, 3, 2));
  // The same size keeps the form; 0 x 5 empties it.
  ZSystemBitmap* section = b.SystemBitmap;
  b.SetSizeSystem(ZPoint(4, 3));
  EXPECT_EQ(b.SystemBitmap, section);
  b.SetSizeSystem(ZPoint(0, 5));
  EXPECT_EQ(b.SystemBitmap, nullptr);
  EXPECT_EQ(b.Pixels, nullptr);

  // An ordinary bitmap of the requested size keeps its form: no section.
  ZBitmap plain(4, 3);
  plain.SetSizeSystem(ZPoint(4, 3));
  EXPECT_EQ(plain.SystemBitmap, nullptr);

  ZColor palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = ZColor::FromValue(0xFF000000u | uint32_t(i) << 8);
  ZBitmap indexed;
  indexed.SetSizeIndexedSystem(ZPoint(5, 2), palette);
  ASSERT_TRUE(indexed.Indexed);
  EXPECT_EQ(indexed.GetIndexBytes(), indexed.SystemBitmap->Bits);
  EXPECT_EQ(indexed.GetPalette()[7].GetValue(), 0xFF000700u);
}

TEST(ZBitmap, AlphaSystemBitmapIsPremultiplied) {
  ZBitmap b(2, 1);
  b.Pixels[0] = ZColor(50, 100, 200, 128).GetValue();
  b.Pixels[1] = 0xFFFFFFFFu;
  b.CreateAlphaSystemBitmap();
  ASSERT_NE(b.AlphaSystemBitmap, nullptr);
  const auto* bits = static_cast<const uint8_t*>(b.AlphaSystemBitmap->Bits);
  EXPECT_EQ(bits[0], 100);  // blue
  EXPECT_EQ(bits[1], 50);   // green
  EXPECT_EQ(bits[2], 25);   // red
  EXPECT_EQ(bits[3], 128);
  EXPECT_EQ(bits[4], 254);
  EXPECT_EQ(bits[7], 255);
  b.FreeAlphaSystemBitmap();
  EXPECT_EQ(b.AlphaSystemBitmap, nullptr);
  // A separate copy of an ordinary bitmap.
  b.CreateSystemBitmap();
  ASSERT_NE(b.SystemBitmap, nullptr);
  EXPECT_NE(b.SystemBitmap->Bits, static_cast<void*>(b.Pixels));
  EXPECT_EQ(static_cast<const uint32_t*>(b.SystemBitmap->Bits)[1], 0xFFFFFFFFu);
}

} // namespace
