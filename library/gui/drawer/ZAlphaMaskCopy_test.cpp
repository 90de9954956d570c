/*
 * Checks the mask copy on tiny bitmaps whose results can be worked out by hand: the alpha
 * arithmetic first, then the limits set by spans, mask edges and clip. The last test leaves the
 * mask copy aside and checks the drawer's BitBlt, which mixes colour but keeps the target's alpha.
 */
#include "library/gui/drawer/ZAlphaMaskCopy.h"

#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(ZAlphaMaskCopy, AlphaFollowsTheMaskOrItsInverse) {
  ZAlphaMask mask;
  mask.SetSize(ZPoint(4, 1));
  const uint8_t bytes[4] = {0, 64, 128, 255};
  for (int32_t i = 0; i < 4; ++i) *mask.MaskAt(i, 0) = bytes[i];
  ZBitmap target(6, 2);
  target.Fill(ZColor(9, 9, 9, 9));
  AlphaMaskCopy(target, 1, 0, 4, 0, mask, 0, 0, ZColor(0x10, 0x20, 0x30, 255), false);
  EXPECT_EQ(*target.PixelAt(0, 0), 0x09090909u);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(*target.PixelAt(i + 1, 0), 0x102030u | uint32_t((256 * bytes[i]) >> 8) << 24);
  // Alpha 127 gives the factor 128, so the mask's 0, inverted to 255, yields 128 x 255 >> 8 = 127.
  AlphaMaskCopy(target, 1, 1, 4, 1, mask, 0, 0, ZColor(0x10, 0x20, 0x30, 127), true);
  EXPECT_EQ(*target.PixelAt(4, 1) >> 24, 0u);  // inverted 255
  EXPECT_EQ(*target.PixelAt(1, 1) >> 24, (128u * 255) >> 8);
}

TEST(ZAlphaMaskCopy, SpansClipAndMaskEdgesLimitTheWrite) {
  ZAlphaMask mask;
  mask.SetSize(ZPoint(5, 3));
  mask.Fill(255);
  auto* spans = new ZMaskSpanList;
  spans->Append(ZMaskSpan{1, 1, 3});
  mask.SetSpans(spans);
  ZBitmap target(8, 8);
  target.Fill(ZColor(0, 0, 0, 0));
  // The mask origin lands on (2, 2), so the span in row 1 from column 1 to 3 appears in row 3 from
  // 3 to 5.
  AlphaMaskCopy(target, 2, 2, 20, 20, mask, 0, 0, ZColor(255, 255, 255), false);
  int32_t written = 0;
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      if (*target.PixelAt(x, y)) {
        ++written;
        EXPECT_EQ(y, 3);
        EXPECT_TRUE(x >= 3 && x <= 5) << x;
      }
  // The loop only shows that no pixel outside the run was written; the count shows that the whole
  // run was.
  EXPECT_EQ(written, 3);
  mask.SetSpans(nullptr);
  target.Fill(ZColor(0, 0, 0, 0));
  target.SetClipRect(ZRect(0, 0, 3, 7));
  // Starting at (-2, -1) drops two mask columns and one row. The mask then ends at x = 4 - 2 = 2
  // and y = 2 - 1 = 1, before the clip's 3 and 7.
  AlphaMaskCopy(target, -2, -1, 20, 20, mask, 0, 0, ZColor(255, 255, 255), false);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(*target.PixelAt(x, y) != 0, x <= 2 && y <= 1) << x << "," << y;
}

TEST(ZDrawerBlendKernels, BitBltAtFullOpacityCopiesColourAndKeepsTargetAlpha) {
  ZBitmap source(2, 1), target(2, 1);
  *source.PixelAt(0, 0) = 0xFF112233u;
  *source.PixelAt(1, 0) = 0x00445566u;  // transparent: the target stays
  target.Fill(ZColor(0xAA, 0xBB, 0xCC, 0x40));
  ZDrawerToZBitmap drawer(&target);
  drawer.BitBlt(0, 0, 1, 0, &source, 0, 0, 255, 1);
  EXPECT_EQ(*target.PixelAt(0, 0), 0x40112233u);
  EXPECT_EQ(*target.PixelAt(1, 0), 0x40AABBCCu);
  // Half opacity mixes with f = (128 x 256) >> 8.
  target.Fill(ZColor(0, 0, 0, 0x40));
  // Black adds nothing to the mix, so 0x11, 0x22 and 0x33 become 8, 17 and 25.
  drawer.BitBlt(0, 0, 1, 0, &source, 0, 0, 128, 1);
  EXPECT_EQ(*target.PixelAt(0, 0), 0x40000000u | uint32_t((0x11 * 128) >> 8) << 16 | uint32_t((0x22 * 128) >> 8) << 8 |
                                        uint32_t((0x33 * 128) >> 8));
}

} // namespace
