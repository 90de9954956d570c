// A 512-column spectrogram of 10 s at 48 kHz: in bands on 2 workers against the same
// rendering in one task.
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/window/ZSpectrogramRenderer.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/thread/ZTaskPool.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void Fill(ZSampleBuffer& b) {
  const int32_t frames = 480000;
  b.SetFormat(1, 48000.0, frames, true);
  float* s = b.GetChannel(0);
  for (int32_t i = 0; i < frames; ++i) s[i] = float(0.5 * std::sin(i * (0.01 + i * 1e-7)) + 0.1 * std::sin(i * 0.7));
}

void Render(benchmark::State& state, int32_t hardwareThreads) {
  ZSampleBuffer samples;
  Fill(samples);
  ZBitmap bitmap(512, 256);
  ZTaskPool pool;
  pool.SetThreadCount(2);
  ZSpectrogramRenderer r;
  r.pool = &pool;
  r.hardwareThreads = hardwareThreads;
  for (auto _ : state) {
    r.Render(samples, bitmap);
    benchmark::DoNotOptimize(bitmap.Pixels[0]);
  }
  state.counters["tasks"] = r.GetLastTaskCount();
}

// Three hardware threads give two bands, one per worker.
void BM_SpectrogramTwoWorkers(benchmark::State& state) { Render(state, 3); }
void BM_SpectrogramOneTask(benchmark::State& state) { Render(state, 1); }

BENCHMARK(BM_SpectrogramTwoWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpectrogramOneTask)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
