// ZDelayTapFixture.h
//
// Small helpers for tests of the tap kernels: channel buffers, option tuples, member calls
// over blocks, what a line received, where the echoes are, a saturator stand-in that
// records every call, and twins whose unwritten storage differs. Nothing here models the
// kernels: the expected values of a test come from the test itself.
#pragma once

#include "modules/delay/ZDelay.h"
#include "modules/delay/ZDelayTapKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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

// The panorama table of the stereo paths from twice the gain: weight of the left (l) or
// right (r) signal in the left or right line or output, each rounded once to float.
struct PanWeights {
  PanWeights(double p, double twice) {
    if (p >= 0.0) {
      ll = float((1.0 - p) * twice), rl = 0.0f, lr = float(p * twice), rr = float(twice);
    } else {
      ll = float(twice), rl = float(-p * twice), lr = 0.0f, rr = float((1.0 + p) * twice);
    }
  }
  float ll, rl, lr, rr;
};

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

// What a slot holds that nothing wrote since the reserve, in the first of two twins: a NaN
// (the second twin holds 0 there). Filled right after the reserve, it makes a read of an
// unwritten slot show in that twin's outputs on any compiler, and lets a comparison of the
// twins' lines skip exactly the slots neither wrote.
constexpr uint32_t kUnwrittenBits = 0x7fc05a5au;

// Every line's whole capacity, in every tap: the NaN above in the first twin, 0 in the second.
inline void MarkUnwritten(ZDelayProcessState& s, int32_t channels, bool first) {
  const float v = first ? std::bit_cast<float>(kUnwrittenBits) : 0.0f;
  auto mark = [v](ZVariableDelayLine& line) {
    if (line.Buffer) std::fill(line.Buffer, line.Buffer + line.Capacity, v);
  };
  for (int32_t t = 0; t < ZDelayProcessState::kTaps; ++t) {
    for (int32_t c = 0; c < channels; ++c) {
      mark(s.Lines[t][c]);
      mark(s.ShuffleLines[t][c]);
    }
    for (ZVariableDelayLine& line : s.OffsetLines[t]) mark(line);
  }
}

// The first ring slot at which two twins' lines differ, -1 if none: a slot counts as the
// same when its bits are equal or when neither twin wrote it (`p` is the first twin's),
// and with `zeroSignsAlike` when both hold a zero.
inline int32_t FirstDifferentSlot(const ZVariableDelayLine& p, const ZVariableDelayLine& q,
                                  bool zeroSignsAlike = false) {
  if (p.Size != q.Size || (p.Size > 0 && (!p.Buffer || !q.Buffer))) return 0;
  for (int32_t i = 0; i < p.Size; ++i) {
    const uint32_t a = std::bit_cast<uint32_t>(p.Buffer[i]), b = std::bit_cast<uint32_t>(q.Buffer[i]);
    if (a == b || (a == kUnwrittenBits && b == 0u)) continue;
    if (zeroSignsAlike && p.Buffer[i] == 0.0f && q.Buffer[i] == 0.0f) continue;
    return i;
  }
  return -1;
}

// Two twins' lines alike: their fields, and their rings in every slot either wrote.
inline void ExpectSameLine(const ZVariableDelayLine& p, const ZVariableDelayLine& q, bool zeroSignsAlike = false) {
  EXPECT_EQ(p.Size, q.Size);
  EXPECT_EQ(p.Used, q.Used);
  EXPECT_EQ(p.Length, q.Length);
  EXPECT_EQ(p.TargetLength, q.TargetLength);
  EXPECT_EQ(p.ReadIndex, q.ReadIndex);
  EXPECT_EQ(p.WriteIndex, q.WriteIndex);
  EXPECT_EQ(p.FadeIndex, q.FadeIndex);
  EXPECT_EQ(p.Counter, q.Counter);
  EXPECT_EQ(p.Mode, q.Mode);
  EXPECT_EQ(std::memcmp(&p.Position, &q.Position, sizeof(double)), 0);
  EXPECT_EQ(std::memcmp(&p.Speed, &q.Speed, sizeof(double)), 0);
  const int32_t slot = FirstDifferentSlot(p, q, zeroSignsAlike);
  EXPECT_EQ(slot, -1) << "of " << p.Size << ": " << (slot >= 0 && slot < p.Size ? p.Buffer[slot] : 0.0f) << " vs "
                      << (slot >= 0 && slot < q.Size ? q.Buffer[slot] : 0.0f);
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
