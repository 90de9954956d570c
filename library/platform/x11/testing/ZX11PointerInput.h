// ZX11PointerInput.h
//
// Test support: pointer and key input injected into the X server (the XTEST extension),
// so that the toolkit under test receives it exactly as it would from a user, through
// whatever windows lie under the pointer, and a capture of what the screen shows.
//
//   ZX11PointerInput input;
//   if (!input.Open()) fail();             // no display, or no XTEST
//   input.MoveTo(400, 300);                 // root coordinates
//   input.Button(3, true);  input.Button(3, false);
//   std::vector<uint32_t> pixels;  int32_t w = 0, h = 0;
//   input.CaptureRoot(pixels, w, h);        // 0xFFRRGGBB, row by row
//
// One thread; every call waits for the server (XSync) before it returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

class ZX11PointerInput {
public:
  ZX11PointerInput() = default;
  ~ZX11PointerInput();
  ZX11PointerInput(const ZX11PointerInput&) = delete;
  ZX11PointerInput& operator=(const ZX11PointerInput&) = delete;

  // Connects to the display and checks for XTEST; false when either is missing.
  bool Open();
  uint64_t Root() const;

  void MoveTo(int32_t rootX, int32_t rootY);
  // X button numbers: 1 left, 2 middle, 3 right.
  void Button(uint32_t button, bool press);
  // A key by its X keysym name ("Escape", "Return").
  bool Key(const std::string& keysymName, bool press);

  // Every window of the tree below the root, parents before their children.
  std::vector<uint64_t> Windows();
  std::string WindowClass(uint64_t window);
  bool IsShown(uint64_t window);
  bool IsOverrideRedirect(uint64_t window);
  // The window's place on the screen and its size; false when it does not exist.
  bool RootGeometry(uint64_t window, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
  // The screen's pixels as 0xFFRRGGBB, row by row.
  bool CaptureRoot(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);

private:
  _XDisplay* display_ = nullptr;
};
