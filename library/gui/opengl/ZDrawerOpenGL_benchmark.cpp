// A frame of 2,000 mixed primitives (20 per copy of the scene, 100 copies at shifted places: fills,
// gradients, blits, stretches, patterns, masks, text-sized masks, discs, rounded
// rectangles, lines, polylines, a triangle and a graph) through ZDrawerOpenGL, against the
// same scene as plain immediate-mode GL: one glBegin/glEnd per primitive, textures
// uploaded once before the timing, no mask cache (discs and rounded rectangles as fans
// and polygons). Both run inside the drawer's frame bracket in the same window, swap
// included.
#include "library/gui/opengl/ZDrawerOpenGL.h"

#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZGraphColors.h"
#include "library/gui/opengl/ZOpenGLTexture.h"
#include "library/platform/testing/ZBenchmarkSize.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/testing/ZX11ProbeWindow.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cmath>
#include <memory>

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

// The window, drawer and source data that both benchmarks share. The probe is declared before the
// drawer, so the drawer is destroyed first, while its window still exists. If set-up fails, ok
// stays false and neither benchmark draws.
struct Scene {
  std::unique_ptr<ZX11ProbeWindow> probe;
  ZDrawerOpenGL drawer;
  ZBitmap picture = ZBitmap(32, 24);
  ZAlphaMask mask, glyph;
  ZPointListF curve, zigzag;
  ZGraphColors2 colors = ZGraphColors2(ZColor(255, 255, 255), ZColor(90, 200, 255, 120));
  int32_t repeats = 100;
  bool ok = false;

  Scene() {
    repeats = ZBenchmarkSize(100, 5);
    if (!ZX11Display::Get()) return;
    probe = std::make_unique<ZX11ProbeWindow>(kWidth, kHeight);
    if (!probe->Id() || !drawer.CreateContext(probe->Id())) return;
    drawer.SetUp(nullptr);
    // The largest values are 31 * 8 = 248 and 23 * 10 = 230, so each term stays within its own
    // byte and the top byte stays 0xFF.
    for (int32_t y = 0; y < picture.Height; ++y)
      for (int32_t x = 0; x < picture.Width; ++x) *picture.PixelAt(x, y) = 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 10);
    mask.SetSize(ZPoint(24, 24));
    // The cast wraps at 256, giving varied coverage: i = 36 stores 252 and i = 37 stores 259 - 256
    // = 3.
    for (int32_t i = 0; i < 24 * 24; ++i) mask.Mask[i] = uint8_t(i * 7);
    glyph.SetSize(ZPoint(9, 13));
    glyph.Fill(180);
    for (int32_t x = 0; x < 60; ++x) curve.Append(ZPointF{double(x), 20 + 10 * std::sin(x / 5.0)});
    for (int32_t i = 0; i < 6; ++i) zigzag.Append(ZPointF{10.0 * i, (i % 2) ? 0.0 : 20.0});
    // Set last, so every early return above leaves it false.
    ok = true;
  }

  // Places the n-th copy of the scene.
  static void At(int32_t n, int32_t& x, int32_t& y) {
    // A copy reaches 130 pixels right and down from its origin, so the 140 kept free holds it
    // inside the window: x is at most 499 and y at most 339. Copy 14 lands at 518 % 500 = 18 and
    // 742 % 340 = 62. The place depends on n alone, which gives both versions the same layout.
    x = (n * 37) % (kWidth - 140);
    y = (n * 53) % (kHeight - 140);
  }

  // Draws 20 primitives a copy: 17 single calls and the three glyph masks. The benchmarks multiply
  // by that 20 for their item counts, and Immediate repeats the same shapes in the same order, so
  // a change here must be made in all of these places.
  void Drawer() {
    ZDrawer& d = drawer;
    for (int32_t n = 0; n < repeats; ++n) {
      int32_t x, y;
      At(n, x, y);
      d.FillRectangle(x, y, x + 60, y + 40, ZColor(200, 80, 40, 200), 1);
      d.FillRectangle(x + 70, y, x + 130, y + 20, ZColor(20, 80, 240), 12);
      d.FillRectangleGradient(x, y + 50, x + 80, y + 70, ZColor(255, 0, 0), ZColor(0, 0, 255), 1, 1);
      d.FillRectangleGradient(x + 90, y + 50, x + 130, y + 90, ZColor(0, 0, 0, 128), ZColor(255, 255, 255), 0, 1);
      d.BitBlt(x, y + 80, x + 31, y + 103, &picture, 0, 0, 255, 1);
      d.BitBlt(x + 40, y + 80, x + 71, y + 103, &picture, 0, 0, 128, 1);
      d.StretchBlt(x, y + 110, x + 63, y + 130, &picture, 0, 0, 31, 23, 255, 1);
      d.PatBlt(x + 70, y + 100, x + 130, y + 130, &picture, 4, 4, 19, 19, 255, 1);
      d.AlphaMask(x + 10, y + 10, x + 33, y + 33, &mask, 0, 0, ZColor(0, 255, 0), 1);
      for (int32_t g = 0; g < 3; ++g)
        d.AlphaMask(x + 40 + g * 10, y + 5, x + 48 + g * 10, y + 17, &glyph, 0, 0, ZColor(255, 255, 255), 1);
      d.FillCircle(x + 100, y + 30, 12, ZColor(255, 255, 0, 200), 1);
      d.FillCircle(x + 60, y + 60, 40, ZColor(255, 0, 255, 60), 1);
      d.FillRoundRectangle(x + 5, y + 5, x + 85, y + 45, 8, ZColor(0, 200, 200, 150), 1);
      d.Line(ZPoint(x, y), ZPoint(x + 130, y + 130), ZPen(ZColor(255, 255, 255)));
      d.Rectangle(x, y, x + 130, y + 130, ZColor(255, 255, 255, 90), 1);
      d.PolyLineF(zigzag, ZPen(ZColor(255, 255, 255), 3), ZPoint(x + 10, y + 60));
      d.FillTriangle(x + 10, y + 130, x + 40, y + 90, x + 70, y + 130, ZColor(255, 128, 0), 1);
      d.PaintHorizontalGraph(curve, 60, &colors, 1, ZPoint(x + 70, y + 70));
    }
  }

  // The same primitives written as plain immediate-mode GL.
  void Immediate(ZOpenGLTexture* pictureTexture, ZOpenGLTexture* maskTexture, ZOpenGLTexture* glyphTexture) {
    auto colour = [](ZColor c) { glColor4ub(c.red, c.green, c.blue, c.alpha); };
    // Bounds are inclusive and whole coordinates mean pixel centres, so each side moves out by
    // half a pixel: 0 to 60 becomes -0.5 to 60.5, which covers 61 pixels.
    auto quad = [](double l, double t, double r, double b) {
      glBegin(GL_QUADS);
      glVertex2d(l - 0.5, t - 0.5);
      glVertex2d(r + 0.5, t - 0.5);
      glVertex2d(r + 0.5, b + 0.5);
      glVertex2d(l - 0.5, b + 0.5);
      glEnd();
    };
    // Here s and u are the texture coordinates of the far corner. Every quad binds its texture
    // again, so that cost is part of the timing, and binding 0 at the end keeps the texture off
    // the plain shapes that follow.
    auto textured = [](uint32_t name, double l, double t, double r, double b, double s, double u) {
      glBindTexture(GL_TEXTURE_2D, name);
      glBegin(GL_QUADS);
      glTexCoord2d(0, 0);
      glVertex2d(l - 0.5, t - 0.5);
      glTexCoord2d(s, 0);
      glVertex2d(r + 0.5, t - 0.5);
      glTexCoord2d(s, u);
      glVertex2d(r + 0.5, b + 0.5);
      glTexCoord2d(0, u);
      glVertex2d(l - 0.5, b + 0.5);
      glEnd();
      glBindTexture(GL_TEXTURE_2D, 0);
    };
    // The segment count grows with the radius: 12.5 gives 50 and 40.5 gives 162. The loop runs to
    // n inclusive because the fan closes only when its first rim point is repeated. A radius below
    // 0.25 would make n zero and the angle undefined.
    auto disc = [](double cx, double cy, double r) {
      const int32_t n = int32_t(4 * r);
      glBegin(GL_TRIANGLE_FAN);
      glVertex2d(cx, cy);
      for (int32_t i = 0; i <= n; ++i) glVertex2d(cx + r * std::cos(i * 2 * M_PI / n), cy + r * std::sin(i * 2 * M_PI / n));
      glEnd();
    };
    // A vertex takes the colour current when it is issued, so the place of the colour calls sets
    // the direction. Going round from the top left, the corners get a, c, c, a when across is true
    // and a, a, c, c when it is false.
    auto gradient = [](double l, double t, double r, double b, ZColor a, ZColor c, bool across) {
      glBegin(GL_QUADS);
      glColor4ub(a.red, a.green, a.blue, a.alpha);
      glVertex2d(l - 0.5, t - 0.5);
      if (!across) glVertex2d(r + 0.5, t - 0.5);
      glColor4ub(c.red, c.green, c.blue, c.alpha);
      if (across) glVertex2d(r + 0.5, t - 0.5);
      glVertex2d(r + 0.5, b + 0.5);
      if (across) glColor4ub(a.red, a.green, a.blue, a.alpha);
      glVertex2d(l - 0.5, b + 0.5);
      glEnd();
    };
    for (int32_t n = 0; n < repeats; ++n) {
      int32_t x, y;
      At(n, x, y);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      colour(ZColor(200, 80, 40, 200));
      quad(x, y, x + 60, y + 40);
      // Replaces the pixels without blending, for the rectangle that Drawer fills with 12 as its
      // last argument. The blend function is lasting state, so it is put back before the
      // translucent shapes below.
      glBlendFunc(GL_ONE, GL_ZERO);
      colour(ZColor(20, 80, 240));
      quad(x + 70, y, x + 130, y + 20);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      gradient(x, y + 50, x + 80, y + 70, ZColor(255, 0, 0), ZColor(0, 0, 255), true);
      gradient(x + 90, y + 50, x + 130, y + 90, ZColor(0, 0, 0, 128), ZColor(255, 255, 255), false);
      glColor4ub(255, 255, 255, 255);
      textured(pictureTexture->name, x, y + 80, x + 31, y + 103, 1, 1);
      glColor4ub(255, 255, 255, 128);
      textured(pictureTexture->name, x + 40, y + 80, x + 71, y + 103, 1, 1);
      glColor4ub(255, 255, 255, 255);
      textured(pictureTexture->name, x, y + 110, x + 63, y + 130, 1, 1);
      // The far coordinates are the target's size over the picture's: 61 / 32 is about 1.9 and 31
      // / 24 about 1.3. Both pass 1, so the quad spans more than one picture.
      textured(pictureTexture->name, x + 70, y + 100, x + 130, y + 130, 61.0 / 32, 31.0 / 24);
      colour(ZColor(0, 255, 0));
      textured(maskTexture->name, x + 10, y + 10, x + 33, y + 33, maskTexture->scaleX, maskTexture->scaleY);
      colour(ZColor(255, 255, 255));
      for (int32_t g = 0; g < 3; ++g)
        textured(glyphTexture->name, x + 40 + g * 10, y + 5, x + 48 + g * 10, y + 17, glyphTexture->scaleX,
                 glyphTexture->scaleY);
      colour(ZColor(255, 255, 0, 200));
      // The radius is 12 plus the half pixel that the quads also add, so the disc spans 25 pixels.
      disc(x + 100, y + 30, 12.5);
      colour(ZColor(255, 0, 255, 60));
      disc(x + 60, y + 60, 40.5);
      colour(ZColor(0, 200, 200, 150));
      glBegin(GL_POLYGON);
      // Walks the corners from the top left through top right, bottom right and bottom left, nine
      // points each, so the 36 points form the single convex outline that GL_POLYGON requires. The
      // centres lie 8 inside the rectangle: 5 + 8 = 13 and 85 - 8 = 77 across, 13 and 37 down. The
      // first point is x + 13 - 8.5 = x + 4.5, the outer edge of the left column.
      for (int32_t q = 0; q < 4; ++q) {
        const double cx = (q == 0 || q == 3) ? x + 13 : x + 77, cy = q < 2 ? y + 13 : y + 37;
        for (int32_t i = 0; i <= 8; ++i) {
          const double a = (q * 90 + 180 + i * 90.0 / 8) * M_PI / 180;
          glVertex2d(cx + 8.5 * std::cos(a), cy + 8.5 * std::sin(a));
        }
      }
      glEnd();
      colour(ZColor(255, 255, 255));
      // The zigzag below leaves the width at 3, so each copy has to set it back for the line and
      // the outline.
      glLineWidth(1);
      glBegin(GL_LINES);
      glVertex2i(x, y);
      glVertex2i(x + 130, y + 130);
      glEnd();
      glColor4ub(255, 255, 255, 90);
      glBegin(GL_LINE_LOOP);
      glVertex2i(x, y);
      glVertex2i(x + 130, y);
      glVertex2i(x + 130, y + 130);
      glVertex2i(x, y + 130);
      glEnd();
      colour(ZColor(255, 255, 255));
      glLineWidth(3);
      glBegin(GL_LINE_STRIP);
      for (int32_t i = 0; i < zigzag.Count(); ++i) glVertex2d(zigzag[i].x + x + 10, zigzag[i].y + y + 60);
      glEnd();
      colour(ZColor(255, 128, 0));
      glBegin(GL_TRIANGLES);
      glVertex2i(x + 10, y + 130);
      glVertex2i(x + 40, y + 90);
      glVertex2i(x + 70, y + 130);
      glEnd();
      colour(ZColor(90, 200, 255, 120));
      // Each curve point is paired with one on the base line at y + 130, which fills the area
      // between them. The base is the offset y + 70 plus the 60 that Drawer passes to
      // PaintHorizontalGraph.
      glBegin(GL_TRIANGLE_STRIP);
      for (int32_t i = 0; i < curve.Count(); ++i) {
        glVertex2d(curve[i].x + x + 70, curve[i].y + y + 70);
        glVertex2d(curve[i].x + x + 70, y + 130);
      }
      glEnd();
    }
  }
};

// Built on the first call, which both benchmarks make before their timed loop, so set-up is not
// measured and both use one window and context.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_OpenGLDrawerMixedFrame(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("needs an X server with GLX");
    return;
  }
  for (auto _ : state) {
    s.drawer.BeginFrame(kWidth, kHeight, 1.0, 1.0);
    s.Drawer();
    s.drawer.EndFrame();
  }
  state.SetItemsProcessed(state.iterations() * s.repeats * 20);
}
// Wall time is used because work done by the X server or the GPU does not show in this process's
// CPU time.
BENCHMARK(BM_OpenGLDrawerMixedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImmediateModeMixedFrame(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("needs an X server with GLX");
    return;
  }
  // Textures made once, outside the timing.
  s.drawer.BeginFrame(kWidth, kHeight, 1.0, 1.0);
  ZOpenGLTexture* picture = ZOpenGLTexture::Get(&s.picture, true);
  ZOpenGLTexture* mask = ZOpenGLTexture::Get(&s.mask);
  ZOpenGLTexture* glyph = ZOpenGLTexture::Get(&s.glyph);
  // The frame is ended before the textures are checked, so the early return does not leave it
  // open. Immediate reads the names and scales without checking, hence the test for null.
  s.drawer.EndFrame();
  if (!picture || !mask || !glyph) {
    state.SkipWithError("no textures");
    return;
  }
  for (auto _ : state) {
    // The same frame bracket as in the other benchmark, so the two timings differ only by the
    // drawing between the calls.
    s.drawer.BeginFrame(kWidth, kHeight, 1.0, 1.0);
    s.Immediate(picture, mask, glyph);
    s.drawer.EndFrame();
  }
  state.SetItemsProcessed(state.iterations() * s.repeats * 20);
}
BENCHMARK(BM_ImmediateModeMixedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
