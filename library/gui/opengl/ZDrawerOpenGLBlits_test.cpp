/*
 * Draws with the blit calls of the OpenGL drawer into small test windows and checks the resulting
 * pixels. A test paints inside a callback given to Frame, takes a picture with Shot and compares
 * it through PixelAt, the bounding box from LitBox or a count of differing pixels. Rectangles here
 * include their right and bottom edges, so 0 to 39 means forty pixels. The sources are mostly
 * plain white or two-coloured, which makes a wrong edge, angle or filter show up as a changed box
 * or colour count.
 */
#include "library/gui/opengl/ZDrawerOpenGL.h"

#include "library/gui/opengl/ZOpenGLTexture.h"
#include "library/gui/opengl/testing/ZOpenGLTestWindow.h"
#include "library/gui/window/testing/ZGUITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

class ZDrawerOpenGLBlitsTest : public ZGUITest {
protected:
  // gtest builds a fresh fixture for each test, so the guard exists before the test body starts
  // and outlives the window the body creates, even when an assertion returns early.
  ZOpenGLStateGuard guard;
};

// Drops the top byte so that comparisons ignore alpha. There is no bounds check: x and y must lie
// inside the bitmap.
uint32_t PixelAt(const ZBitmap& b, int32_t x, int32_t y) { return b.Pixels[x + y * b.Width] & 0x00FFFFFFu; }

ZBitmap Filled(int32_t width, int32_t height, ZColor c) {
  ZBitmap b(width, height);
  b.Fill(c);
  return b;
}

// The lit pixels' bounding box (pixels brighter than half).
ZRect LitBox(const ZBitmap& shot) {
  // The box starts inverted, so a shot without lit pixels returns right and bottom as -1, which
  // the arc test uses to recognise an empty picture.
  ZRect box(shot.Width, shot.Height, -1, -1);
  for (int32_t y = 0; y < shot.Height; ++y)
    for (int32_t x = 0; x < shot.Width; ++x)
      if ((PixelAt(shot, x, y) & 0xFFu) > 128) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

TEST_F(ZDrawerOpenGLBlitsTest, BitBltStopsAtTheBitmapsEdge) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(30, 20);
  ASSERT_TRUE(window.Ok());
  ZBitmap bitmap = Filled(10, 10, ZColor(255, 255, 255));
  // Starting at source pixel 4, a 10-pixel bitmap has six pixels left, so of the 20 x 15
  // destination just columns 2 to 7 and rows 1 to 6 may light up.
  window.Frame([&](ZDrawer& d) { d.BitBlt(2, 1, 21, 15, &bitmap, 4, 4, 255, 1); });
  EXPECT_EQ(LitBox(window.Shot()), ZRect(2, 1, 7, 6));
}

TEST_F(ZDrawerOpenGLBlitsTest, PatBltRepeatsThePatternFromTheTopLeftCorner) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(48, 28);
  ASSERT_TRUE(window.Ok());
  // Four quadrants of a 16 x 16 pattern inside a larger bitmap.
  ZBitmap bitmap = Filled(20, 20, ZColor(9, 9, 9));
  const ZColor quadrant[4] = {ZColor(255, 0, 0), ZColor(0, 255, 0), ZColor(0, 0, 255), ZColor(255, 255, 0)};
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) *bitmap.PixelAt(x + 2, y + 3) = quadrant[(x / 8) + 2 * (y / 8)].GetValue();
  // The 40 x 20 destination is no multiple of the 16 x 16 pattern: it takes two and a half repeats
  // across and one and a quarter down, so cut-off tiles are tested too.
  window.Frame([&](ZDrawer& d) { d.PatBlt(4, 4, 43, 23, &bitmap, 2, 3, 17, 18, 255, 1); });
  ZBitmap shot = window.Shot();
  int32_t wrong = 0;
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const uint32_t expected = quadrant[((x % 16) / 8) + 2 * ((y % 16) / 8)].GetValue() & 0x00FFFFFFu;
      wrong += ZChannelDifference(PixelAt(shot, x + 4, y + 4), expected) > 2;
    }
  EXPECT_EQ(wrong, 0);
  // Columns 3 and 44 lie directly outside the destination and must stay black.
  EXPECT_EQ(PixelAt(shot, 3, 10), 0u);
  EXPECT_EQ(PixelAt(shot, 44, 10), 0u);
  ZSaveTestPicture(shot, "opengl_patblt");
}

TEST_F(ZDrawerOpenGLBlitsTest, StretchBltArcDrawsTheSectorBetweenItsAngles) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(40, 40);
  ASSERT_TRUE(window.Ok());
  ZBitmap bitmap = Filled(8, 8, ZColor(255, 255, 255));
  // Equal start and end angles make an empty sector, not a full turn.
  window.Frame([&](ZDrawer& d) { d.StretchBltArc(0, 0, 39, 39, &bitmap, 0, 0, 7, 7, 1.0, 1.0, 255, 1); });
  EXPECT_EQ(LitBox(window.Shot()).right, -1);
  window.Frame([&](ZDrawer& d) { d.StretchBltArc(0, 0, 39, 39, &bitmap, 0, 0, 7, 7, 0.0, M_PI, 255, 1); });
  ZBitmap shot = window.Shot();
  // From the bottom middle through the left edge to the top middle: the left half.
  EXPECT_EQ(LitBox(shot), ZRect(0, 0, 19, 39));
  EXPECT_EQ(PixelAt(shot, 5, 35), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 30, 5), 0u);
}

// Nearly the whole turn of the arc blit is the picture as StretchBlt draws it, pixel for
// pixel away from the cut (the ray straight down): the fan's points on the edges carry the
// texture where the square's corners and its centre put it, so no triangle bends it.
TEST_F(ZDrawerOpenGLBlitsTest, AnArcOverNearlyTheWholeTurnIsTheStretchedPictureUnbent) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(40, 40);
  ASSERT_TRUE(window.Ok());
  ZBitmap checks(40, 40);
  // A checkerboard of single pixels turns even a small shift of the texture into a large colour
  // difference.
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) *checks.PixelAt(x, y) = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
  for (const double start : {0.05, 0.9, 2.3, 3.9, 5.6}) {
    SCOPED_TRACE(start);
    window.Frame([&](ZDrawer& d) { d.StretchBlt(0, 0, 39, 39, &checks, 0, 0, 39, 39, 255, 1); });
    const ZBitmap whole = window.Shot();
    window.Frame([&](ZDrawer& d) { d.StretchBltArc(0, 0, 39, 39, &checks, 0, 0, 39, 39, start, start + 6.2, 255, 1); });
    const ZBitmap arc = window.Shot();
    int32_t bent = 0;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        // Pixels within two of the cut's rays (start and start + 6.2 lie 0.08 apart).
        const double a = std::atan2(y - 19.5, x - 19.5) + 3 * M_PI / 2;
        const double r = std::hypot(x - 19.5, y - 19.5);
        // Adding 4 pi keeps the argument of fmod positive, so turn lies between 0 and 2 pi for
        // each start in the list.
        const double turn = std::fmod(a - start + 4 * M_PI, 2 * M_PI);
        // Angle times radius is the distance along the circle from the start ray; the extra 0.08 *
        // r covers the gap to the end ray. Near the centre both rays are too close to any pixel to
        // judge.
        if (r < 3 || std::min(turn, 2 * M_PI - turn) * r < 2 + 0.08 * r) continue;
        bent += ZChannelDifference(PixelAt(arc, x, y), PixelAt(whole, x, y)) > 2;
      }
    EXPECT_EQ(bent, 0);
  }
}

TEST_F(ZDrawerOpenGLBlitsTest, RotatedBltTurnsThePictureAboutTheDestinationsCentre) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(60, 60);
  ASSERT_TRUE(window.Ok());
  ZBitmap bitmap = Filled(8, 2, ZColor(255, 255, 255));
  window.Frame([&](ZDrawer& d) { d.RotatedBlt(10, 25, 49, 34, &bitmap, 0, 0, 7, 1, 0.0f, 255, 1); });
  EXPECT_EQ(LitBox(window.Shot()), ZRect(10, 25, 49, 34));
  window.Frame([&](ZDrawer& d) {
    // Blackens the whole window first, so that the box measures the turned picture and not what
    // the unturned blit lit.
    d.FillRectangle(0, 0, 59, 59, ZColor(0, 0, 0), 12);
    d.RotatedBlt(10, 25, 49, 34, &bitmap, 0, 0, 7, 1, float(M_PI / 2), 255, 1);
  });
  // 40 x 10 becomes 10 x 40 around (29.5, 29.5).
  EXPECT_EQ(LitBox(window.Shot()), ZRect(25, 10, 34, 49));
}

TEST_F(ZDrawerOpenGLBlitsTest, ASharpBitmapEnlargedBothWaysIsNearestNeighbourOtherwiseSmoothed) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(40, 40);
  ASSERT_TRUE(window.Ok());
  ZBitmap bitmap(2, 2);
  *bitmap.PixelAt(0, 0) = *bitmap.PixelAt(1, 1) = 0xFFFFFFFFu;
  *bitmap.PixelAt(1, 0) = *bitmap.PixelAt(0, 1) = 0xFF000000u;
  bitmap.Flags |= ZImage::kReserved;
  auto colours = [](const ZBitmap& shot, const ZRect& r) {
    std::set<uint32_t> seen;
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x) seen.insert(PixelAt(shot, x, y));
    return seen.size();
  };
  window.Frame([&](ZDrawer& d) { d.StretchBlt(0, 0, 15, 15, &bitmap, 0, 0, 1, 1, 255, 1); });
  EXPECT_EQ(colours(window.Shot(), ZRect(0, 0, 15, 15)), 2u);
  // Two rows stay two rows here and the width alone grows, so the flag does not select nearest
  // neighbour and blended colours appear.
  window.Frame([&](ZDrawer& d) { d.StretchBlt(0, 0, 15, 1, &bitmap, 0, 0, 1, 1, 255, 1); });
  EXPECT_GT(colours(window.Shot(), ZRect(0, 0, 15, 1)), 2u);
  // Without the flag even a two-way enlargement is smoothed.
  bitmap.Flags &= uint8_t(~ZImage::kReserved);
  bitmap.SetChanged();
  window.Frame([&](ZDrawer& d) { d.StretchBlt(0, 0, 15, 15, &bitmap, 0, 0, 1, 1, 255, 1); });
  EXPECT_GT(colours(window.Shot(), ZRect(0, 0, 15, 15)), 2u);
}

TEST_F(ZDrawerOpenGLBlitsTest, AnAlphaMaskOutsideTheClipTouchesNoTexture) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(40, 40);
  ASSERT_TRUE(window.Ok());
  ZAlphaMask mask;
  mask.SetSize(ZPoint(8, 8));
  mask.Fill(255);
  // The counter is shared state, so the test compares with a reading taken just before drawing
  // instead of with zero.
  const int64_t before = ZOpenGLState::Get().textureUploads.load();
  window.Frame([&](ZDrawer& d) {
    d.SetClipRect(ZRect(0, 0, 19, 19));
    // The clip ends at pixel 19, so the first mask starts one pixel to its right and the second
    // one pixel below it.
    d.AlphaMask(20, 0, 27, 7, &mask, 0, 0, ZColor(255, 255, 255), 1);
    d.AlphaMask(0, 20, 7, 27, &mask, 0, 0, ZColor(255, 255, 255), 1);
  });
  EXPECT_EQ(mask.Texture, nullptr);
  EXPECT_EQ(ZOpenGLState::Get().textureUploads.load(), before);
  // Touching the clip by one pixel draws.
  window.Frame([&](ZDrawer& d) {
    d.SetClipRect(ZRect(0, 0, 19, 19));
    d.AlphaMask(19, 0, 26, 7, &mask, 0, 0, ZColor(255, 255, 255), 1);
  });
  EXPECT_NE(mask.Texture, nullptr);
  EXPECT_EQ(LitBox(window.Shot()), ZRect(19, 0, 19, 7));
}

} // namespace
