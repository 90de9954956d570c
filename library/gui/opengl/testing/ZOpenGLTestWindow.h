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

inline int32_t ZChannelDifference(uint32_t a, uint32_t b) {
  int32_t most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(int32_t((a >> shift) & 255u) - int32_t((b >> shift) & 255u)));
  return most;
}

// Saves a picture when SORVELIN_SCREENSHOTS names a folder (to look at what a test drew).
inline void ZSaveTestPicture(const ZBitmap& bitmap, const std::string& name) {
  const char* folder = std::getenv("SORVELIN_SCREENSHOTS");
  if (!folder || !*folder) return;
  bitmap.SavePNG(ZString((std::string(folder) + "/" + name + ".png").c_str()));
}
