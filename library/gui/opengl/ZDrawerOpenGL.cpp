#include "library/gui/opengl/ZDrawerOpenGL.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZGuardReport.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/opengl/ZOpenGLState.h"
#include "library/gui/opengl/ZOpenGLTexture.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/platform/x11/ZGLXLayer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <cctype>

namespace {

std::atomic<int> gAvailable{-1};
// The renderer's answer, asked once: -1 not yet, 0 software, 1 hardware.
std::atomic<int> gHardware{-1};
std::atomic<ZDrawerOpenGL::RendererQuery> gRendererQuery{&ZGLXLayer::QueryRenderer};

[[noreturn]] void Fail(const char* text) {
  ZString message(text);
  message.Append(ZString(ZGLXLayer::LastErrorText().c_str()));
  throw ZException(message, 0);
}

int32_t FrameBufferSide(int32_t v, bool nonPowerOfTwo) {
  if (nonPowerOfTwo) return v;
  if (v < 65) return 64;
  int32_t p = 64;
  while (p < v && p < (1 << 30)) p <<= 1;
  return p;
}

} // namespace

bool ZDrawerOpenGL::IsAvailable() {
  int v = gAvailable.load(std::memory_order_acquire);
  if (v < 0) {
    v = DrawsInHardware() ? 1 : 0;
    int expected = -1;
    if (!gAvailable.compare_exchange_strong(expected, v)) v = expected;
  }
  return v == 1;
}

bool ZDrawerOpenGL::DrawsInHardware() {
  int v = gHardware.load(std::memory_order_acquire);
  if (v < 0) {
    v = IsHardwareRenderer(gRendererQuery.load(std::memory_order_acquire)()) ? 1 : 0;
    int expected = -1;
    if (!gHardware.compare_exchange_strong(expected, v)) v = expected;
  }
  return v == 1;
}

void ZDrawerOpenGL::SetAvailable(bool on) { gAvailable.store(on ? 1 : 0, std::memory_order_release); }

void ZDrawerOpenGL::ResetAvailability() {
  gHardware.store(-1, std::memory_order_release);
  gAvailable.store(-1, std::memory_order_release);
}

ZDrawerOpenGL::RendererQuery ZDrawerOpenGL::SetRendererQuery(RendererQuery query) {
  const RendererQuery previous =
      gRendererQuery.exchange(query ? query : &ZGLXLayer::QueryRenderer, std::memory_order_acq_rel);
  gHardware.store(-1, std::memory_order_release);
  return previous;
}

bool ZDrawerOpenGL::IsHardwareRenderer(const ZGLXRendererInfo& info) {
  if (!info.known) return false;
  if (info.hasAcceleratedFlag) return info.accelerated;
  std::string name = info.renderer;
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (name.empty()) return false;
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software"})
    if (name.find(software) != std::string::npos) return false;
  return true;
}

ZDrawerOpenGL::ZDrawerOpenGL() = default;

ZDrawerOpenGL::~ZDrawerOpenGL() { DestroyContext(); }

bool ZDrawerOpenGL::CreateContext(uint64_t window) {
  error_ = ZString();
  ZOpenGLState& state = ZOpenGLState::Get();
  try {
    // The library: the display and its GLX extension.
    if (!state.libraryOpen) {
      ZGLXLayer::TakeErrors();
      if (!ZGLXLayer::Open()) Fail("Error opening OpenGL library. ");
      state.libraryOpen = true;
    }
    // The process-wide context on its hidden window, once.
    if (!state.sharedContext) {
      ZGLXLayer::TakeErrors();
      if (!state.visual) {
        state.visual = ZGLXLayer::ChooseVisual();
        if (!state.visual) Fail("Error retrieving OpenGL pixel format. ");
      }
      if (!state.hiddenWindow) {
        state.hiddenWindow = ZGLXLayer::CreateHiddenWindow(state.visual);
        if (!state.hiddenWindow) Fail("Error creating global device context. ");
      }
      if (!ZGLXLayer::WindowAcceptsVisual(state.hiddenWindow, state.visual))
        Fail("Error initializing global device context. ");
      void* shared = ZGLXLayer::CreateContext(state.visual, nullptr);
      if (!shared) Fail("Error creating global OpenGL context. ");
      {
        // Texture destructors on other threads read it.
        ZScopedLock hold(state.textureLock);
        state.sharedContext = shared;
      }
      state.sharedContexts.fetch_add(1, std::memory_order_relaxed);
    }
    // The window's own context.
    ZGLXLayer::TakeErrors();
    window_ = window;
    if (!ZGLXLayer::WindowAcceptsVisual(window, state.visual)) Fail("Error initializing OpenGL pixel format. ");
    context_ = ZGLXLayer::CreateContext(state.visual, state.sharedContext);
    if (!context_) {
      // A context that exists only without the share list cannot use the shared textures.
      if (void* alone = ZGLXLayer::CreateContext(state.visual, nullptr)) {
        ZGLXLayer::DestroyContext(alone);
        Fail("Error joining OpenGL context to global. ");
      }
      Fail("Error creating OpenGL context. ");
    }
    state.windowContexts.fetch_add(1, std::memory_order_relaxed);
    swappedWidth_ = swappedHeight_ = -1;
    swapAtNewSize_ = !DrawsInHardware();
    return true;
  } catch (const ZException& e) {
    error_ = e.GetMessage();
  } catch (...) {
    error_ = ZString("Error creating OpenGL context. ");
  }
  window_ = 0;
  context_ = nullptr;
  return false;
}

void ZDrawerOpenGL::ReleaseFrameBuffer() {
  // With the context current: the frame buffer and its texture go with it, else every
  // closed window would leave them in the GPU's memory.
  if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
  if (frameTexture_) glDeleteTextures(1, &frameTexture_);
  frameBuffer_ = 0;
  frameTexture_ = 0;
  frameTextureWidth_ = 0;
  frameTextureHeight_ = 0;
}

void ZDrawerOpenGL::DestroyContext() {
  deviceWidth_ = deviceHeight_ = 0;
  lineStripCount_ = 0;
  if (context_ && (frameBuffer_ || frameTexture_)) {
    if (ZGLXLayer::MakeCurrent(window_, context_)) {
      ReleaseFrameBuffer();
      while (glGetError() != GL_NO_ERROR) {
      }
    } else if (frameTexture_) {
      // A refused context: the frame buffer goes with it, but its texture belongs to the
      // shared objects, deleted the next time any context is current.
      ZOpenGLState& state = ZOpenGLState::Get();
      ZScopedLock hold(state.textureLock);
      state.nameQueue.push_back(frameTexture_);
    }
  }
  frameBuffer_ = frameTexture_ = 0;
  frameTextureWidth_ = frameTextureHeight_ = 0;
  if (context_) {
    ZGLXLayer::MakeCurrent(0, nullptr);
    ZGLXLayer::DestroyContext(context_);
  }
  context_ = nullptr;
  window_ = 0;
}

bool ZDrawerOpenGL::MakeCurrent() {
  if (!context_) return false;
  if (ZGLXLayer::MakeCurrent(window_, context_)) return true;
  error_ = ZString("Error activating OpenGL context. ");
  error_.Append(ZString(ZGLXLayer::LastErrorText().c_str()));
  return false;
}

bool ZDrawerOpenGL::SetUp(ZControl* windowControl) {
  windowControl_ = windowControl;
  if (!MakeCurrent()) return false;
  ZGuardReportVoid("ZDrawerOpenGL::SetUp", [&] {
    ZOpenGLState& state = ZOpenGLState::Get();
    state.DeletePendingTextures();
    // A swap that waits for the display's refresh would hold the GUI thread, which the
    // host and every other editor share, once per window and frame.
    ZGLXLayer::SetSwapInterval(window_, 0);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    state.maxTextureSize = maxSize;
    if (maxSize <= 2048) state.nonPowerOfTwo = false;
    const bool entryPoints = ZGLXLayer::InitEntryPoints();
    if (!entryPoints) state.nonPowerOfTwo = true;
    if (maxSize > 4096 && entryPoints && ZGLXLayer::HasFrameBufferObjects() &&
        ZGlobalGUISettings::Get().enable.load() != 2 && !frameBuffer_) {
      while (glGetError() != GL_NO_ERROR) {
      }
      glGenFramebuffers(1, &frameBuffer_);
      if (glGetError() != GL_NO_ERROR) frameBuffer_ = 0;
      if (frameBuffer_) {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
        glGenTextures(1, &frameTexture_);
        if (glGetError() != GL_NO_ERROR) {
          frameTexture_ = 0;
          ReleaseFrameBuffer();
        } else {
          glBindTexture(GL_TEXTURE_2D, frameTexture_);
          UpdateFrameBuffer();
        }
      }
    }
    if (entryPoints) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
    ZGLXLayer::MakeCurrent(0, nullptr);
  });
  if (!frameBuffer_ && windowControl_) windowControl_->SetFlag(kFlagFullRepaint, true);
  return true;
}

int32_t ZDrawerOpenGL::UpdateFrameBuffer() {
  if (!frameBuffer_) return 0;
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  const bool npot = ZOpenGLState::Get().nonPowerOfTwo;
  // Before the first frame (set-up) the size is 0: a texture of no pixels would leave the
  // frame buffer incomplete and lost for good.
  const int32_t width = FrameBufferSide(std::max(1, logicalWidth_), npot);
  const int32_t height = FrameBufferSide(std::max(1, logicalHeight_), npot);
  if (width == frameTextureWidth_ && height == frameTextureHeight_) return 1;
  frameTextureWidth_ = width;
  frameTextureHeight_ = height;
  glBindTexture(GL_TEXTURE_2D, frameTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture_, 0);
  const GLenum attachment = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &attachment);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return 2;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ReleaseFrameBuffer();
  return 0;
}

bool ZDrawerOpenGL::BeginFrame(int32_t width, int32_t height, double scaleX, double scaleY) {
  if (!MakeCurrent()) return false;
  ZOpenGLState& state = ZOpenGLState::Get();
  state.DeletePendingTextures();
  logicalWidth_ = width;
  logicalHeight_ = height;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  scaled_ = std::fabs(scaleX - 1.0) >= 1e-10 || std::fabs(scaleY - 1.0) >= 1e-10;
  deviceWidth_ = int32_t(std::lround(width * scaleX));
  deviceHeight_ = int32_t(std::lround(height * scaleY));
  // Mesa's software rasterizers learn a window's size only at a swap: the first frame at
  // a new size (a dialog or menu laid out after its window was made, a resized editor)
  // would be drawn at the old one and never shown whole. There one swap first, of the
  // picture already shown, makes them take the new size. Nowhere else: a hardware
  // driver's back buffer is undefined after a swap and new at a new size, so that swap
  // would show garbage for a frame.
  if (swapAtNewSize_ && (deviceWidth_ != swappedWidth_ || deviceHeight_ != swappedHeight_)) {
    ZGLXLayer::SwapBuffers(window_);
    swappedWidth_ = deviceWidth_;
    swappedHeight_ = deviceHeight_;
  }
  const int32_t result = UpdateFrameBuffer();
  if (windowControl_) windowControl_->SetFlag(kFlagFullRepaint, result != 1);
  clip_ = ZRect(0, 0, width - 1, height - 1);
  clipChanged_ = false;
  const bool fb = frameBuffer_ != 0;
  const int32_t targetWidth = fb ? logicalWidth_ : deviceWidth_;
  const int32_t targetHeight = fb ? logicalHeight_ : deviceHeight_;
  glViewport(0, 0, targetWidth, targetHeight);
  glScissor(0, 0, targetWidth, targetHeight);
  if (!fb) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, double(logicalWidth_), double(logicalHeight_), 0.0, 0.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0.5f, 0.5f, 0.0f);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glDisable(GL_POLYGON_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  clipChanged_ = false;
  return true;
}

void ZDrawerOpenGL::EndFrame() {
  if (!context_) return;
  if (lineStripCount_ > 0) EndLine();
  if (frameBuffer_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, deviceWidth_, deviceHeight_);
    clip_ = ZRect(0, 0, deviceWidth_ - 1, deviceHeight_ - 1);
    ScissorFromClip();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glColor4ub(255, 255, 255, 255);
    glBindTexture(GL_TEXTURE_2D, frameTexture_);
    const GLint filter = scaled_ ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    finalU_ = double(logicalWidth_) / frameTextureWidth_;
    finalV_ = double(logicalHeight_) / frameTextureHeight_;
    const float u = float(finalU_), v = float(finalV_);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, v);
    glVertex2i(0, 0);
    glTexCoord2f(u, v);
    glVertex2i(logicalWidth_, 0);
    glTexCoord2f(u, 0.0f);
    glVertex2i(logicalWidth_, logicalHeight_);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(0, logicalHeight_);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  DrawVeil();
  glFlush();
  ++framesDrawn_;
  ZGLXLayer::SwapBuffers(window_);
  ZGLXLayer::MakeCurrent(0, nullptr);
}

void ZDrawerOpenGL::DrawVeil() {
  ZGuardReportVoid("ZDrawerOpenGL::EndFrame (veil)", [&] {
    // A window that takes no input while another is modal, or that has a dialog open, is
    // dimmed by its style's inactive overlay.
    if (!windowControl_ || (windowControl_->IsInputAllowed() && !windowControl_->FindOwnedDialog())) return;
    ZStyle* style = windowControl_->GetStyle();
    if (!style) return;
    ZColor veil;
    style->GetWindowStyle(windowControl_)->GetInactiveOverlayColor(veil, windowControl_);
    if (veil.alpha == 0) return;
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Pixel centres on integers again (the frame buffer's quad dropped the offset).
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.5f, 0.5f, 0.0f);
    FillRectangle(0, 0, deviceWidth_ - 1, deviceHeight_ - 1, veil, 1);
  });
}

bool ZDrawerOpenGL::GetScreenShot(ZBitmap& bitmap) {
  return ZGuardReport("ZDrawerOpenGL::GetScreenShot", false, [&] {
    if (deviceWidth_ <= 0 || deviceHeight_ <= 0 || !MakeCurrent()) return false;
    bitmap.SetSize(deviceWidth_, deviceHeight_);
    ZOpenGLState::Get().DeletePendingTextures();
    // The back buffer still holds the frame the swap showed.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, deviceWidth_, deviceHeight_, GL_BGRA, GL_UNSIGNED_BYTE, bitmap.Pixels);
    if (frameBuffer_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ZGLXLayer::MakeCurrent(0, nullptr);
    bitmap.SetAlpha(255);
    bitmap.FlipVertical();
    return true;
  });
}

void ZDrawerOpenGL::ReleaseSharedContext() {
  ZOpenGLState& state = ZOpenGLState::Get();
  // Every texture record: through its image where it has one, so the image forgets it.
  for (;;) {
    ZOpenGLTexture* last = nullptr;
    {
      ZScopedLock hold(state.textureLock);
      if (state.liveTextures.empty()) break;
      last = state.liveTextures.back();
    }
    ZImage* image = last->ownerBitmap ? static_cast<ZImage*>(last->ownerBitmap) : last->ownerMask;
    if (image && image->Texture) {
      image->SetTexture(nullptr);
    } else {
      delete last;
    }
    // A sub-texture whose image holds no record any more is left: drop it directly.
    ZScopedLock hold(state.textureLock);
    if (!state.liveTextures.empty() && state.liveTextures.back() == last) {
      state.liveTextures.pop_back();
    }
  }
  if (state.sharedContext) {
    if (ZGLXLayer::MakeCurrent(state.hiddenWindow, state.sharedContext)) state.DeletePendingTextures();
    ZGLXLayer::MakeCurrent(0, nullptr);
    void* shared = state.sharedContext;
    {
      ZScopedLock hold(state.textureLock);
      state.sharedContext = nullptr;
    }
    ZGLXLayer::DestroyContext(shared);
  }
  {
    ZScopedLock hold(state.textureLock);
    state.nameQueue.clear();
  }
  if (state.hiddenWindow) ZGLXLayer::DestroyHiddenWindow(state.hiddenWindow);
  state.hiddenWindow = 0;
}

void ZDrawerOpenGL::ApplyBlendOperation(int32_t blendOp) {
  switch (blendOp) {
  case 3: glBlendFunc(GL_ZERO, GL_SRC_COLOR); break;
  case 12: glBlendFunc(GL_ONE, GL_ZERO); break;
  case 14: glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO); break;
  case 15: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
  case 16: glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR); break;
  default: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
  }
}

void ZDrawerOpenGL::SetClipRect(const ZRect& rect) {
  if (rect.left == clip_.left && rect.top == clip_.top && rect.right == clip_.right && rect.bottom == clip_.bottom)
    return;
  clip_ = rect;
  clipChanged_ = true;
}

void ZDrawerOpenGL::ScissorFromClip() {
  int32_t l = clip_.left, t = clip_.top, r = clip_.right, b = clip_.bottom;
  const bool fb = frameBuffer_ != 0;
  if (!fb && scaled_) {
    l = int32_t(std::lround(l * scaleX_));
    r = int32_t(std::lround(r * scaleX_));
    t = int32_t(std::lround(t * scaleY_));
    b = int32_t(std::lround(b * scaleY_));
  }
  const int32_t h = fb ? logicalHeight_ : deviceHeight_;
  // An empty clip gives an empty box (a negative size would be a GL error).
  glScissor(l, h - 1 - b, std::max(0, r - l + 1), std::max(0, b - t + 1));
}

void ZDrawerOpenGL::ApplyClip() {
  if (!clipChanged_) return;
  clipChanged_ = false;
  ScissorFromClip();
}

// The style services belong to the per-control drawers; here they go to the drawer that
// answers them for the window, if any.
ZAlphaMask* ZDrawerOpenGL::GetStdIcon(int32_t index) { return StyleDrawer ? StyleDrawer->GetStdIcon(index) : nullptr; }
ZBitmap* ZDrawerOpenGL::GetStdBitmap(int32_t index) {
  return StyleDrawer ? StyleDrawer->GetStdBitmap(index) : nullptr;
}
ZFont* ZDrawerOpenGL::GetStdFont(int32_t index) { return StyleDrawer ? StyleDrawer->GetStdFont(index) : nullptr; }
ZColor ZDrawerOpenGL::GetStdColor(int32_t index) { return StyleDrawer ? StyleDrawer->GetStdColor(index) : ZColor(); }
ZColor ZDrawerOpenGL::AdjustColor(ZColor color) { return StyleDrawer ? StyleDrawer->AdjustColor(color) : color; }
int32_t ZDrawerOpenGL::GetStdMetric(int32_t index) { return StyleDrawer ? StyleDrawer->GetStdMetric(index) : 0; }
int32_t ZDrawerOpenGL::ScaleX(int32_t length) { return StyleDrawer ? StyleDrawer->ScaleX(length) : length; }
int32_t ZDrawerOpenGL::ScaleY(int32_t length) { return StyleDrawer ? StyleDrawer->ScaleY(length) : length; }
uint8_t ZDrawerOpenGL::GetState() { return StyleDrawer ? StyleDrawer->GetState() : 0; }
void ZDrawerOpenGL::SetState(uint8_t state) {
  if (StyleDrawer) StyleDrawer->SetState(state);
}
