// ZX11Window.h
//
// The native windows of the toolkit on X11: plain top-level windows without decorations
// (the toolkit draws its own frame), created unmapped, registered with the GUI queue and
// its procedure; mapping (override-redirect for popups), placement in root coordinates,
// re-parenting into a host's window, pointer and focus queries, the work area and the
// screen DPI. Every call needs the display (ZX11Display); without one each answers its
// failure value and does nothing.
//
//   ZX11Window::CreateInfo info{"Editor", "ZWindow7F00AB", 0, 0, 640, 400, false};
//   uint64_t w = ZX11Window::Create(info, &Procedure);
//   ZX11Window::Reparent(w, hostWindow, 0, 0);
//   ZX11Window::Show(w, false);
//
// GUI thread (the thread that runs the X11 connection's events). Rectangles are
// exclusive (ZPlatformRect); protocol errors are recorded by ZX11Display, never fatal.
#pragma once

#include "library/platform/x11/ZPlatformMessageQueue.h"

#include <cstdint>
#include <string>

class ZX11Window {
public:
  struct CreateInfo {
    std::string title;   // UTF-8
    std::string className;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 16;
    int32_t height = 16;
    bool taskbar = false;
  };

  static bool IsAvailable();
  // An unmapped window with the toolkit's event mask, WM_CLASS, WM_DELETE_WINDOW and no
  // decorations, registered with the GUI queue; 0 when the server refuses.
  static uint64_t Create(const CreateInfo& info, ZPlatformMessageQueue::Procedure procedure);
  // Destroys the window (a window of another client only leaves the queue).
  static void Destroy(uint64_t window);
  static bool Exists(uint64_t window);
  static void SetTitle(uint64_t window, const std::string& utf8);
  // Maps the window; a popup is mapped override-redirect (no window manager between it
  // and the toolkit).
  static void Show(uint64_t window, bool popup);
  static void Hide(uint64_t window);
  static void Raise(uint64_t window);
  static void Move(uint64_t window, int32_t x, int32_t y);
  static void Resize(uint64_t window, int32_t width, int32_t height);
  static void MoveResize(uint64_t window, int32_t x, int32_t y, int32_t width, int32_t height);
  // The window in root coordinates; false when it does not exist.
  static bool GetRect(uint64_t window, ZPlatformRect& rect);
  // Moves the window into `parent` (0: the root) at (x, y); false when the server refused.
  static bool Reparent(uint64_t window, uint64_t parent, int32_t x, int32_t y);
  // The window's parent (0 for the root or an unknown window).
  static uint64_t GetParent(uint64_t window);
  // The ancestor that is a child of the root (the window itself for a top-level window).
  static uint64_t TopLevelAncestor(uint64_t window);
  static void SetTransientFor(uint64_t window, uint64_t owner);
  static void Focus(uint64_t window);
  // The pointer in root coordinates and the modifier and button mask.
  static bool QueryPointer(int32_t& x, int32_t& y, uint32_t& mask);
  // The pointer relative to the window.
  static bool PointerInWindow(uint64_t window, int32_t& x, int32_t& y);
  static void WarpPointer(int32_t rootX, int32_t rootY);
  static bool GrabPointer(uint64_t window);
  static void UngrabPointer();
  // The root's _NET_WORKAREA when a window manager sets it, else the screen.
  static ZPlatformRect WorkArea();
  // The work area of the monitor nearest the area (root coordinates), of the primary
  // monitor for null (ZX11Monitors). Kept between changes of the screen (ZX11ScreenLayout).
  static ZPlatformRect WorkAreaNear(const ZPlatformRect* area);
  // The work area of the monitor nearest the window (the primary one's when it is gone).
  static ZPlatformRect WorkAreaOfWindow(uint64_t window);
  // The X resource Xft.dpi, 0 when it is not set.
  static double ResourceDpi();
  // Sends the key event (press or release) with the key code and state to the window.
  static bool SendKey(uint64_t target, bool press, uint32_t keyCode, uint32_t state);
  // Announces (XdndAware) or withdraws that the window takes dropped files.
  static void SetAcceptFiles(uint64_t window, bool accept);
  static void SetCursor(uint64_t window, uint64_t cursor);
  // Pushes every request to the server.
  static void Flush();
};
