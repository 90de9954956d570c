// ZX11ClickTracker.h
//
// Finds double clicks among button presses: a press of the same button on the same window
// within kInterval milliseconds and kDistance pixels of the previous press is a double
// click; the press after a double click starts afresh.
//
//   ZX11ClickTracker clicks;
//   clicks.Press(window, 1, 1000, 10, 10);   // false
//   clicks.Press(window, 1, 1200, 12, 11);   // true: a double click
//
// Plain value; one per event source.
#pragma once

#include <cstdint>

class ZX11ClickTracker {
public:
  static constexpr int64_t kInterval = 500;
  static constexpr int32_t kDistance = 4;

  // True when this press completes a double click.
  bool Press(uint64_t window, uint32_t button, int64_t time, int32_t x, int32_t y);
  void Reset() { window_ = 0; }

private:
  uint64_t window_ = 0;
  uint32_t button_ = 0;
  int64_t time_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
};
