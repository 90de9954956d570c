// ZX11Display.h
//
// The process's one connection to the X server. The first Get opens it, calling
// XInitThreads before any other Xlib call, and installs error handlers that record the
// server's errors instead of ending the process; a broken connection (the server went
// away) is marked and Get answers null from then on. Without a display (no DISPLAY, no
// server) Get answers null and every user falls back or fails with its own message.
//
//   _XDisplay* display = ZX11Display::Get();
//   if (!display) return false;                 // headless
//   ZX11Display::TakeLastError();               // clear, then
//   XShmAttach(display, &info);
//   ZX11Display::Sync();
//   if (ZX11Display::TakeLastError() != 0) ...  // the server refused
//
// No Xlib header here (the toolkit above the platform never sees one): Xlib's Display is
// struct _XDisplay. Thread-safe: Get may race from several threads, the connection opens once.
#pragma once

struct _XDisplay;

class ZX11Display {
public:
  // The connection, or null when there is none (never opened, failed or broken).
  static _XDisplay* Get();
  // True once a connection is open and not broken.
  static bool IsAvailable() { return Get() != nullptr; }
  // The server offers MIT-SHM images (false without a connection).
  static bool HasSharedMemory();
  // XSync without discarding events: every request sent so far has been processed and its
  // errors recorded.
  static void Sync();
  // The error code of the last error the server reported since the previous call (0 for
  // none), and clears it.
  static int TakeLastError();
  // The number of errors recorded since the connection opened (for diagnostics and tests).
  static long ErrorCount();
};
