#include "library/platform/x11/ZX11Cursor.h"

#include <gtest/gtest.h>

namespace {

TEST(ZX11Cursor, AlphaAtTheThresholdIsOpaqueBelowItTransparent) {
  // Row: black at the threshold, white above it, red below it.
  const uint32_t pixels[3] = {0x80000000u, 0xFFFFFFFFu, 0x7FFF0000u};
  ZX11Cursor::Bitmaps b = ZX11Cursor::Convert(pixels, 3, 1, 0x80);
  ASSERT_EQ(b.mask.size(), 1u);
  EXPECT_EQ(b.mask[0], 0x03);   // pixels 0 and 1 shown
  EXPECT_EQ(b.source[0], 0x01); // pixel 0 dark: foreground
  EXPECT_EQ(b.foreground, 0x000000u);
  EXPECT_EQ(b.background, 0xFFFFFFu);
}

TEST(ZX11Cursor, RowsArePaddedToWholeBytes) {
  std::vector<uint32_t> pixels(9 * 2, 0xFF102030u);
  ZX11Cursor::Bitmaps b = ZX11Cursor::Convert(pixels.data(), 9, 2, 1);
  ASSERT_EQ(b.mask.size(), 4u);
  EXPECT_EQ(b.mask[0], 0xFF);
  EXPECT_EQ(b.mask[1], 0x01);
  EXPECT_EQ(b.foreground, 0x102030u);
}

} // namespace
