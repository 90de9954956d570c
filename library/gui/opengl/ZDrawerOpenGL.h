// ZDrawerOpenGL.h
//
// The OpenGL drawer of a native window, as far as the window system uses it: a context
// for the window or none. The drawer itself comes with the OpenGL issue; until then no
// context can be made (IsAvailable is false), and windows take the software path without
// reporting a GPU failure.
//
//   if (ZDrawerOpenGL::IsAvailable() && record.openGLDrawer.CreateContext(window)) ...
//
// GUI thread.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZBitmap;
class ZDrawer;

class ZDrawerOpenGL {
public:
  // Whether this build has an OpenGL drawer at all.
  static bool IsAvailable() { return false; }

  bool HasContext() const { return context_ != nullptr; }
  // False, with the error text, when no context could be made for the window.
  bool CreateContext(uint64_t window);
  void DestroyContext() { context_ = nullptr; }
  void BeginFrame(int32_t, int32_t, double, double) {}
  void Present() {}
  bool GetScreenShot(ZBitmap&) { return false; }
  // The drawer interface of the context (null without one).
  ZDrawer* AsDrawer() { return nullptr; }
  const ZString& GetErrorText() const { return error_; }

private:
  void* context_ = nullptr;
  ZString error_;
};
