/*
 * Checks the whole-bitmap operations of ZBitmap on pictures small enough to work out by hand:
 * stretching, halving, resizing and rotated copies, then spreading of edge colours and colour
 * adjustment. Expected pixels are either written out as alpha-first hex values or come from a
 * second route that must give the same result, such as ResampleFrom against HalveFrom. Several
 * tests clear the changed flag first, because whether an operation raises it is part of what they
 * check.
 */
#include "library/gui/graphics/ZBitmap.h"

#include "library/gui/pictures/ZColorAdjustSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the pixels out, so that a result can be compared after the bitmap itself has changed.
std::vector<uint32_t> Pixels(const ZBitmap& b) {
  return std::vector<uint32_t>(b.Pixels, b.Pixels + b.Width * b.Height);
}

// Opaque pixels whose colour is the upper 24 bits of a multiplied index. Neighbours differ
// strongly, so different filters give visibly different results.
ZBitmap Pattern(int32_t w, int32_t h) {
  ZBitmap b(w, h);
  for (int32_t i = 0; i < w * h; ++i) b.Pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u) >> 8;
  return b;
}

// Coordinates name the first and last pixel, so 0..3 over 0..1 must land exactly on the four
// source pixels at the corners. StretchFrom itself leaves the changed flag alone; ResampleFrom is
// the one that raises it.
TEST(BitmapResampling, StretchPutsTheSourceCornersOnTheCorners) {
  ZBitmap src(2, 2);
  src.Pixels[0] = 0xFF102030u, src.Pixels[1] = 0xFF405060u, src.Pixels[2] = 0xFF708090u, src.Pixels[3] = 0x80A0B0C0u;
  ZBitmap dst(4, 4);
  dst.ClearChanged();
  dst.StretchFrom(0, 0, 3, 3, src, 0, 0, 1, 1, ZColor::FromValue(0xFFFFFFFFu), 1);
  EXPECT_EQ(*dst.PixelAt(0, 0), src.Pixels[0]);
  EXPECT_EQ(*dst.PixelAt(3, 0), src.Pixels[1]);
  EXPECT_EQ(*dst.PixelAt(0, 3), src.Pixels[2]);
  EXPECT_EQ(*dst.PixelAt(3, 3), 0x80A0B0C0u);
  EXPECT_FALSE(dst.IsChanged());
  // The opacity scales the alpha; a mode beyond bicubic draws nothing.
  ZBitmap faded(4, 4);
  faded.StretchFrom(0, 0, 3, 3, src, 0, 0, 1, 1, ZColor::FromValue(0x80000000u), 1);
  EXPECT_EQ(*faded.PixelAt(0, 0), 0x80102030u);
  ZBitmap untouched(4, 4);
  untouched.StretchFrom(0, 0, 3, 3, src, 0, 0, 1, 1, ZColor::FromValue(0xFFFFFFFFu), 3);
  // A bitmap fresh from its constructor is opaque white, which is what untouched pixels are
  // compared with here.
  EXPECT_EQ(Pixels(untouched), std::vector<uint32_t>(16, 0xFFFFFFFFu));
  // Over a source one pixel wide that mode takes the nearest pixel.
  ZBitmap column(1, 2);
  column.Pixels[0] = 0xFF010101u, column.Pixels[1] = 0xFF020202u;
  // The early return for unknown modes needs both source sides to be at least 2, so a width of 1
  // gets past it.
  untouched.StretchFrom(0, 0, 3, 3, column, 0, 0, 0, 1, ZColor::FromValue(0xFFFFFFFFu), 3);
  EXPECT_EQ(*untouched.PixelAt(2, 0), 0xFF010101u);
  EXPECT_EQ(*untouched.PixelAt(2, 3), 0xFF020202u);
}

// 100 x 60 to 50 x 30 is exactly half on both sides and goes through HalveFrom; 51 columns already
// take the stretch.
TEST(BitmapResampling, HalvingIsUsedForExactHalvesOnly) {
  const ZBitmap src = Pattern(100, 60);
  ZBitmap halved, resampled, wider, stretched;
  halved.HalveFrom(src);
  resampled.ResampleFrom(src, ZPoint(50, 30), 1);
  EXPECT_EQ(Pixels(resampled), Pixels(halved));
  wider.ResampleFrom(src, ZPoint(51, 30), 1);
  stretched.SetSize(ZPoint(51, 30));
  // The same call ResampleFrom makes: last pixels 50 and 29 over 99 and 59, full opacity.
  stretched.StretchFrom(0, 0, 50, 29, src, 0, 0, 99, 59, ZColor::FromValue(0xFFFFFFFFu), 1);
  EXPECT_EQ(Pixels(wider), Pixels(stretched));
  // The box really is another filter than the stretch to the same size.
  ZBitmap stretchedHalf(50, 30);
  stretchedHalf.StretchFrom(0, 0, 49, 29, src, 0, 0, 99, 59, ZColor::FromValue(0xFFFFFFFFu), 1);
  EXPECT_NE(Pixels(halved), Pixels(stretchedHalf));
  // Enlarging across never takes the nearest pixel.
  ZBitmap enlarged, bilinear;
  // 150 columns are more than the source's 100, so mode 0 is replaced by 1 before the stretch.
  enlarged.ResampleFrom(src, ZPoint(150, 60), 0);
  bilinear.ResampleFrom(src, ZPoint(150, 60), 1);
  EXPECT_EQ(Pixels(enlarged), Pixels(bilinear));
}

TEST(BitmapResampling, HalvingWeighsColoursByAlpha) {
  ZBitmap src(2, 4);
  // Block 1: two opaque pixels and two transparent ones.
  src.Pixels[0] = 0xFF200000u, src.Pixels[1] = 0xFF400000u, src.Pixels[2] = 0x00FFFFFFu, src.Pixels[3] = 0x00FFFFFFu;
  // Block 2: all transparent keeps the first colour; all opaque averages.
  src.Pixels[4] = 0x00123456u, src.Pixels[5] = 0x00FFFFFFu, src.Pixels[6] = 0x00000000u, src.Pixels[7] = 0x00000000u;
  ZBitmap half;
  half.HalveFrom(src);
  ASSERT_EQ(half.Width, 1);
  ASSERT_EQ(half.Height, 2);
  // The alphas add up to 510, and 510 >> 2 = 127 = 0x7F. Red is (0x20 * 255 + 0x40 * 255) / 510 =
  // 0x30; the white of the transparent pixels has no weight.
  EXPECT_EQ(half.Pixels[0], 0x7F300000u);
  EXPECT_EQ(half.Pixels[1], 0x00123456u);
  ZBitmap opaque(2, 2);
  opaque.Pixels[0] = 0xFF000003u, opaque.Pixels[1] = 0xFF000000u, opaque.Pixels[2] = 0xFF000000u,
  opaque.Pixels[3] = 0xFF0000FFu;
  half.HalveFrom(opaque);
  // Blue is (3 + 0 + 0 + 255) >> 2 = 64 = 0x40, summed before the division so that the small parts
  // count.
  EXPECT_EQ(half.Pixels[0], 0xFF000040u);
  // Too small to halve: no pixels; an indexed source keeps its palette.
  ZBitmap thin(1, 8);
  // 1 / 2 is 0 columns. HalveFrom frees its target before it checks the size, so the earlier
  // result is gone as well.
  half.HalveFrom(thin);
  EXPECT_EQ(half.Pixels, nullptr);
  ZBitmap indexed;
  ZColor palette[256];
  palette[7] = ZColor(1, 2, 3);
  indexed.SetSizeIndexedSystem(ZPoint(4, 2), palette);
  for (int i = 0; i < 8; ++i) indexed.GetIndexBytes()[i] = uint8_t(i);
  // Index bytes are palette positions and cannot be averaged, so the first of each block is taken:
  // 4 x 2 becomes 2 x 1 with the bytes of columns 0 and 2.
  half.HalveFrom(indexed);
  ASSERT_TRUE(half.Indexed);
  EXPECT_EQ(half.GetIndexBytes()[0], 0);
  EXPECT_EQ(half.GetIndexBytes()[1], 2);
  EXPECT_EQ(half.GetPalette()[7], ZColor(1, 2, 3));
}

TEST(BitmapResampling, ResizeInPlace) {
  ZBitmap b = Pattern(8, 6);
  b.ClearChanged();
  const std::vector<uint32_t> before = Pixels(b);
  // The size is already right: Resize returns at once and does not raise the changed flag.
  b.Resize(ZPoint(8, 6), 1);
  EXPECT_EQ(Pixels(b), before);
  EXPECT_FALSE(b.IsChanged());
  ZBitmap expected;
  // Has to run before the Resize below, which replaces the pixels it reads.
  expected.ResampleFrom(b, ZPoint(4, 3), 1);
  b.Resize(ZPoint(4, 3), 1);
  EXPECT_EQ(Pixels(b), Pixels(expected));
  // The clip rectangle holds the last column and row, not the size, and must follow the new
  // pixels.
  EXPECT_EQ(b.ClipRect, ZRect(0, 0, 3, 2));
  EXPECT_TRUE(b.IsChanged());
}

// Without a turn each pixel meets its own source pixel. The pattern is opaque, so the opacity's
// alpha 0x80 becomes the pixel's alpha and the colour stays.
TEST(BitmapResampling, RotatedCopyAtAngleZeroCopiesWithTheOpacity) {
  const ZBitmap src = Pattern(5, 4);
  ZBitmap dst(5, 4);
  dst.RotatedCopy(0, 0, 4, 3, src, 0, 0, 4, 3, 0.0f, ZColor::FromValue(0x80000000u));
  for (int32_t i = 0; i < 20; ++i) ASSERT_EQ(dst.Pixels[i], (src.Pixels[i] & 0x00FFFFFFu) | 0x80000000u) << i;
  // One pixel wide: nothing.
  ZBitmap line(5, 4);
  // Left equals right, which RotatedCopy refuses before drawing.
  line.RotatedCopy(2, 0, 2, 3, src, 0, 0, 4, 3, 0.0f, ZColor::FromValue(0xFF000000u));
  EXPECT_EQ(Pixels(line), std::vector<uint32_t>(20, 0xFFFFFFFFu));
}

TEST(BitmapColour, SpreadingGivesTransparentPixelsTheirNeighboursColours) {
  ZBitmap b(4, 1);
  b.Pixels[0] = 0xFFFF0000u, b.Pixels[1] = 0x00000000u, b.Pixels[2] = 0x00123456u, b.Pixels[3] = 0x40123456u;
  b.ClearChanged();
  b.SpreadEdgeColours();
  // Pure red becomes red 254 (never the marker); pixel 2 takes its visible right
  // neighbour's colour (the left one is transparent).
  EXPECT_EQ(b.Pixels[1], 0x00FE0000u);
  EXPECT_EQ(b.Pixels[2], 0x00123456u);
  // Only the spread copy of the colour is altered; the visible pixel keeps its red 255.
  EXPECT_EQ(b.Pixels[0], 0xFFFF0000u);
  EXPECT_FALSE(b.IsChanged());
  // Colours travel on through transparent areas.
  ZBitmap row(6, 1);
  for (int i = 0; i < 6; ++i) row.Pixels[i] = 0;
  // The spread colour arrives without the alpha: 0x80336699 gives 0x00336699 in each transparent
  // pixel.
  row.Pixels[0] = 0x80336699u;
  row.SpreadEdgeColours();
  for (int i = 1; i < 6; ++i) EXPECT_EQ(row.Pixels[i], 0x00336699u) << i;
  ZBitmap blank(3, 3);
  blank.Fill(ZColor(0, 0, 0, 0));
  blank.SpreadEdgeColours();
  // With no visible pixel to take a colour from, the result is pure red at alpha 0, the marker
  // value that the spread colours avoid.
  EXPECT_EQ(Pixels(blank), std::vector<uint32_t>(9, 0x00FF0000u));
}

TEST(BitmapColour, ContrastBrightnessHueAndValue) {
  ZBitmap b(2, 1);
  b.Pixels[0] = 0x40C86432u, b.Pixels[1] = 0xFF000000u;
  b.ClearChanged();
  // Contrast 1 with brightness 0 is the identity and must not count as a change.
  b.AdjustContrastBrightness(1, 0);
  EXPECT_FALSE(b.IsChanged());
  b.AdjustContrastBrightness(0, 0);
  // Contrast 0 collapses each channel onto the middle value 127 = 0x7F; the alpha stays.
  EXPECT_EQ(b.Pixels[0], 0x407F7F7Fu);
  EXPECT_EQ(b.Pixels[1], 0xFF7F7F7Fu);
  EXPECT_TRUE(b.IsChanged());
  b.Pixels[0] = 0xFFC86432u;
  b.AdjustContrastBrightness(2, 0.1); // C 510, B 26: (200 - 127) * 2 + 26 + 127 > 255
  EXPECT_EQ(b.Pixels[0] & 0xFF0000u, 0xFF0000u);
  b.Pixels[0] = 0xFFC86432u;
  b.InvertValue();
  // The value, the largest channel, goes from 200 to 255 - 200 = 55, and the others keep their
  // ratio to it: 100 * 55 / 200 = 27.
  EXPECT_EQ(b.Pixels[0], 0xFF371B0Du); // 200 -> 55, 100 -> 27, 50 -> 13
  b.Pixels[1] = 0x12000000u;
  b.InvertValue();
  // Black has no ratio to keep and turns white, again with its alpha unchanged.
  EXPECT_EQ(b.Pixels[1], 0x12FFFFFFu);
  // Half a turn of hue.
  ZBitmap red(1, 1);
  red.Pixels[0] = 0xFFFF0000u;
  red.AdjustHSV(0.5, 0, 0);
  uint8_t h = 0, s = 0, v = 0;
  ZColor::FromValue(red.Pixels[0]).GetHSV(h, s, v);
  // Hue runs over one byte for the full circle, so half a turn from red at 0 is about 128; the
  // tolerance allows for rounding.
  EXPECT_NEAR(h, 128, 2);
  EXPECT_EQ(v, 255);
}

TEST(BitmapColour, ColourAdjustment) {
  ZBitmap b(1, 1);
  b.Pixels[0] = 0xFFC86432u;
  b.ClearChanged();
  ZColorAdjustSettings off;
  // A brightness is set but ColorizeEnable is not, and that flag switches off the adjust part too.
  off.AdjustBrightness = 0.5;
  b.ApplyColorAdjust(off);
  EXPECT_EQ(b.Pixels[0], 0xFFC86432u);
  EXPECT_FALSE(b.IsChanged());
  // Colorize with the hue of blue, keeping the pixel's saturation and value.
  ZColorAdjustSettings blue;
  blue.ColorizeEnable = true;
  blue.Colorize = ZColor(0, 0, 255);
  b.ApplyColorAdjust(blue);
  uint8_t h = 0, s = 0, v = 0;
  ZColor::FromValue(b.Pixels[0]).GetHSV(h, s, v);
  // Blue lies at 240 of 360 degrees, about 170 on the byte scale.
  EXPECT_NEAR(h, 170, 1);
  EXPECT_EQ(v, 200);
  EXPECT_TRUE(b.IsChanged());
  // An indexed picture changes through its palette.
  ZBitmap indexed;
  ZColor palette[256];
  for (ZColor& c : palette) c = ZColor(200, 100, 50);
  indexed.SetSizeIndexedSystem(ZPoint(2, 2), palette);
  indexed.GetIndexBytes()[0] = 9;
  ZColorAdjustSettings flat = blue;
  // Contrast 0 flattens whatever the colorize step gave, so the expected grey does not depend on
  // the hue.
  flat.AdjustContrast = 0;
  indexed.ApplyColorAdjust(flat);
  EXPECT_EQ(indexed.GetPalette()[9], ZColor(127, 127, 127));
  // The index byte must survive: the recolouring happens in palette entry 9, not in the pixel.
  EXPECT_EQ(indexed.GetIndexBytes()[0], 9);
}

} // namespace
