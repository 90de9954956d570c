/*
 * Compares each press with the one remembered before it to tell double clicks from single ones.
 */
#include "library/platform/x11/ZX11ClickTracker.h"

#include <cstdlib>

bool ZX11ClickTracker::Press(uint64_t window, uint32_t button, int64_t time, int32_t x, int32_t y) {
  // The 64-bit casts keep coordinate differences from overflowing; the limits are inclusive, so
  // exactly 500 ms still counts.
  bool isDouble = window_ == window && window != 0 && button_ == button && time >= time_ && time - time_ <= kInterval &&
                  std::abs(int64_t(x) - x_) <= kDistance && std::abs(int64_t(y) - y_) <= kDistance;
  if (isDouble) {
    window_ = 0;
    return true;
  }
  window_ = window;
  button_ = button;
  time_ = time;
  x_ = x;
  y_ = y;
  return false;
}
