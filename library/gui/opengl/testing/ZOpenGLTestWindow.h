// Test support of the OpenGL drawer: a mapped X window with a drawer whose context is
// made and set up (with or without the off-screen frame buffer), frames drawn through a
// callback and read back, the software drawer's picture of the same callback, and pixel
// comparisons between the two.
#pragma once

#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/opengl/ZDrawerOpenGL.h"
#include "library/gui/opengl/ZOpenGLState.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/platform/x11/testing/ZX11ProbeWindow.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

// Keeps the process-wide texture switches and the GPU mode of a test.
class ZOpenGLStateGuard {
public:
  ZOpenGLStateGuard()
      : nonPowerOfTwo_(ZOpenGLState::Get().nonPowerOfTwo), mode_(ZGlobalGUISettings::Get().enable.load()) {}
  ~ZOpenGLStateGuard() {
    ZOpenGLState::Get().nonPowerOfTwo = nonPowerOfTwo_;
    ZOpenGLState::Get().failNonPowerOfTwoUploads = 0;
    ZGlobalGUISettings::Get().enable = mode_;
  }

private:
  bool nonPowerOfTwo_;
  int32_t mode_;
};

class ZOpenGLTestWindow {
public:
  // GPU mode 1 gives the drawer its frame buffer, mode 2 keeps it without.
  ZOpenGLTestWindow(int32_t width, int32_t height, bool frameBuffer = true)
      : width_(width), height_(height), probe_(width, height) {
    if (!probe_.Id()) return;
    ZGlobalGUISettings::Get().enable = frameBuffer ? 1 : 2;
    if (!drawer_.CreateContext(probe_.Id())) return;
    drawer_.SetUp(nullptr);
    ok_ = true;
  }
  ~ZOpenGLTestWindow() { drawer_.DestroyContext(); }

  bool Ok() const { return ok_; }
  ZDrawerOpenGL& Drawer() { return drawer_; }
  uint64_t Id() const { return probe_.Id(); }
  const ZX11ProbeWindow& Probe() const { return probe_; }

  // One frame of the whole window; the GL error left at its end (before the swap).
  uint32_t Frame(const std::function<void(ZDrawer&)>& paint) {
    drawer_.BeginFrame(width_, height_, 1.0, 1.0);
    paint(drawer_);
    drawer_.EndLine();
    const uint32_t error = glGetError();
    drawer_.EndFrame();
    return error;
  }
  // Runs GL queries with the window's context current, as inside a frame.
  void InFrame(const std::function<void()>& body) {
    drawer_.BeginFrame(width_, height_, 1.0, 1.0);
    body();
    drawer_.EndFrame();
  }
  ZBitmap Shot() {
    ZBitmap shot;
    drawer_.GetScreenShot(shot);
    return shot;
  }

private:
  int32_t width_, height_;
  ZX11ProbeWindow probe_;
  ZDrawerOpenGL drawer_;
  bool ok_ = false;
};

// The software drawer's picture of the same painting, on opaque black as a frame without
// frame buffer starts.
inline ZBitmap ZSoftwarePicture(int32_t width, int32_t height, const std::function<void(ZDrawer&)>& paint) {
  ZBitmap bitmap(width, height);
  bitmap.Fill(ZColor::FromValue(0xFF000000u));
  ZDrawerToZBitmap drawer(&bitmap);
  paint(drawer);
  drawer.EndLine();
  bitmap.SetAlpha(255);
  return bitmap;
}

// How far the OpenGL drawer's pictures may lie from the software drawer's, in levels per
// channel (the agreement scene, ZDrawerOpenGLAgreement_test.cpp, shows each holds).
namespace ZDrawerAgreement {
// Fills, blits, masks and text, pixel for pixel.
constexpr int32_t kExact = 2;
// Gradients: the software drawer mixes with weights of 255 shifted by 8 bits, up to 3
// levels below the exact mix.
constexpr int32_t kGradient = 5;
// Anti-aliased lines, outlines and tessellated shapes: the two rasterise their edges
// differently, within 2 levels away from them and on average below this in a one-pixel
// band around them (so also on the means of 4 x 4 blocks over them).
constexpr int32_t kEdgeBandMean = 24;
// On the means of 4 x 4 pixel blocks: pictures drawn smaller, turned, or cut to an arc.
// The software drawer samples at positions stepped from the first to the last source
// pixel (end pixels aligned), OpenGL at each pixel's centre mapped into the source: drawn
// smaller, the two read different pixels of the picture's one- and two-pixel detail
// (text, lines), which a block holds a different share of, and a bright frame along the
// picture's edges comes out whole in the software drawer's first and last rows but
// blended half into them by OpenGL's (the scene measures 30 at 2:1 and 9 at 4:3).
constexpr int32_t kReducedBlocks = 32;
// Turned: the same sampling drawn smaller, and the software drawer leaves out the pixels
// whose centre maps outside the picture where OpenGL covers the turned square (5 at 1:1,
// 14 at 2:1, 9 at 4:3).
constexpr int32_t kTurnedBlocks = 20;
// Arcs: the software drawer takes the nearest source pixel at truncated positions where
// OpenGL filters, so a ring's anti-aliased edges turn hard and move by up to half a pixel
// (0 at 1:1, 32 at 2:1).
constexpr int32_t kArcBlocks = 40;
} // namespace ZDrawerAgreement

inline int32_t ZChannelDifference(uint32_t a, uint32_t b) {
  int32_t most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(int32_t((a >> shift) & 255u) - int32_t((b >> shift) & 255u)));
  return most;
}

// The largest difference of one channel's means over 4 x 4 pixel blocks of the area (blocks
// from its top left, the last ones cut at its edges) between two pictures of one size.
inline int32_t ZWorstBlockMean(const ZBitmap& a, const ZBitmap& b, const ZRect& area) {
  int32_t worst = 0;
  for (int32_t by = area.top; by <= area.bottom; by += 4)
    for (int32_t bx = area.left; bx <= area.right; bx += 4)
      for (int shift = 0; shift < 24; shift += 8) {
        int32_t sa = 0, sb = 0, n = 0;
        for (int32_t y = by; y <= std::min(by + 3, area.bottom); ++y)
          for (int32_t x = bx; x <= std::min(bx + 3, area.right); ++x) {
            sa += int32_t((a.Pixels[x + y * a.Width] >> shift) & 255u);
            sb += int32_t((b.Pixels[x + y * b.Width] >> shift) & 255u);
            ++n;
          }
        worst = std::max(worst, (std::abs(sa - sb) + n / 2) / n);
      }
  return worst;
}

// Saves a picture when SORVELIN_SCREENSHOTS names a folder (to look at what a test drew).
inline void ZSaveTestPicture(const ZBitmap& bitmap, const std::string& name) {
  const char* folder = std::getenv("SORVELIN_SCREENSHOTS");
  if (!folder || !*folder) return;
  bitmap.SavePNG(ZString((std::string(folder) + "/" + name + ".png").c_str()));
}
