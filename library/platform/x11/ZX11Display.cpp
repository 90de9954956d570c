/*
 * Opens an Xlib connection on first use and keeps its state in process-wide atomics, which Xlib's
 * callbacks write and the accessors read from whichever thread asks. Get goes through call_once,
 * so the handlers are installed before XOpenDisplay runs and a failed open is not tried again.
 * Once the connection is marked broken the pointer stays stored but is no longer handed out.
 */
#include "library/platform/x11/ZX11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <atomic>
#include <mutex>

namespace {

std::once_flag gOpenOnce;
std::atomic<Display*> gDisplay{nullptr};
std::atomic<bool> gBroken{false};
std::atomic<bool> gShm{false};
std::atomic<int> gLastError{0};
std::atomic<long> gErrorCount{0};

int RecordError(Display*, XErrorEvent* event) {
  gLastError.store(event->error_code, std::memory_order_relaxed);
  gErrorCount.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

// Xlib calls the I/O error handler when the connection is lost, then the exit handler,
// whose default ends the process. Ours mark the connection broken and return.
int RecordIOError(Display*) {
  gBroken.store(true, std::memory_order_release);
  return 0;
}

void KeepRunning(Display*, void*) { gBroken.store(true, std::memory_order_release); }

void Open() {
  XInitThreads();
  XSetErrorHandler(RecordError);
  XSetIOErrorHandler(RecordIOError);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  XSetIOErrorExitHandler(display, KeepRunning, nullptr);
  int major = 0, minor = 0;
  Bool pixmaps = False;
  // Stored before gDisplay is published, so a caller that gets the connection also sees this
  // answer.
  gShm.store(XShmQueryVersion(display, &major, &minor, &pixmaps) == True, std::memory_order_relaxed);
  gDisplay.store(display, std::memory_order_release);
}

} // namespace

_XDisplay* ZX11Display::Get() {
  std::call_once(gOpenOnce, Open);
  if (gBroken.load(std::memory_order_acquire)) return nullptr;
  return gDisplay.load(std::memory_order_acquire);
}

bool ZX11Display::HasSharedMemory() { return Get() != nullptr && gShm.load(std::memory_order_relaxed); }

void ZX11Display::Sync() {
  if (Display* display = Get()) XSync(display, False);
}

// Reads and clears in one step. A later error overwrites an earlier one, so this is the newest
// code.
int ZX11Display::TakeLastError() { return gLastError.exchange(0, std::memory_order_relaxed); }

long ZX11Display::ErrorCount() { return gErrorCount.load(std::memory_order_relaxed); }
