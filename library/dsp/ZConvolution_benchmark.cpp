// A 6144-tap response on two channels in 256-sample blocks at 48 kHz: the partitioned
// convolution (levels 1 and 2 on the shared task pool) against a direct FIR of the same
// taps (a plain -O3 loop, taps outside, outputs inside, which vectorises without
// reassociation). The convolution runs three ways:
//   InLine       a pool without workers: every period of levels 1 and 2 is computed on the
//                calling thread at its deadline, so its time is the whole work, once;
//   AudioThread  the shared pool's workers compute them; after each block the loop waits
//                (untimed) until they are done, as real time would let them, and counts the
//                calling thread's time only: head, level 0, the cascade and the queueing;
//   AllThreads   the same pacing, timed, with the processor time of the whole process:
//                the workers' periods, their wake-ups and the pacing's own sleeps.
// "allocations" counts heap allocations per block after warm-up.
#include "library/dsp/ZConvolution.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/thread/ZTaskPool.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kBlock = 256;
constexpr int kTaps = 6144;
constexpr int kChannels = 2;

std::vector<float> Response(int channel) {
  std::vector<float> h(kTaps);
  uint32_t state = 12345u + uint32_t(channel);
  for (int i = 0; i < kTaps; ++i) {
    state = state * 1664525u + 1013904223u;
    const float noise = float(int32_t(state >> 8) - (1 << 23)) / float(1 << 23);
    h[size_t(i)] = noise * std::exp(-4.0f * float(i) / kTaps);
  }
  return h;
}

std::vector<float> Signal(int channel) {
  std::vector<float> v(kBlock);
  for (int i = 0; i < kBlock; ++i) v[size_t(i)] = std::sin(0.037f * float(i + 1) * float(channel + 1));
  return v;
}

enum class Mode { InLine, AudioThread, AllThreads };

void Convolution(benchmark::State& state, Mode mode) {
  // As every convolution engine does when it is made.
  ZSharedResources::Instance().TaskPool().SetThreadCount(-1);
  ZTaskPool idle;
  ZConvolution kernels[kChannels];
  ZConvolution::State states[kChannels];
  std::vector<float> in[kChannels], out[kChannels];
  for (int c = 0; c < kChannels; ++c) {
    const std::vector<float> h = Response(c);
    kernels[c].Initialize(h.data(), kTaps);
    if (mode == Mode::InLine) states[c].pool = &idle;
    kernels[c].InitializeState(states[c]);
    in[c] = Signal(c);
    out[c].resize(kBlock);
  }
  for (int i = 0; i < 64; ++i)
    for (int c = 0; c < kChannels; ++c) kernels[c].Process(states[c], in[c].data(), out[c].data(), kBlock);
  ZAllocationCounter counter;
  for (auto _ : state) {
    for (int c = 0; c < kChannels; ++c) {
      kernels[c].Process(states[c], in[c].data(), out[c].data(), kBlock);
      benchmark::DoNotOptimize(out[c].data());
    }
    if (mode == Mode::InLine) continue;
    if (mode == Mode::AudioThread) state.PauseTiming();
    for (int c = 0; c < kChannels; ++c) {
      for (int l = 1; l < states[c].stages.Count(); ++l) {
        while (!states[c].stages[l]->IsIdle()) std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
    }
    if (mode == Mode::AudioThread) state.ResumeTiming();
  }
  state.counters["allocations"] = double(counter.Count()) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()) * kBlock * kChannels);
  for (int c = 0; c < kChannels; ++c) ZConvolution::ClearState(states[c]);
}

void BM_Convolution6144InLine(benchmark::State& state) { Convolution(state, Mode::InLine); }
BENCHMARK(BM_Convolution6144InLine);

void BM_Convolution6144AudioThread(benchmark::State& state) { Convolution(state, Mode::AudioThread); }
BENCHMARK(BM_Convolution6144AudioThread);

void BM_Convolution6144AllThreads(benchmark::State& state) { Convolution(state, Mode::AllThreads); }
BENCHMARK(BM_Convolution6144AllThreads)->MeasureProcessCPUTime();

void BM_DirectFIR6144(benchmark::State& state) {
  std::vector<float> h[kChannels], in[kChannels], history[kChannels], out[kChannels];
  for (int c = 0; c < kChannels; ++c) {
    h[c] = Response(c);
    in[c] = Signal(c);
    // The last kTaps - 1 inputs, then the block: history[kTaps - 1 + i] is input i.
    history[c].assign(size_t(kTaps - 1 + kBlock), 0.0f);
    out[c].resize(kBlock);
  }
  for (auto _ : state) {
    for (int c = 0; c < kChannels; ++c) {
      float* x = history[c].data() + kTaps - 1;
      std::memcpy(x, in[c].data(), kBlock * sizeof(float));
      float* y = out[c].data();
      const float* k = h[c].data();
      std::memset(y, 0, kBlock * sizeof(float));
      for (int t = 0; t < kTaps; ++t) {
        const float kt = k[t];
        const float* xt = x - t;
        for (int i = 0; i < kBlock; ++i) y[i] += kt * xt[i];
      }
      std::memmove(history[c].data(), history[c].data() + kBlock, size_t(kTaps - 1) * sizeof(float));
      benchmark::DoNotOptimize(y);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kBlock * kChannels);
}
BENCHMARK(BM_DirectFIR6144);

} // namespace
