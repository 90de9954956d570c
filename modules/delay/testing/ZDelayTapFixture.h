// ZDelayTapFixture.h
//
// Small helpers for tests of the tap kernels: channel buffers, option tuples, member calls
// over blocks, what a line received, where the echoes are, and a saturator stand-in that
// records every call. Nothing here models the kernels: the expected values of a test come
// from the test itself.
#pragma once

#include "modules/delay/ZDelay.h"
#include "modules/delay/ZDelayTapKernels.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ZDelayTapFixture {

using O = ZDelayTapOptions;

// Channel buffers for kernel calls, zero-filled.
struct Frames {
  Frames(int32_t channels, int32_t frames) : data(size_t(channels), std::vector<float>(size_t(frames), 0.0f)) {
    for (auto& v : data) pointers.push_back(v.data());
  }
  std::vector<float>& operator[](int32_t c) { return data[size_t(c)]; }
  // Pointers to frame `frame` of every channel (valid until the next call).
  float** At(int32_t frame) {
    shifted.clear();
    for (auto& v : data) shifted.push_back(v.data() + frame);
    return shifted.data();
  }
  std::vector<std::vector<float>> data;
  std::vector<float*> pointers, shifted;
};

inline O Options(int32_t mode, int32_t filter = O::kNoFilter, bool saturation = false, int32_t variant = O::kPlain,
                 bool modern = false, bool offsetA = false, bool offsetB = false, bool smoothed = false) {
  O o;
  o.smoothed = smoothed;
  o.mode = mode;
  o.offsetA = offsetA;
  o.offsetB = offsetB;
  o.filter = filter;
  o.saturation = saturation;
  o.variant = variant;
  o.modern = modern;
  return o;
}

// The three offset pairs of the groups with an offset line: A0B1, A1B0, A1B1.
constexpr int32_t kOffsetGroups[3][2] = {{0, 1}, {1, 0}, {1, 1}};

// The member of `mode` in offset group `offsets` (an index into kOffsetGroups).
inline O GroupMember(int32_t mode, int32_t offsets, int32_t filter = O::kNoFilter, bool saturation = false,
                     int32_t variant = O::kPlain, bool modern = false, bool smoothed = false) {
  return Options(mode, filter, saturation, variant, modern, kOffsetGroups[offsets][0] != 0,
                 kOffsetGroups[offsets][1] != 0, smoothed);
}

// The steady levels of a member call.
struct Levels {
  double pan = 0.0;
  double gain = 0.5;      // squared gain
  double feedback = 0.0;  // squared feedback
  double saturation = 0.0;
  double saturationStep = 0.0;
};

// Runs the member of `o` on tap 0 over `frames` frames in calls of at most `block`, adding
// the echoes to `out`.
inline void RunMember(const O& o, ZDelay& d, const Levels& v, Frames& in, Frames& out, int32_t frames,
                      int32_t block = 64, int32_t tap = 0) {
  const ZDelayTapKernel kernel = ZDelayTapKernels::Select(o);
  for (int32_t done = 0; done < frames; done += block) {
    float** outs = out.At(done);
    kernel(d, d.ProcessState, v.pan, 0.0, v.gain, 0.0, v.saturation, v.saturationStep, v.feedback, 0.0, tap,
           in.At(done), outs, outs, 0, std::min(block, frames - done));
  }
}

// The frames of a channel that are not zero, from `from` on.
inline std::vector<int32_t> Echoes(const std::vector<float>& v, int32_t from = 0) {
  std::vector<int32_t> at;
  for (size_t i = size_t(from); i < v.size(); ++i)
    if (v[i] != 0.0f) at.push_back(int32_t(i));
  return at;
}

// What a line received over its last `count` writes, oldest first.
inline std::vector<float> Stored(const ZVariableDelayLine& line, int32_t count) {
  std::vector<float> v;
  for (int32_t i = count; i > 0; --i) v.push_back(line.Buffer[(line.WriteIndex - i) & (line.Size - 1)]);
  return v;
}

// What a steady line will give over its next `count` reads, in order.
inline std::vector<float> Ahead(const ZVariableDelayLine& line, int32_t count) {
  std::vector<float> v;
  for (int32_t i = 0; i < count; ++i) v.push_back(line.Buffer[(line.ReadIndex + i) & (line.Size - 1)]);
  return v;
}

// A saturator function that passes its input through and records the state each call was
// given, and the amount it was called with. Install with Install(state.Saturator).
struct SaturatorCalls {
  struct Call {
    const ZSaturatorState* state;
    float amount;
    float x;
  };
  static std::vector<Call>& Log() {
    static std::vector<Call> log;
    return log;
  }
  static float Record(const ZSaturator* saturator, ZSaturatorState* state, float x) {
    Log().push_back({state, saturator->Amount, x});
    return x;
  }
  static void Install(ZSaturator& saturator) {
    Log().clear();
    saturator.SampleFunction = &Record;
  }
};

} // namespace ZDelayTapFixture
