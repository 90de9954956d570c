// ZDelayTapPaths.h
//
// Which loop a tap kernel call ran. A member runs its own loop for a stereo tap without
// Shuffle whose lines stay steady and hands every other call to the shared routine. The
// test binary is linked with the shared routine wrapped (CMakeLists.txt,
// ZDelayTapPaths_test.cpp): the product's loops carry no counter, and the tests still see
// each call's path.
//
//   const ZDelayTapPaths::Watch watch;
//   kernel(delay, delay.ProcessState, ...);
//   EXPECT_TRUE(watch.RanOwnLoop());
#pragma once

#include <cstdint>

namespace ZDelayTapPaths {

// Calls handed to the shared routine on the calling thread since it started.
int64_t SharedCalls();

// One kernel call: its own loop ran when the shared routine was not called since the watch
// began (the call had channels and samples).
class Watch {
public:
  Watch() : start_(SharedCalls()) {}
  bool RanOwnLoop() const { return SharedCalls() == start_; }

private:
  int64_t start_;
};

} // namespace ZDelayTapPaths
