// ZGLXLayer.h
//
// OpenGL on X11 through GLX, as the OpenGL drawer needs it: the display with its GLX
// extension, one double-buffered RGBA visual (24 colour bits, 16 depth bits) shared by
// every window, an unmapped 1 x 1 window that holds the process-wide context, contexts
// sharing their objects with it, making a context current, swapping and the GL entry
// points of GLEW. Failures answer false or null; LastErrorText then describes the last
// X error the server reported since TakeErrors (or says there was none).
//
//   if (!ZGLXLayer::Open()) fail("..." + ZGLXLayer::LastErrorText());
//   uint64_t visual = ZGLXLayer::ChooseVisual();
//   void* context = ZGLXLayer::CreateContext(visual, shared);
//   ZGLXLayer::MakeCurrent(window, context);   ... GL calls ...   ZGLXLayer::SwapBuffers(window);
//   ZGLXLayer::MakeCurrent(0, nullptr);
//
// GUI thread. No Xlib or GL header here: contexts are opaque pointers, windows and
// visuals X ids.
#pragma once

#include <cstdint>
#include <string>

// What the server's GLX says of the renderer its contexts get (screen 0, renderer 0).
struct ZGLXRendererInfo {
  // Something answered: the extension, or a context's renderer string.
  bool known = false;
  // GLX_MESA_query_renderer answered, and its accelerated flag.
  bool hasAcceleratedFlag = false;
  bool accelerated = false;
  // The renderer's name ("llvmpipe (LLVM 15.0.6, 256 bits)", "AMD Radeon ...").
  std::string renderer;
};

class ZGLXLayer {
public:
  // Clears the recorded X errors (the start of a step whose errors LastErrorText tells).
  static void TakeErrors();
  // The server's text of the last X error since TakeErrors, or "No error description
  // available." when there was none. Clears it.
  static std::string LastErrorText();

  // The display is open and offers GLX.
  static bool Open();
  // The renderer: GLX_MESA_query_renderer's accelerated flag and device name where the
  // server has the extension, else the GL_RENDERER string of a context made for the
  // question on a hidden window (released again). Nothing known without GLX.
  static ZGLXRendererInfo QueryRenderer();
  // For tests: after `successes` more contexts are made, the next CreateContext fails
  // (answers null); a negative count makes none fail.
  static void FailContextCreationAfter(int32_t successes);
  // For tests: after `successes` more contexts are made current on a window, every later
  // MakeCurrent of a context fails, as with a driver that refuses its contexts after a GPU
  // reset or switch; a negative count makes none fail. Releasing (0, null) never fails.
  static void FailMakeCurrentAfter(int32_t successes);
  // For tests: called with the window just before each swap (null: none); returns the
  // hook it replaces.
  using SwapHook = void (*)(uint64_t window);
  static SwapHook SetSwapHook(SwapHook hook);
  // The visual id of the double-buffered RGBA visual with 24 colour and 16 depth bits
  // (0 when the server has none). The same answer every call.
  static uint64_t ChooseVisual();
  // An unmapped 1 x 1 window of the visual (0 on failure), and its end.
  static uint64_t CreateHiddenWindow(uint64_t visual);
  static void DestroyHiddenWindow(uint64_t window);
  // Whether a window can take contexts of the visual: it exists and has the visual's depth.
  static bool WindowAcceptsVisual(uint64_t window, uint64_t visual);
  // A context of the visual sharing its objects with `share` (null: none); null on failure.
  static void* CreateContext(uint64_t visual, void* share);
  static void DestroyContext(void* context);
  // Makes the context current on the window; (0, null) releases the current one.
  static bool MakeCurrent(uint64_t window, void* context);
  static void SwapBuffers(uint64_t window);
  // With a context current on the window: the number of refreshes a swap waits for
  // (GLX_EXT_swap_control, else GLX_MESA_swap_control); false where the server offers
  // neither (GLX_SGI_swap_control cannot ask for 0, so it is not used).
  static bool SetSwapInterval(uint64_t window, int32_t interval);
  // GLEW's GL and GLX entry points, with a context current; false when GLEW fails.
  static bool InitEntryPoints();
  // The frame buffer object entry points are there (after InitEntryPoints).
  static bool HasFrameBufferObjects();
  // The text of a GL error code ("invalid enumerant", ...; "unknown error" for others).
  static const char* ErrorName(uint32_t error);
};
