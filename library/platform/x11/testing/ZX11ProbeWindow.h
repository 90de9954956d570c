// ZX11ProbeWindow.h
//
// Test support: a plain top-level X11 window, mapped and waited for (MapNotify, so tests
// synchronise on the event), and a read-back of its pixels with XGetImage. Without a
// display Id() is 0 and Read fails.
//
//   ZX11ProbeWindow window(64, 48);
//   if (!window.Id()) GTEST_SKIP();
//   std::vector<uint32_t> pixels;
//   window.Read(0, 0, 64, 48, pixels);     // 0x00RRGGBB each
#pragma once

#include <cstdint>
#include <vector>

class ZX11ProbeWindow {
public:
  ZX11ProbeWindow(int32_t width, int32_t height);
  ~ZX11ProbeWindow();
  ZX11ProbeWindow(const ZX11ProbeWindow&) = delete;
  ZX11ProbeWindow& operator=(const ZX11ProbeWindow&) = delete;

  uint64_t Id() const { return window_; }
  // The rectangle's pixels, row after row, as 0x00RRGGBB; false without a window.
  bool Read(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<uint32_t>& out) const;

private:
  uint64_t window_ = 0;
};
