// "DelayMB" with one band against a lone band core on the same input: stereo, 48 kHz,
// 64-sample blocks through each plug-in's own frame. The multiband frame's cost is the
// difference (split gain, band stage, the hosted call).
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/delay/ZDelay.h"
#include "modules/delay/ZMultiBandDelay.h"
#include "plugin/core/ZPlaybackInfo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kFrames = 64;

void Run(benchmark::State& state, ZAudioPlugin& plugin) {
  std::vector<float> buffers[4];
  for (auto& b : buffers) b.assign(kFrames, 0.0f);
  for (int32_t i = 0; i < kFrames; ++i) {
    buffers[0][size_t(i)] = float(0.5 * std::sin(0.01 * i));
    buffers[1][size_t(i)] = float(0.3 * std::sin(0.017 * i));
  }
  float* in[2] = {buffers[0].data(), buffers[1].data()};
  float* out[2] = {buffers[2].data(), buffers[3].data()};
  ZPlaybackInfo transport;
  for (int32_t b = 0; b < 16; ++b) plugin.ProcessHostBlock(in, out, kFrames, transport);
  ZAllocationCounter counter;
  for (auto _ : state) {
    plugin.ProcessHostBlock(in, out, kFrames, transport);
    benchmark::DoNotOptimize(buffers[2].data());
  }
  state.counters["allocations"] = double(counter.Count());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

void BM_DelayMBOneBand(benchmark::State& state) {
  ZMultiBandDelay mb;
  mb.PrepareParameters();
  mb.SetBandCount(1);
  mb.dryWet2.Value().Set(0.0);
  mb.dryWet2.SyncProcessing();
  mb.SetSampleRate(48000.0);
  mb.Setup();
  Run(state, mb);
}
BENCHMARK(BM_DelayMBOneBand);

void BM_LoneDelay(benchmark::State& state) {
  ZDelay delay(ZString("ZDelayMB"));
  delay.PrepareParameters();
  delay.SetSampleRate(48000.0);
  delay.Setup();
  Run(state, delay);
}
BENCHMARK(BM_LoneDelay);

} // namespace
