// ZX11TestClient.h
//
// Test support: another X client on a connection of its own, as a host application or a
// file manager would be. It makes plain windows (a host's parent window), reads pixels,
// the window tree and properties back, sends forged events to the toolkit's windows and
// plays the source side of an XDND drop. Without a display Open fails.
//
//   ZX11TestClient host;
//   if (!host.Open()) GTEST_SKIP();
//   uint64_t parent = host.CreateWindow(400, 300, true);
//   ... embed into parent ...
//   host.Children(parent);                       // the editor's window
//   host.Pixel(parent, 70, 50);                  // 0x336699
//
// One thread; every call waits for the server (XSync) before it answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

class ZX11TestClient {
public:
  ZX11TestClient() = default;
  ~ZX11TestClient();
  ZX11TestClient(const ZX11TestClient&) = delete;
  ZX11TestClient& operator=(const ZX11TestClient&) = delete;

  bool Open();
  _XDisplay* Display() const { return display_; }
  uint64_t Root();

  // A window of the root (override-redirect, black), selecting key and structure events;
  // mapped and waited for when asked. Placed at (x, y) of the screen: windows whose pixels
  // are read back must not cover each other.
  uint64_t CreateWindow(int32_t width, int32_t height, bool mapped, int32_t x = 0, int32_t y = 0);
  void DestroyWindow(uint64_t window);
  std::vector<uint64_t> Children(uint64_t window);
  uint64_t Parent(uint64_t window);
  // Position relative to the parent, and size; false when the window does not exist.
  bool Geometry(uint64_t window, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
  // 0x00RRGGBB of a pixel of the window's contents.
  uint32_t Pixel(uint64_t window, int32_t x, int32_t y);
  // The window's contents as the server has them, 0xFFRRGGBB top row first; false when
  // the window does not exist or is not viewable on the screen.
  bool ReadWindow(uint64_t window, int32_t& width, int32_t& height, std::vector<uint32_t>& pixels);
  // Writes the window's contents as a binary PPM picture when the environment variable
  // SORVELIN_SCREENSHOTS names a folder (for looking at what a test drew).
  void SaveScreenshot(uint64_t window, const char* name);
  // The WM_CLASS class of a window.
  std::string WindowClass(uint64_t window);
  bool IsMapped(uint64_t window);
  // Whether the window is kept away from the window manager (popups).
  bool IsOverrideRedirect(uint64_t window);
  // Sets (or with null deletes) the root's resource string, as xrdb does.
  void SetResources(const char* resources);
  // The window that has the keyboard focus.
  uint64_t FocusWindow();
  // The next event of that type for the window this connection received; false when
  // none arrived (after a sync).
  bool TakeEvent(uint64_t window, int type);

  // Forged input to another client's window.
  void SendButton(uint64_t window, bool press, uint32_t button, int32_t x, int32_t y, uint32_t state, uint32_t time);
  // A pointer move to (x, y) of the window with the buttons of `state` held (Button1Mask
  // 0x100 for a drag with the left button).
  void SendMotion(uint64_t window, int32_t x, int32_t y, uint32_t state, uint32_t time);
  void SendKey(uint64_t window, bool press, uint32_t keyCode, uint32_t state);
  void SendClientMessage(uint64_t window, const char* type, long l0, long l1, long l2, long l3, long l4);
  void SendExpose(uint64_t window, int32_t x, int32_t y, int32_t width, int32_t height);
  // The key code of a key symbol on this server.
  uint32_t KeyCode(uint32_t keysym);
  // A key code that types the key symbol: its own, or a free key code given it (the
  // server then tells every client of the new layout); 0 when no key code is free.
  uint32_t MapKeysym(uint32_t keysym);
  uint64_t Atom(const char* name);

  // XDND source: offers `uriList` from `source` and answers the target's request when
  // Serve runs; returns whether a XdndFinished accepting the drop arrived.
  void OfferDrop(uint64_t source, const std::string& uriList);
  void Serve();
  bool DropFinished(bool& accepted);

  // Makes the window the owner of the selection ("CLIPBOARD") without ever answering a
  // request for it, as a hung program would.
  void TakeSelection(uint64_t window, const char* selection);

  void Sync();

private:
  _XDisplay* display_ = nullptr;
  std::vector<uint64_t> windows_;
  uint64_t dropSource_ = 0;
  std::string dropData_;
};
