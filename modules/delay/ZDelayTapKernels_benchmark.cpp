// The tap kernels against a plain two-channel ring-buffer feedback loop with the same float
// and double steps, and the whole block processor against its kernel called directly:
// 48 kHz stereo, 64-sample blocks, one steady tap.
#include "modules/delay/ZDelay.h"
#include "modules/delay/ZDelayTapKernels.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <benchmark/benchmark.h>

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

} // namespace
