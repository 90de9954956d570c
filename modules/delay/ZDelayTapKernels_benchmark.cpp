// The tap kernels against plain per-sample loops of their recurrences with the same float
// and double steps, and the whole block processor against its kernel called directly:
// 48 kHz stereo, 64-sample blocks, one steady tap.
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/delay/ZDelay.h"
#include "modules/delay/ZDelayTapKernels.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kBlock = 64;
constexpr int32_t kLength = 4800;

struct Block {
  Block() : left(kBlock, 0.25f), right(kBlock, -0.25f), outLeft(kBlock), outRight(kBlock) {}
  std::vector<float> left, right, outLeft, outRight;
  float* in[2] = {left.data(), right.data()};
  float* out[2] = {outLeft.data(), outRight.data()};
};

// The reference: rings of a power-of-two size, masked indexes, the value formed as the
// kernel forms it (Default: (x + e) in float times feedback in double; Classic: x + e x
// feedback in double), the echo mixed through float coefficients.
template <bool Classic>
void PlainLoop(benchmark::State& state) {
  std::vector<float> ring[2] = {std::vector<float>(8192), std::vector<float>(8192)};
  int32_t write = kLength, read = 0;
  const int32_t mask = 8191;
  const double feedback = 0.16;
  const float ll = 1.0f, rl = 0.0f, lr = 0.0f, rr = 1.0f;
  Block b;
  for (auto _ : state) {
    float* l = b.in[0];
    float* r = b.in[1];
    float* ol = b.out[0];
    float* orr = b.out[1];
    for (int32_t n = 0; n < kBlock; ++n) {
      const float el = ring[0][size_t(read)], er = ring[1][size_t(read)];
      read = (read + 1) & mask;
      if (Classic) {
        ring[0][size_t(write)] = float(double(l[n]) + double(el) * feedback);
        ring[1][size_t(write)] = float(double(r[n]) + double(er) * feedback);
      } else {
        ring[0][size_t(write)] = float(double(l[n] + el) * feedback);
        ring[1][size_t(write)] = float(double(r[n] + er) * feedback);
      }
      write = (write + 1) & mask;
      ol[n] = ol[n] + (er * rl + el * ll);
      orr[n] = orr[n] + (er * rr + el * lr);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK_TEMPLATE(PlainLoop, false)->Name("BM_PlainFeedbackLoop_Default");
BENCHMARK_TEMPLATE(PlainLoop, true)->Name("BM_PlainFeedbackLoop_Classic");

void Kernel(benchmark::State& state, int32_t mode, bool smoothed) {
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  d.ProcessState.SetTapLength(d, ZDelay::kTape, 0, kLength);
  ZDelayTapOptions o;
  o.mode = mode;
  o.smoothed = smoothed;
  const ZDelayTapKernel kernel = ZDelayTapKernels::Select(o);
  Block b;
  // A smoothed block passes real steps whose sum stays in range over many blocks.
  const double step = smoothed ? 1e-12 : 0.0;
  for (auto _ : state) {
    kernel(d, d.ProcessState, 0.0, step, 0.5, step, 0.0, 0.0, 0.16, step, 0, b.in, b.out, b.out, 0, kBlock);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(Kernel, Steady_Default, ZDelayTapOptions::kDefault, false)
    ->Name("BM_ProcessTap_Steady_Default_A0B0_NoFilter_NoSaturation");
BENCHMARK_CAPTURE(Kernel, Steady_Classic, ZDelayTapOptions::kClassic, false)
    ->Name("BM_ProcessTap_Steady_Classic_A0B0_NoFilter_NoSaturation");
BENCHMARK_CAPTURE(Kernel, Smoothed_Classic, ZDelayTapOptions::kClassic, true)
    ->Name("BM_ProcessTap_Smoothed_Classic_A0B0_NoFilter_NoSaturation");

// The whole block: dry signal, length update, ramps, selection and the kernel; apart, or in
// place as most hosts call it, where each block the buffers get their input again (the
// copy is part of the time; BM_CopyBlockInput times it alone).
void BlockProcessor(benchmark::State& state, bool inPlace) {
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  ZDelayTestRig::Set(d.Taps[0].Delay, double(kLength) / 48000.0);
  Block b;
  float** in = inPlace ? b.out : b.in;
  for (auto _ : state) {
    if (inPlace) {
      std::memcpy(b.out[0], b.in[0], sizeof(float) * kBlock);
      std::memcpy(b.out[1], b.in[1], sizeof(float) * kBlock);
    }
    d.ProcessBasicPlugin(in, b.out, kBlock);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BlockProcessor, Apart, false)->Name("BM_DelayBlockProcessor");
BENCHMARK_CAPTURE(BlockProcessor, InPlace, true)->Name("BM_DelayBlockProcessorInPlace");

void BM_CopyBlockInput(benchmark::State& state) {
  Block b;
  for (auto _ : state) {
    std::memcpy(b.out[0], b.in[0], sizeof(float) * kBlock);
    std::memcpy(b.out[1], b.in[1], sizeof(float) * kBlock);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyBlockInput);

// Members with offset lines, band-pass and (mostly) saturation against the same recurrence
// written out per sample: offset rings, main (and shuffle) rings, two sections per written
// value and the saturator's function, the same float and double steps, masked indexes.
constexpr int32_t kOffset = 96;
constexpr double kFeedback = 0.5;
constexpr double kAmount = 0.3;

// A delay whose filters, saturator and lines are those of the benchmarked member.
struct Setup {
  explicit Setup(bool shuffle) : rig(48000.0, 2) {
    ZDelay& d = *rig;
    ZDelayTestRig::Set(d.Taps[0].Shuffle, shuffle ? 0.5 : 0.0);
    State().SetTapLength(d, ZDelay::kTape, 0, kLength);
    for (ZVariableDelayLine& line : State().OffsetLines[0]) line.SetLengthTape(kOffset);
    State().InputHighPass.Setup(ZBiquadFilter::kHighPass, 200.0, 48000.0, 0.5, 0.0);
    State().InputLowPass.Setup(ZBiquadFilter::kLowPass, 5000.0, 48000.0, 0.5, 0.0);
  }
  ZDelay::ZProcessState& State() { return rig->ProcessState; }
  ZDelayTestRig rig;
};

struct Section {
  double y1 = 0.0, x1 = 0.0, y2 = 0.0, x2 = 0.0;
  double Step(const ZBiquadFilter& f, double x) {
    double y = ((f.B0 * x + f.B2 * x2) + (f.B1 * x1 + f.C1 * y1)) + f.C2 * y2;
    if (!std::isfinite(y)) {
      *this = Section();
      return 0.0;
    }
    y = std::max(std::min(y, 10.0), -10.0);
    y2 = y1;
    x2 = x1;
    y1 = y;
    x1 = x;
    return y;
  }
};

struct Ring {
  static constexpr int32_t kMask = 8191;
  std::vector<float> data = std::vector<float>(kMask + 1);
  int32_t read = 0, write = kLength;
  float Read() {
    const float v = data[size_t(read)];
    read = (read + 1) & kMask;
    return v;
  }
  void Write(float v) {
    data[size_t(write)] = v;
    write = (write + 1) & kMask;
  }
};

// The naive loop: Mode 0 Default ((x + e) x f), 1 Classic (x + e x f), 2 PingPong (the
// matrix on the inputs, the echoes crossed); Shuffle adds the second stage.
template <int32_t Mode, bool OffsetA, bool OffsetB, bool Shuffle, bool Saturation>
void Naive(benchmark::State& state) {
  Setup setup(Shuffle);
  ZDelay::ZProcessState& s = setup.State();
  const ZBiquadFilter& high = s.InputHighPass;
  const ZBiquadFilter& low = s.InputLowPass;
  ZSaturator& saturator = s.Saturator;
  ZSaturatorState saturatorStates[4] = {};
  Ring main[2], second[2], offset[2];
  for (Ring& r : offset) r.write = kOffset;
  Section highs[4], lows[4];
  const float ll = 1.0f, rl = 0.0f, lr = 0.0f, rr = 1.0f;
  auto value = [&](int32_t k, double v) {
    v = lows[k].Step(low, highs[k].Step(high, v));
    if (!Saturation) return float(v);
    saturator.Amount = float(kAmount);
    return saturator.SampleFunction(&saturator, &saturatorStates[k], float(v));
  };
  Block b;
  for (auto _ : state) {
    for (int32_t n = 0; n < kBlock; ++n) {
      float x[2] = {b.in[0][n], b.in[1][n]};
      if (OffsetA) {
        const float e = offset[0].Read();
        offset[0].Write(x[0]);
        x[0] = e;
      }
      if (OffsetB) {
        const float e = offset[1].Read();
        offset[1].Write(x[1]);
        x[1] = e;
      }
      const float e[2] = {main[0].Read(), main[1].Read()};
      float t[2] = {e[0], e[1]};
      if (Shuffle) {
        const float u[2] = {second[0].Read(), second[1].Read()};
        for (int32_t c = 0; c < 2; ++c) {
          const int32_t from = Mode == 2 ? 1 - c : c;
          float v;
          if (Mode == 0) v = value(c, double(x[c] + u[c]) * kFeedback);
          else if (Mode == 1) v = value(c, double(x[c]) + double(u[c]) * kFeedback);
          else v = value(c, double(c == 0 ? x[1] * rl + x[0] * ll : x[1] * rr + x[0] * lr) + kFeedback * double(u[from]));
          main[c].Write(v);
        }
        for (int32_t c = 0; c < 2; ++c) second[c].Write(value(2 + c, double(e[Mode == 2 ? 1 - c : c]) * kFeedback));
        t[0] = e[0] + u[0];
        t[1] = e[1] + u[1];
      } else {
        for (int32_t c = 0; c < 2; ++c) {
          float v;
          if (Mode == 0) v = value(c, double(x[c] + e[c]) * kFeedback);
          else if (Mode == 1) v = value(c, double(x[c]) + double(e[c]) * kFeedback);
          else v = value(c, double(c == 0 ? x[1] * rl + x[0] * ll : x[1] * rr + x[0] * lr) + kFeedback * double(e[1 - c]));
          main[c].Write(v);
        }
      }
      if (Mode == 2) {
        b.out[0][n] = b.out[0][n] + t[0];
        b.out[1][n] = b.out[1][n] + t[1];
      } else {
        b.out[0][n] = b.out[0][n] + (t[1] * rl + t[0] * ll);
        b.out[1][n] = b.out[1][n] + (t[1] * rr + t[0] * lr);
      }
    }
    benchmark::ClobberMemory();
  }
}

// The member of the same options, called directly; its heap allocations are counted.
void Member(benchmark::State& state, int32_t mode, bool offsetA, bool offsetB, bool shuffle, bool saturation) {
  Setup setup(shuffle);
  ZDelay& d = *setup.rig;
  ZDelayTapOptions o;
  o.mode = mode;
  o.offsetA = offsetA;
  o.offsetB = offsetB;
  o.filter = ZDelayTapOptions::kBandpass;
  o.saturation = saturation;
  const ZDelayTapKernel kernel = ZDelayTapKernels::Select(o);
  Block b;
  ZAllocationCounter counter;
  for (auto _ : state) {
    kernel(d, d.ProcessState, 0.0, 0.0, 0.5, 0.0, kAmount, 0.0, kFeedback, 0.0, 0, b.in, b.out, b.out, 0, kBlock);
    benchmark::ClobberMemory();
  }
  state.counters["allocations"] = double(counter.Count());
}

BENCHMARK_TEMPLATE(Naive, 0, true, true, false, true)->Name("BM_Naive_Default_A1B1_Bandpass_Saturation");
BENCHMARK_CAPTURE(Member, Default_A1B1, 0, true, true, false, true)
    ->Name("BM_ProcessTap_Steady_Default_A1B1_Bandpass_Saturation");
BENCHMARK_TEMPLATE(Naive, 1, true, true, false, false)->Name("BM_Naive_Classic_A1B1_Bandpass_NoSaturation");
BENCHMARK_CAPTURE(Member, Classic_A1B1, 1, true, true, false, false)
    ->Name("BM_ProcessTap_Steady_Classic_A1B1_Bandpass_NoSaturation");
BENCHMARK_TEMPLATE(Naive, 1, true, true, true, false)->Name("BM_Naive_Classic_A1B1_Bandpass_NoSaturation_Shuffle");
BENCHMARK_CAPTURE(Member, Classic_A1B1_Shuffle, 1, true, true, true, false)
    ->Name("BM_ProcessTap_Steady_Classic_A1B1_Bandpass_NoSaturation_Shuffle");
BENCHMARK_TEMPLATE(Naive, 2, false, true, false, true)->Name("BM_Naive_PingPong_A0B1_Bandpass_Saturation");
BENCHMARK_CAPTURE(Member, PingPong_A0B1, 2, false, true, false, true)
    ->Name("BM_ProcessTap_Steady_PingPong_A0B1_Bandpass_Saturation");
BENCHMARK_TEMPLATE(Naive, 2, true, true, false, true)->Name("BM_Naive_PingPong_A1B1_Bandpass_Saturation");
BENCHMARK_CAPTURE(Member, PingPong_A1B1, 2, true, true, false, true)
    ->Name("BM_ProcessTap_Steady_PingPong_A1B1_Bandpass_Saturation");

} // namespace
