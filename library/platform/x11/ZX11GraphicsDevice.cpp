/*
 * Provides drawing contexts and pixel sections behind untyped handles, and shows sections in X
 * windows. A caller creates a section, paints into its memory, selects it into a memory context
 * and blits that to a window context. A 32-bit section lives in a segment shared with the server
 * where that works, otherwise in heap memory; 8-bit sections use the heap and are converted
 * through their palette when shown. Requests that may be refused are followed by a sync, so the
 * failure shows up in the call that caused it.
 */
#include "library/platform/x11/ZX11GraphicsDevice.h"

#include "library/platform/x11/ZX11Display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kSectionMagic = 0x5345434Eu;  // "SECN"
constexpr uint32_t kContextMagic = 0x4354584Eu;  // "CTXN"
// Larger sections are refused (the bitmaps above stay within 256 MiB).
constexpr int64_t kMaxSectionBytes = int64_t(1) << 30;

// Owns its pixel memory, a shared segment or a heap block. The image is only a view of that
// memory, so its data pointer is cleared before the image is destroyed.
struct Section {
  uint32_t magic = kSectionMagic;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 32;
  int64_t stride = 0;
  uint8_t* bits = nullptr;
  bool shared = false;
  XShmSegmentInfo shm{};
  XImage* image = nullptr;  // the shared image, or the heap memory's image once shown
  uint32_t palette[256] = {};
};

// A window context has a drawable and a GC; a memory context has neither and serves only to hold a
// selected section. It does not own that section, which must stay alive as long as it is selected.
struct Context {
  uint32_t magic = kContextMagic;
  bool memory = false;
  Window window = 0;
  GC gc = nullptr;
  Section* selected = nullptr;
};

// Both structs begin with their magic number, so a handle of either kind can be read this way to
// tell which it is. Null and the other kind give null.
Section* AsSection(void* object) {
  auto* s = static_cast<Section*>(object);
  return s && s->magic == kSectionMagic ? s : nullptr;
}

Context* AsContext(void* object) {
  auto* c = static_cast<Context*>(object);
  return c && c->magic == kContextMagic ? c : nullptr;
}

// The screen's visual when it takes 32-bit pixels in the bitmaps' byte order.
bool UsableVisual(Display* display, Visual*& visual, int& depth) {
  const int screen = DefaultScreen(display);
  visual = DefaultVisual(display, screen);
  depth = DefaultDepth(display, screen);
  return (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
         visual->blue_mask == 0xFF;
}

// Sets bits, image and shared only on success; after a failure the caller goes on to heap memory
// with the same section.
bool AttachShared(Section& s, Display* display) {
  Visual* visual = nullptr;
  int depth = 0;
  if (!UsableVisual(display, visual, depth)) return false;
  XImage* image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &s.shm, unsigned(s.width),
                                  unsigned(s.height));
  if (!image) return false;
  // The server's row length must match the packed rows, or x + y * width would address the wrong
  // pixel.
  if (image->bits_per_pixel != 32 || image->bytes_per_line != s.width * 4) {
    XDestroyImage(image);
    return false;
  }
  s.shm.shmid = shmget(IPC_PRIVATE, size_t(s.stride) * size_t(s.height), IPC_CREAT | 0600);
  if (s.shm.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  void* address = shmat(s.shm.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(s.shm.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return false;
  }
  s.shm.shmaddr = image->data = static_cast<char*>(address);
  s.shm.readOnly = False;
  // XShmAttach only queues a request, and a server that cannot reach the segment, such as one on
  // another machine, refuses later. Clearing the old error, syncing and then reading the error
  // ties the answer to this attach.
  ZX11Display::TakeLastError();
  const Bool attached = XShmAttach(display, &s.shm);
  XSync(display, False);
  const bool refused = ZX11Display::TakeLastError() != 0 || !attached;
  // The segment goes away with its last detachment.
  shmctl(s.shm.shmid, IPC_RMID, nullptr);
  if (refused) {
    shmdt(address);
    image->data = nullptr;
    XDestroyImage(image);
    return false;
  }
  s.image = image;
  s.bits = static_cast<uint8_t*>(address);
  s.shared = true;
  return true;
}

Section* NewSection(int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (width <= 0 || height <= 0) return nullptr;
  // Rows are packed (no padding), so a bitmap indexes the memory as x + y * width.
  const int64_t stride = int64_t(width) * (bitsPerPixel / 8);
  if (stride * height > kMaxSectionBytes) return nullptr;
  auto* s = new (std::nothrow) Section;
  if (!s) return nullptr;
  s->width = width;
  s->height = height;
  s->bitsPerPixel = bitsPerPixel;
  s->stride = stride;
  // Only 32-bit sections try shared memory, because the server could not show palette indices
  // directly.
  if (bitsPerPixel == 32 && ZX11Display::HasSharedMemory() && AttachShared(*s, ZX11Display::Get())) return s;
  // aligned_alloc needs a size that is a multiple of the alignment: an 8-bit section of 5 by 3
  // takes 15 bytes, rounded up to 32. This memory is not cleared.
  const size_t bytes = (size_t(stride) * size_t(height) + 31) & ~size_t(31);
  s->bits = static_cast<uint8_t*>(std::aligned_alloc(32, bytes));
  if (!s->bits) {
    delete s;
    return nullptr;
  }
  return s;
}

void FreeSection(Section* s) {
  Display* display = ZX11Display::Get();
  // The segment was already marked for removal when it was attached, so it disappears once both
  // the server and this process have detached. With a broken connection only our own side is left
  // to detach.
  if (s->shared) {
    if (display) XShmDetach(display, &s->shm);
    shmdt(s->shm.shmaddr);
  } else {
    std::free(s->bits);
  }
  if (s->image) {
    s->image->data = nullptr;  // the memory was ours
    XDestroyImage(s->image);
  }
  s->magic = 0;
  delete s;
}

// The section's rectangle (sx, sy, w, h) shown at (x, y) of the window.
bool PutSection(Display* display, Context& target, Section& s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                int32_t sy) {
  // Cut the rectangle to the section (the screen side is cut by the server).
  if (sx < 0) {
    // A negative start moves the screen position along with it: sx -3, x 10, w 8 become sx 0, x
    // 13, w 5, so the remaining pixels land where they would have been.
    w += sx;
    x -= sx;
    sx = 0;
  }
  if (sy < 0) {
    h += sy;
    y -= sy;
    sy = 0;
  }
  // With a section 100 wide and sx 95, a width of 10 is cut to 5. When nothing remains the call
  // still counts as a success.
  w = int32_t(std::min<int64_t>(w, int64_t(s.width) - sx));
  h = int32_t(std::min<int64_t>(h, int64_t(s.height) - sy));
  if (w <= 0 || h <= 0) return true;
  Visual* visual = nullptr;
  int depth = 0;
  if (!UsableVisual(display, visual, depth)) return false;
  if (s.shared) {
    XShmPutImage(display, target.window, target.gc, s.image, sx, sy, x, y, unsigned(w), unsigned(h), False);
    // The server reads the segment when it runs the request: finish before the caller
    // paints into it again.
    XSync(display, False);
    return true;
  }
  if (s.bitsPerPixel == 32) {
    // Made at the first showing and kept for later ones; FreeSection destroys it.
    if (!s.image) {
      s.image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, reinterpret_cast<char*>(s.bits),
                             unsigned(s.width), unsigned(s.height), 32, int(s.stride));
      if (!s.image) return false;
    }
    // XPutImage copies the pixels into the request, so the caller may paint again at once and a
    // flush is enough, unlike the shared path above.
    XPutImage(display, target.window, target.gc, s.image, sx, sy, x, y, unsigned(w), unsigned(h));
    XFlush(display);
    return true;
  }
  // Indices: the rectangle through the colour table into a temporary 32-bit image.
  auto* converted = static_cast<uint32_t*>(std::malloc(size_t(w) * size_t(h) * 4));
  if (!converted) return false;
  for (int32_t row = 0; row < h; ++row) {
    // One byte per pixel: sy + row rows down, then sx bytes in.
    const uint8_t* in = s.bits + (int64_t(sy) + row) * s.stride + sx;
    uint32_t* out = converted + int64_t(row) * w;
    for (int32_t col = 0; col < w; ++col) out[col] = s.palette[in[col]];
  }
  XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, reinterpret_cast<char*>(converted),
                               unsigned(w), unsigned(h), 32, w * 4);
  if (!image) {
    std::free(converted);
    return false;
  }
  XPutImage(display, target.window, target.gc, image, 0, 0, x, y, unsigned(w), unsigned(h));
  XFlush(display);
  // XDestroyImage would free the pixels too; clearing the pointer leaves that to the free below.
  image->data = nullptr;
  XDestroyImage(image);
  std::free(converted);
  return true;
}

} // namespace

void* ZX11GraphicsDevice::GetWindowContext(uint64_t window) {
  Display* display = ZX11Display::Get();
  if (!display) return nullptr;
  // Window 0 stands for the whole screen, drawn on through the root window.
  const Window drawable = window ? Window(window) : DefaultRootWindow(display);
  ZX11Display::TakeLastError();
  GC gc = XCreateGC(display, drawable, 0, nullptr);
  // XCreateGC returns a GC even for a window that no longer exists; the server's error is known
  // only after the sync.
  XSync(display, False);
  if (!gc || ZX11Display::TakeLastError() != 0) {
    if (gc) XFreeGC(display, gc);
    return nullptr;
  }
  // Children paint over what a focus frame crosses on the screen.
  XSetSubwindowMode(display, gc, window ? ClipByChildren : IncludeInferiors);
  auto* c = new Context;
  c->window = drawable;
  c->gc = gc;
  return c;
}

void ZX11GraphicsDevice::ReleaseWindowContext(uint64_t, void* context) { DeleteContext(context); }

void* ZX11GraphicsDevice::CreateCompatibleContext(void*) {
  auto* c = new (std::nothrow) Context;
  if (c) c->memory = true;
  return c;
}

// Takes contexts and sections alike, which is why DeleteObject can forward to it. Null or a handle
// of neither kind does nothing.
void ZX11GraphicsDevice::DeleteContext(void* handle) {
  if (Context* c = AsContext(handle)) {
    if (c->gc) {
      if (Display* display = ZX11Display::Get()) XFreeGC(display, c->gc);
    }
    c->magic = 0;
    delete c;
    return;
  }
  if (Section* s = AsSection(handle)) FreeSection(s);
}

// A null object deselects. The previous selection may itself be null, so callers must look at
// error, not at the result, to detect a failure.
void* ZX11GraphicsDevice::SelectObject(void* context, void* object, int32_t& error) {
  Context* c = AsContext(context);
  Section* s = AsSection(object);
  if (!c || !c->memory || (object && !s)) {
    error = 1;
    return nullptr;
  }
  Section* previous = c->selected;
  c->selected = s;
  error = 0;
  return previous;
}

bool ZX11GraphicsDevice::DrawFocusRect(void* context, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Context* c = AsContext(context);
  Display* display = ZX11Display::Get();
  if (!c || c->memory || !display) return false;
  if (right - int64_t(left) < 1 || bottom - int64_t(top) < 1) return true;
  // Every other pixel of the outline, on the screen's checkerboard ((x + y) even), inverted:
  // each outline pixel once, so a second frame at the same place erases the first.
  const int64_t w = int64_t(right) - left, h = int64_t(bottom) - top;
  if (w > 0x4000 || h > 0x4000) return false;
  std::vector<XPoint> points;
  points.reserve(size_t(w + h) * 2);
  auto dot = [&](int64_t x, int64_t y) {
    if (((x + y) & 1) == 0) points.push_back(XPoint{short(x), short(y)});
  };
  // The top and bottom rows take the corners, and the sides below skip them. The h > 1 and w > 1
  // tests keep a frame one pixel thick from listing a pixel twice, which would invert it back. A 3
  // by 3 frame at (0, 0) yields just its four corners.
  for (int64_t x = left; x < right; ++x) {
    dot(x, top);
    if (h > 1) dot(x, bottom - 1);
  }
  for (int64_t y = int64_t(top) + 1; y < int64_t(bottom) - 1; ++y) {
    dot(left, y);
    if (w > 1) dot(right - 1, y);
  }
  XGCValues saved;
  // The same GC serves BitBlt, so its function and foreground are put back afterwards; with GXxor
  // left in place, pictures would be mixed with what is on the screen.
  XGetGCValues(display, c->gc, GCFunction | GCForeground, &saved);
  XSetFunction(display, c->gc, GXxor);
  XSetForeground(display, c->gc, 0xFFFFFF);
  // Sent in batches: 5000 points go out as 4096 and 904.
  for (size_t i = 0; i < points.size(); i += 4096)
    XDrawPoints(display, c->window, c->gc, points.data() + i, int(std::min<size_t>(4096, points.size() - i)),
                CoordModeOrigin);
  XChangeGC(display, c->gc, GCFunction | GCForeground, &saved);
  XFlush(display);
  return true;
}

bool ZX11GraphicsDevice::BitBlt(void* context, int32_t x, int32_t y, int32_t width, int32_t height, void* source,
                                int32_t sx, int32_t sy, uint32_t rop) {
  Context* target = AsContext(context);
  Context* from = AsContext(source);
  Display* display = ZX11Display::Get();
  // The target must be a window context; the source may be a window, copied within the server, or
  // a memory context with a section selected.
  if (!target || target->memory || !from || !display || rop != kSourceCopy) return false;
  if (width <= 0 || height <= 0) return true;
  if (from->memory) {
    if (!from->selected) return false;
    return PutSection(display, *target, *from->selected, x, y, width, height, sx, sy);
  }
  XCopyArea(display, from->window, target->window, target->gc, sx, sy, unsigned(width), unsigned(height), x, y);
  XFlush(display);
  return true;
}

void* ZX11GraphicsDevice::CreateSection32(int32_t width, int32_t height, void** bits) {
  Section* s = NewSection(width, height, 32);
  // On failure the caller's pointer is set to null as well, so it does not keep an old address.
  if (bits) *bits = s ? s->bits : nullptr;
  return s;
}

void* ZX11GraphicsDevice::CreateSection8(int32_t width, int32_t height, void** bits, const uint32_t* palette) {
  Section* s = NewSection(width, height, 8);
  // Copies all 256 entries, so the caller's table must have that many. Without a table the entries
  // stay 0 and each index shows as black.
  if (s && palette) std::memcpy(s->palette, palette, sizeof s->palette);
  if (bits) *bits = s ? s->bits : nullptr;
  return s;
}

void ZX11GraphicsDevice::DeleteObject(void* object) { DeleteContext(object); }

bool ZX11GraphicsDevice::GetObjectSize(void* object, int32_t& width, int32_t& height) {
  Section* s = AsSection(object);
  if (!s) return false;
  width = s->width;
  height = s->height;
  return true;
}

bool ZX11GraphicsDevice::IsSharedSection(void* object) {
  Section* s = AsSection(object);
  return s && s->shared;
}
