/*
 * Paints small scenes through the OpenGL drawer in test windows and checks the outcome by pixels,
 * GL errors and the counters in the process-wide state. A typical test builds a ZOpenGLTestWindow,
 * checks Ok, draws inside Frame or InFrame, then reads the picture back with Shot and compares it
 * through PixelAt. The windows share one state object, so counters are compared with a value read
 * earlier in the same test, not with fixed numbers. Several tests repeat their drawing with and
 * without a frame buffer, because a picture survives between frames only with one.
 */
#include "library/gui/opengl/ZDrawerOpenGL.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/graphics/ZGradientColorSource.h"
#include "library/gui/graphics/ZGraphColors.h"
#include "library/gui/graphics/ZSolidColorSource.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/gui/opengl/testing/ZOpenGLTestWindow.h"
#include "library/gui/window/testing/ZGUITestSupport.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// gtest builds a new fixture object for each test, so guard is constructed before the test body
// and destroyed after it. The bodies change process-wide state such as nonPowerOfTwo, which
// outlives their windows.
class ZDrawerOpenGLTest : public ZGUITest {
protected:
  ZOpenGLStateGuard guard;
};

// Drops the top byte, the alpha, so results compare directly with 0xRRGGBB constants. Rows are
// stored top first, and there is no bounds check: x and y must lie inside the bitmap.
uint32_t PixelAt(const ZBitmap& b, int32_t x, int32_t y) { return b.Pixels[x + y * b.Width] & 0x00FFFFFFu; }

TEST_F(ZDrawerOpenGLTest, ASecondWindowMakesOnlyItsOwnContext) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow first(40, 30);
  ASSERT_TRUE(first.Ok()) << Utf8Of(first.Drawer().GetErrorText());
  ZOpenGLState& state = ZOpenGLState::Get();
  // Read after the first window exists, so the shared context is already made and counted; the
  // second window may then add exactly one window context and nothing else.
  const int64_t shared = state.sharedContexts.load(), windows = state.windowContexts.load();
  const uint64_t visual = state.visual;
  void* sharedContext = state.sharedContext;
  ZOpenGLTestWindow second(40, 30);
  ASSERT_TRUE(second.Ok());
  EXPECT_EQ(state.sharedContexts.load(), shared);
  EXPECT_EQ(state.windowContexts.load(), windows + 1);
  EXPECT_EQ(state.visual, visual);
  EXPECT_EQ(state.sharedContext, sharedContext);
  EXPECT_TRUE(second.Drawer().GetErrorText().IsEmpty());
}

// Setting a clip rectangle only marks it as changed; the GL call is put off until something is
// drawn. The test reads GL_SCISSOR_BOX on both sides of a primitive to see that delay.
TEST_F(ZDrawerOpenGLTest, OnlyADifferentClipRectangleReissuesTheScissorBox) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(60, 40);
  ASSERT_TRUE(window.Ok());
  ZDrawerOpenGL& d = window.Drawer();
  GLint box[4] = {};
  window.InFrame([&] {
    // Rectangles include their last row and column, so this one equals the whole 60 x 40 window
    // and must not count as a change.
    d.SetClipRect(ZRect(0, 0, 59, 39));
    EXPECT_FALSE(d.IsClipChanged());
    d.SetClipRect(ZRect(10, 5, 29, 24));
    EXPECT_TRUE(d.IsClipChanged());
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[2], 60) << "the box waits for the next primitive";
    // The fill covers the whole window on purpose: only the scissor box can keep pixels outside
    // 10..29 by 5..24 black, which the four probes around its corners check.
    d.FillRectangle(0, 0, 59, 39, ZColor(255, 255, 255), 1);
    EXPECT_FALSE(d.IsClipChanged());
    glGetIntegerv(GL_SCISSOR_BOX, box);
  });
  // Rows count from the bottom: 40 - 1 - 24 = 15.
  EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{10, 15, 20, 20}));
  ZBitmap shot = window.Shot();
  EXPECT_EQ(PixelAt(shot, 10, 5), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 29, 24), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 9, 5), 0u);
  EXPECT_EQ(PixelAt(shot, 29, 25), 0u);
}

// The texture is larger than the window here, so the final quad must sample only the used part:
// 100 of 128 texels gives U = 0.78125, and 129 of 256 gives V = 0.50390625.
TEST_F(ZDrawerOpenGLTest, WithoutAnyTextureSizeTheFrameBufferIsAPowerOfTwo) {
  Z_REQUIRE_DISPLAY();
  struct Case {
    int32_t width, height, textureWidth, textureHeight;
  };
  // The cases cover both sides rounded up, a side that is already a power of two (64 stays 64),
  // and a small one: width 20 is expected to give 64, not 32, so the size has a lower bound.
  for (const Case& c : {Case{100, 50, 128, 64}, Case{65, 64, 128, 64}, Case{20, 129, 64, 256}}) {
    // This lives in the process-wide state, not in the window, so it is set before the window that
    // has to obey it is constructed.
    ZOpenGLState::Get().nonPowerOfTwo = false;
    ZOpenGLTestWindow window(c.width, c.height);
    ASSERT_TRUE(window.Ok());
    ASSERT_TRUE(window.Drawer().HasFrameBuffer());
    window.Frame([](ZDrawer& d) { d.FillRectangle(0, 0, 5, 5, ZColor(0, 255, 0), 1); });
    EXPECT_EQ(window.Drawer().FrameBufferTextureWidth(), c.textureWidth) << c.width;
    EXPECT_EQ(window.Drawer().FrameBufferTextureHeight(), c.textureHeight) << c.height;
    EXPECT_DOUBLE_EQ(window.Drawer().FinalQuadU(), double(c.width) / c.textureWidth);
    EXPECT_DOUBLE_EQ(window.Drawer().FinalQuadV(), double(c.height) / c.textureHeight);
    // The retained picture reaches the window the right way up.
    ZBitmap shot = window.Shot();
    EXPECT_EQ(PixelAt(shot, 0, 0), 0x00FF00u);
    // The green square covers 0 to 5 inclusive, so 6, 6 is the first diagonal pixel outside it. A
    // picture shown upside down would fail the check at 0, 0 above.
    EXPECT_EQ(PixelAt(shot, 6, 6), 0u);
    EXPECT_EQ(PixelAt(shot, c.width - 1, c.height - 1), 0u);
  }
}

// The first frame paints white and the second paints nothing. What is left afterwards shows
// whether the picture was kept: white with a frame buffer, black without one. The control's full
// repaint flag must agree, since without a kept picture everything has to be painted again.
TEST_F(ZDrawerOpenGLTest, TheFrameBufferKeepsThePictureAndWithoutOneEachFrameStartsBlack) {
  Z_REQUIRE_DISPLAY();
  ZTestWindow control(module->GetRootControl(), 50, 40);
  for (bool frameBuffer : {true, false}) {
    ZOpenGLTestWindow window(50, 40, frameBuffer);
    ASSERT_TRUE(window.Ok());
    ASSERT_EQ(window.Drawer().HasFrameBuffer(), frameBuffer);
    // Ties the drawer to the control, whose repaint flag is inspected during the second frame.
    window.Drawer().SetUp(&control);
    window.Frame([](ZDrawer& d) { d.FillRectangle(0, 0, 49, 39, ZColor(255, 255, 255), 1); });
    // The first frame has a new frame buffer (or none): everything is painted.
    window.InFrame([&] { EXPECT_EQ(control.HasFlag(kFlagFullRepaint), !frameBuffer); });
    ZBitmap shot = window.Shot();
    EXPECT_EQ(PixelAt(shot, 25, 20), frameBuffer ? 0xFFFFFFu : 0u) << frameBuffer;
  }
}

TEST_F(ZDrawerOpenGLTest, BlendOperationsMapToTheirFactorsAndTheRestBlendByAlpha) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(32, 8);
  ASSERT_TRUE(window.Ok());
  // The upper colour's alpha of 128 separates the operations that use alpha from those that ignore
  // it: copy must give 100, 150, 250 unchanged, while blending lands about halfway.
  const ZColor below(200, 100, 50), above(100, 150, 250, 128);
  struct Case {
    int32_t op;
    uint32_t expected;
  };
  // Alpha blending at 128/255: below + (above - below) x 0.502.
  const uint32_t blended = 0x967D96u;
  // Worked for the red channel, 200 below and 100 above: modulate gives 200 x 100 / 255 = 78
  // (0x4E), invert 100 x 55 / 255 = 22 (0x16), add 200 + 100 x 0.502 = 250 (0xFA), subtract 200 x
  // 155 / 255 = 122 (0x7A). Numbers without a factor pair of their own, 0 and 99 among them, must
  // fall back to alpha blending.
  const Case cases[] = {
      {3, 0x4E3B31u},   // modulate: below x above
      {12, 0x6496FAu},  // copy
      {14, 0x165BC9u},  // invert: above x (1 - below)
      {15, 0xFAAFAFu},  // add: below + above x alpha
      {16, 0x7A2901u},  // subtract: below x (1 - above)
      {1, blended},  {4, blended},  {18, blended}, {19, blended}, {22, blended},
      {23, blended}, {24, blended}, {25, blended}, {26, blended}, {0, blended}, {99, blended},
  };
  for (const Case& c : cases) {
    window.Frame([&](ZDrawer& d) {
      // Operation 12 copies, so each case starts from exactly the lower colour, whatever the
      // previous case left in the window.
      d.FillRectangle(0, 0, 31, 7, below, 12);
      d.FillRectangle(0, 0, 31, 7, above, c.op);
    });
    ZBitmap shot = window.Shot();
    // One step per channel is allowed, because rounding the products to 8 bits can go either way.
    EXPECT_LE(ZChannelDifference(PixelAt(shot, 16, 4), c.expected), 1)
        << "op " << c.op << " gave " << std::hex << PixelAt(shot, 16, 4);
  }
}

// Two independent readings of the same frame are compared: the drawer's own screenshot and a probe
// that reads the window. The scene mixes a gradient, a translucent circle and an opaque block, so
// a flip, a shift or a second blend would show up as differing pixels.
TEST_F(ZDrawerOpenGLTest, TheScreenshotIsWhatTheWindowShows) {
  Z_REQUIRE_DISPLAY();
  for (bool frameBuffer : {true, false}) {
    ZOpenGLTestWindow window(64, 48, frameBuffer);
    ASSERT_TRUE(window.Ok());
    window.Frame([](ZDrawer& d) {
      d.FillRectangleGradient(0, 0, 63, 47, ZColor(255, 0, 0), ZColor(0, 0, 255), 1, 1);
      d.FillCircle(20, 20, 12, ZColor(255, 255, 0, 200), 1);
      d.FillRectangle(40, 30, 60, 44, ZColor(0, 255, 0), 1);
    });
    ZBitmap shot = window.Shot();
    ASSERT_EQ(shot.Width, 64);
    ASSERT_EQ(shot.Height, 48);
    std::vector<uint32_t> screen;
    ASSERT_TRUE(window.Probe().Read(0, 0, 64, 48, screen));
    int32_t differing = 0;
    for (int32_t i = 0; i < 64 * 48; ++i) {
      // Only the colour is compared with the screen; the alpha byte of the screenshot is checked
      // separately and must be opaque everywhere, even where the translucent circle was drawn.
      if ((shot.Pixels[i] & 0x00FFFFFFu) != screen[size_t(i)]) ++differing;
      ASSERT_EQ(shot.Pixels[i] >> 24, 255u);
    }
    EXPECT_EQ(differing, 0) << frameBuffer;
    // Top row first: the red end of the gradient is on the left, the green block low right.
    EXPECT_EQ(PixelAt(shot, 50, 40), 0x00FF00u);
    ZSaveTestPicture(shot, frameBuffer ? "opengl_screenshot_fb" : "opengl_screenshot");
  }
}

// A gradient's colours sit on the rectangle's edges, half a pixel outside the first and last
// pixel centres; a colour source colours the graph fill by position, and its baseline too
// when it is uniform.
TEST_F(ZDrawerOpenGLTest, GradientsEndOnTheEdgesAndColourSourcesColourTheGraphFill) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(64, 80);
  ASSERT_TRUE(window.Ok());
  const ZColor red(255, 0, 0), blue(0, 0, 255);
  ZPointListF curve;
  // One point per pixel column, all at the same height, so the filled area is a plain band and
  // each sampled pixel has a colour that can be worked out by hand.
  for (int32_t x = 0; x < 64; ++x) curve.Append(ZPointF{double(x), 25.0});
  ZPointListF lower = curve;
  for (int32_t i = 0; i < lower.Count(); ++i) lower[i].y = 55.0;
  ZGradientColorSource rainbow(ZColor(90, 90, 90), 255);
  ZSolidColorSource fading(ZColor(255, 255, 255), ZColor(0, 0, 0));
  window.Frame([&](ZDrawer& d) {
    // The argument before the operation picks the direction: 1 runs from left to right, 0 from top
    // to bottom.
    d.FillRectangleGradient(0, 0, 63, 9, red, blue, 1, 1);
    d.FillRectangleGradient(0, 10, 63, 19, red, blue, 0, 1);
    d.PaintHorizontalGraph(curve, 47, &rainbow, 1, ZPoint());
    d.PaintHorizontalGraph(lower, 79, &fading, 1, ZPoint());
  });
  ZBitmap shot = window.Shot();
  // Picks one 8-bit channel by its shift: 16 is red, 8 is green and 0 is blue.
  const auto channel = [&](int32_t x, int32_t y, int32_t shift) { return int32_t((PixelAt(shot, x, y) >> shift) & 255); };
  // Across 64 pixels: 0.5 / 64 of the way at the first centre, so blue shows there.
  EXPECT_GE(channel(0, 5, 0), 1);
  EXPECT_LE(channel(0, 5, 0), 4);
  EXPECT_GE(channel(63, 5, 16), 1);
  EXPECT_LE(channel(63, 5, 16), 4);
  // Down 10 rows: a twentieth of the way at the first centre.
  EXPECT_NEAR(channel(20, 10, 0), 13, 3);
  EXPECT_NEAR(channel(20, 19, 16), 13, 3);
  // The rainbow along the curve, the same at the baseline.
  for (const int32_t x : {8, 30, 56}) {
    // The source is sampled at the column's share of the 64 pixel width, so column 8 asks for
    // position 0.125. Rows 27 and 46 lie just inside the curve at 25 and the baseline at 47, clear
    // of the edges.
    const uint32_t expected = rainbow.ColorAt(float(x) / 64.0f).GetValue() & 0x00FFFFFFu;
    EXPECT_LE(ZChannelDifference(PixelAt(shot, x, 27), expected), 3) << x;
    EXPECT_LE(ZChannelDifference(PixelAt(shot, x, 46), expected), 3) << x;
  }
  // Two colours: white at the curve fading to black at the baseline.
  EXPECT_NEAR(channel(20, 67, 8), 128, 12);
  EXPECT_GT(channel(20, 57, 8), 220);
}

// Bad input of every kind draws nothing (or the documented result), never crashes, and
// leaves no GL error behind.
TEST_F(ZDrawerOpenGLTest, BadInputLeavesNoGLErrorAndDrawsNothing) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(40, 40);
  ASSERT_TRUE(window.Ok());
  // Each object below is deficient in one way: a bitmap and a mask without pixels, point lists
  // that are short or empty, and a valid 4 x 4 bitmap to be used with source areas or corners that
  // do not fit.
  ZBitmap empty;
  ZBitmap small(4, 4);
  ZAlphaMask noMask;
  ZPointList two;
  two.Append(ZPoint(1, 1));
  two.Append(ZPoint(30, 30));
  ZPointListF twoF;
  twoF.Append(ZPointF{1, 1});
  twoF.Append(ZPointF{30, 30});
  ZPointListF threeF = twoF;
  threeF.Append(ZPointF{1, 30});
  ZPointListF none;
  ZGraphColors2 colors(ZColor(255, 255, 255), ZColor(255, 255, 255));
  const ZColor white(255, 255, 255);
  const uint32_t error = window.Frame([&](ZDrawer& d) {
    d.BitBlt(0, 0, 39, 39, &empty, 0, 0, 255, 1);
    d.BitBlt(0, 0, 39, 39, nullptr, 0, 0, 255, 1);
    // The source starts at 10, 10, wholly outside the 4 x 4 bitmap.
    d.BitBlt(0, 0, 39, 39, &small, 10, 10, 255, 1);
    d.StretchBlt(0, 0, 39, 39, &empty, 0, 0, 3, 3, 255, 1);
    // The destination corners are reversed, right to left and bottom to top; this is expected to
    // draw nothing, not a mirrored picture.
    d.StretchBlt(39, 39, 0, 0, &small, 0, 0, 3, 3, 255, 1);
    d.PatBlt(0, 0, 39, 39, &small, 3, 3, 0, 0, 255, 1);
    d.StretchBltArc(0, 0, 39, 39, &small, 0, 0, 3, 3, 1.0, 1.0, 255, 1);
    d.RotatedBlt(39, 0, 0, 39, &small, 0, 0, 3, 3, 1.0f, 255, 1);
    d.AlphaMask(0, 0, 39, 39, &noMask, 0, 0, white, 1);
    d.AlphaMask(0, 0, 39, 39, nullptr, 0, 0, white, 1);
    d.DrawAlignedText(nullptr, 0, 0, 39, 39, nullptr, 0, white, 1);
    // The calls with two or three points must leave the frame black as well, although their
    // coordinates lie inside the window. The pixel count below covers them together with the bad
    // bitmaps.
    d.PolyLine(two, ZPen(white), ZPoint());
    d.FillPolygon(two, white, 1, ZPoint());
    d.PolyLineF(twoF, ZPen(white, 3), ZPoint());
    d.FillPolygon(threeF, white, 1, ZPoint());
    d.PaintHorizontalPolyLine(twoF, ZPen(white, 4), ZPoint());
    d.PaintHorizontalGraph(twoF, 39, &colors, 1, ZPoint());
    d.PaintHorizontalGraph(threeF, 39, nullptr, 1, ZPoint());
    d.PaintHorizontalIntervalGraph(threeF, none, white, 1, ZPoint());
    d.FillRectangleGradient(30, 0, 10, 39, white, white, 1, 1);
    // Extents no screen has: nothing drawn, no arithmetic overflow.
    d.BitBlt(INT32_MIN, 0, INT32_MAX, 39, &small, INT32_MIN, 0, 255, 1);
    d.AlphaMask(INT32_MAX - 1, 0, INT32_MAX, 39, &noMask, -5, -5, white, 1);
    d.PatBlt(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, &small, 0, 0, 3, 3, 255, 1);
    d.StretchBltH(INT32_MIN, 0, INT32_MAX, 39, &small, 0, 0, 3, 3, 255, 1);
    d.RotatedBlt(INT32_MIN, 0, INT32_MAX, 39, &small, 0, 0, 3, 3, 0.5f, 255, 1);
    d.EndLine();
  });
  EXPECT_EQ(error, uint32_t(GL_NO_ERROR));
  ZBitmap shot = window.Shot();
  int32_t lit = 0;
  // Counts the pixels that are not black, ignoring alpha, so a single stray pixel from any of the
  // calls above fails the test.
  for (int32_t i = 0; i < shot.Width * shot.Height; ++i) lit += (shot.Pixels[i] & 0x00FFFFFFu) != 0;
  EXPECT_EQ(lit, 0);
  // Oversized radii and a huge rounded rectangle are drawn within the window's limits.
  const uint32_t second = window.Frame([&](ZDrawer& d) {
    d.FillRoundRectangle(2, 2, 12, 30, 1000, white, 1);
    d.FillCircle(20, 20, 100000, ZColor(0, 0, 255), 1);
    d.RoundRectangle(-100000, -100000, 100000, 100000, 70000, white, 1);
    d.FillRoundRectangle(-100000, -100000, 100000, 100000, 70000, ZColor(255, 0, 0, 10), 1);
  });
  EXPECT_EQ(second, uint32_t(GL_NO_ERROR));
}

TEST_F(ZDrawerOpenGLTest, SteadyPaintingAllocatesNothingAfterTheFirstFrame) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(200, 150);
  ASSERT_TRUE(window.Ok());
  ZBitmap picture(30, 20);
  // The images are filled once, before the first frame. Changing them between frames would mark
  // them as changed and lead to new uploads, which would defeat the count.
  picture.Fill(ZColor(200, 100, 50, 180));
  ZAlphaMask mask;
  mask.SetSize(ZPoint(16, 16));
  mask.Fill(140);
  ZPointListF curve;
  for (int32_t x = 0; x < 200; ++x) curve.Append(ZPointF{double(x), 75 + 30 * std::sin(x / 9.0)});
  ZGraphColors2 colors(ZColor(255, 255, 255), ZColor(90, 200, 255, 120));
  // One scene with many kinds of primitive, used unchanged for each frame. It opens with an opaque
  // copy over the whole window, so no frame depends on the one before.
  auto scene = [&](ZDrawer& d) {
    d.FillRectangle(0, 0, 199, 149, ZColor(10, 10, 10), 12);
    d.FillRectangleGradient(5, 5, 100, 40, ZColor(255, 0, 0), ZColor(0, 0, 255), 1, 1);
    d.BitBlt(110, 5, 139, 24, &picture, 0, 0, 255, 1);
    d.StretchBlt(140, 5, 199, 44, &picture, 0, 0, 29, 19, 200, 1);
    d.PatBlt(0, 100, 199, 149, &picture, 5, 5, 14, 14, 128, 1);
    d.AlphaMask(50, 50, 65, 65, &mask, 0, 0, ZColor(0, 255, 0), 1);
    d.FillCircle(100, 100, 30, ZColor(255, 255, 0, 200), 1);
    d.FillCircle(100, 100, 80, ZColor(255, 0, 255, 40), 1);
    d.FillRoundRectangle(10, 60, 90, 140, 12, ZColor(0, 200, 200, 150), 1);
    d.RoundRectangle(10, 60, 90, 140, 12, ZColor(255, 255, 255), 1);
    d.Circle(150, 100, 20, ZColor(255, 255, 255), 1);
    d.FillTriangle(150, 140, 170, 110, 190, 140, ZColor(255, 128, 0), 1);
    d.Line(ZPoint(0, 0), ZPoint(199, 149), ZPen(ZColor(255, 255, 255)));
    d.PolyLineF(curve, ZPen(ZColor(255, 255, 255), 3), ZPoint());
    d.PaintHorizontalPolyLine(curve, ZPen(ZColor(0, 255, 0), 2), ZPoint(0, 10));
    d.PaintHorizontalGraph(curve, 149, &colors, 1, ZPoint());
  };
  // Warms up the arrays and textures; the three baselines are read only after this frame.
  window.Frame(scene);
  // The GL driver (llvmpipe) allocates in its own draw paths; the drawer's part is its
  // work arrays, mask caches and textures, which stay as the first frame left them.
  const int64_t growths = window.Drawer().WorkArrayGrowths();
  const int64_t uploads = ZOpenGLState::Get().textureUploads.load();
  const size_t live = ZOpenGLState::Get().liveTextures.size();
  // Three more frames, so growth that happens on only some of the repeats is caught too.
  for (int frame = 0; frame < 3; ++frame) window.Frame(scene);
  EXPECT_EQ(window.Drawer().WorkArrayGrowths(), growths);
  EXPECT_EQ(ZOpenGLState::Get().textureUploads.load(), uploads);
  EXPECT_EQ(ZOpenGLState::Get().liveTextures.size(), live);
}

// The images outlive the window and the shared context. Releasing that context must clear their
// texture pointers, or the next draw would use names that went away with it.
TEST_F(ZDrawerOpenGLTest, ShutdownDetachesEveryTextureAndALaterWindowStartsAfresh) {
  Z_REQUIRE_DISPLAY();
  ZBitmap picture(20, 10);
  ZAlphaMask mask;
  mask.SetSize(ZPoint(5, 5));
  mask.Fill(255);
  {
    ZOpenGLTestWindow window(40, 30);
    ASSERT_TRUE(window.Ok());
    window.Frame([&](ZDrawer& d) {
      d.BitBlt(0, 0, 19, 9, &picture, 0, 0, 255, 1);
      // A repeated part of the picture gets a sub-texture of its own beside the whole one, so the
      // release has both kinds to clean up.
      d.PatBlt(0, 10, 39, 29, &picture, 2, 2, 5, 5, 255, 1);
      d.AlphaMask(25, 0, 29, 4, &mask, 0, 0, ZColor(255, 0, 0), 1);
    });
    ASSERT_NE(picture.Texture, nullptr);
    ASSERT_NE(mask.Texture, nullptr);
  }
  ZDrawerOpenGL::ReleaseSharedContext();
  ZOpenGLState& state = ZOpenGLState::Get();
  EXPECT_EQ(picture.Texture, nullptr);
  EXPECT_EQ(mask.Texture, nullptr);
  EXPECT_TRUE(state.liveTextures.empty());
  EXPECT_EQ(state.sharedContext, nullptr);
  EXPECT_EQ(state.hiddenWindow, 0u);
  // The images draw again through a new shared context.
  ZOpenGLTestWindow window(40, 30);
  ASSERT_TRUE(window.Ok());
  // A new colour proves that the later window shows the current pixels and not something kept from
  // before.
  picture.Fill(ZColor(0, 0, 255));
  window.Frame([&](ZDrawer& d) { d.BitBlt(0, 0, 19, 9, &picture, 0, 0, 255, 1); });
  EXPECT_NE(state.sharedContext, nullptr);
  EXPECT_EQ(PixelAt(window.Shot(), 5, 5), 0x0000FFu);
}

TEST_F(ZDrawerOpenGLTest, AWindowBehindAModalOneIsVeiledByItsStyle) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  ZTestWindow control(module->GetRootControl(), 40, 30);
  // Needed only as the target of currentModalWindow; nothing is drawn for it.
  ZTestWindow modal(module->GetRootControl(), 20, 20);
  ZStyle* style = control.GetStyle();
  ASSERT_NE(style, nullptr);
  ZStyle* windowStyle = style->GetWindowStyle(&control);
  // The style entry is changed for the test and put back at the end, because the style object is
  // not owned by this test.
  const ZColor saved = windowStyle->MainColors[4];
  // Overlay alpha is half the style colour's: 200 gives 100.
  windowStyle->MainColors[4] = ZColor(0, 0, 0, 200);
  for (bool frameBuffer : {true, false}) {
    ZOpenGLTestWindow window(40, 30, frameBuffer);
    ASSERT_TRUE(window.Ok());
    window.Drawer().SetUp(&control);
    auto paint = [](ZDrawer& d) { d.FillRectangle(0, 0, 39, 29, ZColor(200, 200, 200), 12); };
    window.Frame(paint);
    // Without a modal window the grey of 200 (0xC8) must come through untouched, so the darker
    // value below can only come from the veil.
    EXPECT_EQ(PixelAt(window.Shot(), 39, 29), 0xC8C8C8u);
    module->currentModalWindow = &modal;
    window.Frame(paint);
    // Cleared right after the frame, since modal is a local object and the module holds just a
    // pointer to it.
    module->currentModalWindow = nullptr;
    // 200 x (1 - 100 / 255) = 121.6 at every pixel, the last row and column included.
    const ZBitmap shot = window.Shot();
    EXPECT_LE(ZChannelDifference(PixelAt(shot, 0, 0), 0x797979u), 1) << std::hex << PixelAt(shot, 0, 0);
    EXPECT_LE(ZChannelDifference(PixelAt(shot, 39, 29), 0x797979u), 1) << std::hex << PixelAt(shot, 39, 29);
  }
  windowStyle->MainColors[4] = saved;
}

} // namespace
