/*
 * Wraps the Xlib and GLX calls behind plain ids and pointers. The usual path is to open, choose a
 * visual, create a window and a context, make it current and then load the entry points, which
 * need that context. Visuals travel as ids and are looked up again when a call needs the full
 * record, so no Xlib structure outlives a call. Collect records the server's latest error in
 * gLastError, where it stays until it is reported or cleared. That error, the failure counters and
 * the swap hook are process-wide state.
 */
#include "library/platform/x11/ZGLXLayer.h"

#include "library/platform/x11/ZX11Display.h"

#include <GL/glew.h>
#include <GL/glxew.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>


namespace {

int gLastError = 0;
// Contexts still made before one fails (negative: none fails).
int32_t gContextsBeforeFailure = -1;
// Contexts still made current before every later one is refused (negative: none is).
int32_t gMakeCurrentsBeforeFailure = -1;
ZGLXLayer::SwapHook gSwapHook = nullptr;

constexpr int kRendererDeviceIdMESA = 0x8184;
constexpr int kRendererAcceleratedMESA = 0x8186;
using QueryRendererInteger = Bool (*)(Display*, int, int, int, unsigned int*);
using QueryRendererString = const char* (*)(Display*, int, int, int);

// Matches whole names in a space-separated list: "GLX_EXT_swap_control" is not found in
// "GLX_EXT_swap_control_tear", because the character after the match is an underscore. A null list
// holds nothing.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t length = std::strlen(name);
  for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length)
    if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
  return false;
}

void Collect() {
  // X errors arrive asynchronously, so without this round trip the error of a request just made
  // could turn up in a later step.
  ZX11Display::Sync();
  // Having no new error leaves an earlier one in place, so a successful cleanup does not hide why
  // a step failed.
  if (int e = ZX11Display::TakeLastError()) gLastError = e;
}

// The caller must release the result with XFree. Null means the default screen has no visual with
// this id.
XVisualInfo* FindVisual(Display* display, uint64_t visual) {
  XVisualInfo wanted{};
  wanted.visualid = VisualID(visual);
  wanted.screen = DefaultScreen(display);
  int count = 0;
  return XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &count);
}

} // namespace

void ZGLXLayer::TakeErrors() {
  ZX11Display::Sync();
  // The result is dropped on purpose: after the sync, this empties the record of errors from
  // earlier requests.
  ZX11Display::TakeLastError();
  gLastError = 0;
}

std::string ZGLXLayer::LastErrorText() {
  Collect();
  Display* display = ZX11Display::Get();
  const int error = gLastError;
  // Cleared before the early return, so an error is reported once even if its text cannot be
  // fetched.
  gLastError = 0;
  if (!display || error == 0) return "No error description available.";
  char text[256] = {};
  XGetErrorText(display, error, text, sizeof text);
  return text[0] ? std::string(text) : std::string("No error description available.");
}

bool ZGLXLayer::Open() {
  Display* display = ZX11Display::Get();
  if (!display) return false;
  int errorBase = 0, eventBase = 0;
  const bool ok = glXQueryExtension(display, &errorBase, &eventBase) == True;
  Collect();
  return ok;
}

ZGLXRendererInfo ZGLXLayer::QueryRenderer() {
  ZGLXRendererInfo info;
  Display* display = ZX11Display::Get();
  if (!display || !Open()) return info;
  const int screen = DefaultScreen(display);
  if (HasExtension(glXQueryExtensionsString(display, screen), "GLX_MESA_query_renderer")) {
    const auto integer = reinterpret_cast<QueryRendererInteger>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
    const auto text = reinterpret_cast<QueryRendererString>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererStringMESA")));
    unsigned int accelerated = 0;
    // Only an answered flag settles the query here. If the integer entry point is missing or
    // refuses, control falls through to the context below; a missing name merely leaves renderer
    // empty.
    if (integer && integer(display, screen, 0, kRendererAcceleratedMESA, &accelerated)) {
      info.known = info.hasAcceleratedFlag = true;
      info.accelerated = accelerated != 0;
      if (text)
        if (const char* name = text(display, screen, 0, kRendererDeviceIdMESA)) info.renderer = name;
      Collect();
      return info;
    }
  }
  // No extension: a context's own answer (made here, whatever a test injects).
  const uint64_t visual = ChooseVisual();
  const uint64_t window = visual ? CreateHiddenWindow(visual) : 0;
  void* context = nullptr;
  if (window)
    if (XVisualInfo* chosen = FindVisual(display, visual)) {
      context = glXCreateContext(display, chosen, nullptr, True);
      XFree(chosen);
    }
  if (context && MakeCurrent(window, context)) {
    if (const GLubyte* name = glGetString(GL_RENDERER)) {
      info.known = true;
      info.renderer = reinterpret_cast<const char*>(name);
    }
    // Released first, because GLX puts off destroying a context while it is current. The thread is
    // left with no current context, so a caller that had one must make it current again.
    MakeCurrent(0, nullptr);
  }
  // Both calls ignore null or 0, so this cleanup serves every partial failure above.
  DestroyContext(context);
  DestroyHiddenWindow(window);
  Collect();
  return info;
}

void ZGLXLayer::FailContextCreationAfter(int32_t successes) { gContextsBeforeFailure = successes; }

void ZGLXLayer::FailMakeCurrentAfter(int32_t successes) { gMakeCurrentsBeforeFailure = successes; }

ZGLXLayer::SwapHook ZGLXLayer::SetSwapHook(SwapHook hook) {
  SwapHook previous = gSwapHook;
  gSwapHook = hook;
  return previous;
}

uint64_t ZGLXLayer::ChooseVisual() {
  Display* display = ZX11Display::Get();
  if (!display) return 0;
  // The two flags stand alone, the other names are each followed by a value, and None ends the
  // list. glXChooseVisual treats the sizes as minimums.
  int attributes[] = {GLX_RGBA,      GLX_DOUBLEBUFFER, GLX_RED_SIZE,   8, GLX_GREEN_SIZE, 8,
                      GLX_BLUE_SIZE, 8,                GLX_DEPTH_SIZE, 16, None};
  XVisualInfo* info = glXChooseVisual(display, DefaultScreen(display), attributes);
  Collect();
  if (!info) return 0;
  const uint64_t id = info->visualid;
  XFree(info);
  return id;
}

uint64_t ZGLXLayer::CreateHiddenWindow(uint64_t visual) {
  Display* display = ZX11Display::Get();
  if (!display || !visual) return 0;
  XVisualInfo* info = FindVisual(display, visual);
  if (!info) return 0;
  const Window root = RootWindow(display, info->screen);
  XSetWindowAttributes attributes{};
  // The visual may differ from the root window's, and X refuses such a window with BadMatch unless
  // it gets a colormap of its own visual. The border pixel is set for the same reason, as the
  // inherited border needs equal depths.
  attributes.colormap = XCreateColormap(display, root, info->visual, AllocNone);
  attributes.border_pixel = 0;
  const Window window = XCreateWindow(display, root, 0, 0, 1, 1, 0, info->depth, InputOutput, info->visual,
                                      CWColormap | CWBorderPixel, &attributes);
  XFree(info);
  Collect();
  return window;
}

void ZGLXLayer::DestroyHiddenWindow(uint64_t window) {
  Display* display = ZX11Display::Get();
  if (!display || !window) return;
  XWindowAttributes attributes{};
  // The colormap's id was not kept at creation, so it has to be read back while the window still
  // exists.
  const bool known = XGetWindowAttributes(display, Window(window), &attributes) != 0;
  XDestroyWindow(display, Window(window));
  if (known && attributes.colormap != None) XFreeColormap(display, attributes.colormap);
  Collect();
}

bool ZGLXLayer::WindowAcceptsVisual(uint64_t window, uint64_t visual) {
  Display* display = ZX11Display::Get();
  if (!display || !window || !visual) return false;
  XWindowAttributes attributes{};
  const bool exists = XGetWindowAttributes(display, Window(window), &attributes) != 0;
  Collect();
  if (!exists) return false;
  XVisualInfo* info = FindVisual(display, visual);
  if (!info) return false;
  // Depth decides: a window of depth 32 is refused for a visual of depth 24.
  const bool ok = info->depth == attributes.depth;
  XFree(info);
  return ok;
}

void* ZGLXLayer::CreateContext(uint64_t visual, void* share) {
  Display* display = ZX11Display::Get();
  if (!display || !visual) return nullptr;
  // The injected failure happens once. After FailContextCreationAfter(2) two calls pass, the third
  // answers null and sets the counter to -1, and the fourth passes again.
  if (gContextsBeforeFailure == 0) {
    gContextsBeforeFailure = -1;
    return nullptr;
  }
  if (gContextsBeforeFailure > 0) --gContextsBeforeFailure;
  XVisualInfo* info = FindVisual(display, visual);
  if (!info) return nullptr;
  GLXContext context = glXCreateContext(display, info, static_cast<GLXContext>(share), True);
  XFree(info);
  Collect();
  return context;
}

void ZGLXLayer::DestroyContext(void* context) {
  Display* display = ZX11Display::Get();
  if (!display || !context) return;
  glXDestroyContext(display, static_cast<GLXContext>(context));
  Collect();
}

bool ZGLXLayer::MakeCurrent(uint64_t window, void* context) {
  Display* display = ZX11Display::Get();
  if (!display) return false;
  // Unlike the context counter, this one stays at 0, so each later call with a context fails until
  // the counter is set anew. A null context skips both tests and can still release.
  if (context && gMakeCurrentsBeforeFailure == 0) return false;
  if (context && gMakeCurrentsBeforeFailure > 0) --gMakeCurrentsBeforeFailure;
  // GLX wants drawable and context both set or both None, so a window passed with a null context
  // is replaced by 0.
  const bool ok = glXMakeCurrent(display, GLXDrawable(context ? window : 0), static_cast<GLXContext>(context)) == True;
  Collect();
  return ok;
}

void ZGLXLayer::SwapBuffers(uint64_t window) {
  Display* display = ZX11Display::Get();
  if (!display || !window) return;
  if (gSwapHook) gSwapHook(window);
  // No Collect follows, which spares each frame a round trip to the server; an error from the swap
  // is picked up by the next Collect.
  glXSwapBuffers(display, GLXDrawable(window));
}

bool ZGLXLayer::SetSwapInterval(uint64_t window, int32_t interval) {
  Display* display = ZX11Display::Get();
  if (!display || !window) return false;
  const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
  using IntervalEXT = void (*)(Display*, GLXDrawable, int);
  using IntervalMESA = int (*)(unsigned int);
  bool asked = false;
  // The EXT call names the window and returns nothing, so true means only that the request was
  // made. The MESA call acts on the current context and answers 0 on success. It takes an unsigned
  // count, hence negative intervals go to EXT alone.
  if (HasExtension(extensions, "GLX_EXT_swap_control")) {
    if (const auto set = reinterpret_cast<IntervalEXT>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")))) {
      set(display, GLXDrawable(window), interval);
      asked = true;
    }
  } else if (HasExtension(extensions, "GLX_MESA_swap_control") && interval >= 0) {
    if (const auto set = reinterpret_cast<IntervalMESA>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA"))))
      asked = set(unsigned(interval)) == 0;
  }
  Collect();
  return asked;
}

bool ZGLXLayer::InitEntryPoints() {
  if (glewInit() != GLEW_OK) return false;
  glxewInit();
  // GLEW probes entry points that the context may lack; the errors it leaves are not ours.
  while (glGetError() != GL_NO_ERROR) {
  }
  return true;
}

bool ZGLXLayer::HasFrameBufferObjects() { return GLEW_ARB_framebuffer_object != 0; }

// Returns string literals, so the caller may keep the pointer and must not free it.
const char* ZGLXLayer::ErrorName(uint32_t error) {
  switch (error) {
  case GL_NO_ERROR: return "no error";
  case GL_INVALID_ENUM: return "invalid enumerant";
  case GL_INVALID_VALUE: return "invalid value";
  case GL_INVALID_OPERATION: return "invalid operation";
  case GL_STACK_OVERFLOW: return "stack overflow";
  case GL_STACK_UNDERFLOW: return "stack underflow";
  case GL_OUT_OF_MEMORY: return "out of memory";
  case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
  default: return "unknown error";
  }
}
