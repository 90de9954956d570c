// A 1024-pixel waveform of 10 s at 48 kHz against a plain min-max loop over the same
// samples writing the same columns.
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/window/ZWaveformRenderer.h"
#include "library/io/audio/ZSampleBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

// 480000 / 1024 is 468.75, so a column covers 468 or 469 samples.
constexpr int32_t kFrames = 480000;
constexpr int32_t kWidth = 1024, kHeight = 200;

// A fast sine under a slow envelope, with peaks no higher than 0.8, so the clamping to -1..1 never
// changes a sample. SetFormat has to come before the channel pointer is fetched.
void Fill(ZSampleBuffer& b) {
  b.SetFormat(1, 48000.0, kFrames, true);
  float* s = b.GetChannel(0);
  for (int32_t i = 0; i < kFrames; ++i) s[i] = float(0.8 * std::sin(i * 0.013) * std::sin(i * 0.00007));
}

void BM_WaveformRenderer(benchmark::State& state) {
  ZSampleBuffer samples;
  Fill(samples);
  ZBitmap bitmap(kWidth, kHeight);
  for (auto _ : state) {
    // Clearing is part of the measured time in both benchmarks. Without it, later rounds would
    // blend into drawn pixels instead of taking the branch for empty ones.
    bitmap.Fill(ZColor(0, 0, 0, 0));
    ZWaveformRenderer::DrawWaveform(samples, bitmap, false, 0, kFrames - 1, -1.0, 1.0, 0xFF40C0FFu, 0xFFFFC040u, 0);
    benchmark::DoNotOptimize(bitmap.Pixels[0]);
  }
}

// The reference: per column the minimum and maximum, then the run of rows set.
void BM_NaiveMinMaxColumns(benchmark::State& state) {
  ZSampleBuffer samples;
  Fill(samples);
  ZBitmap bitmap(kWidth, kHeight);
  const float* s = samples.GetChannel(0);
  for (auto _ : state) {
    bitmap.Fill(ZColor(0, 0, 0, 0));
    int64_t start = 0;
    for (int32_t x = 0; x < kWidth; ++x) {
      const int64_t stop = (int64_t(x) + 1) * kFrames / kWidth;
      float lo = 1.0f, hi = -1.0f;
      for (int64_t i = start; i < stop; ++i) {
        // Unlike the renderer, this loop has no NaN test and does not join neighbouring columns.
        lo = std::min(lo, s[i]);
        hi = std::max(hi, s[i]);
      }
      start = stop;
      const int32_t top = std::clamp(int32_t((1.0f - hi) * kHeight / 2), 0, kHeight - 1);
      // -0.8 lands on row 180; -1 would give 200 and is held at 199.
      const int32_t bottom = std::clamp(int32_t((1.0f - lo) * kHeight / 2), 0, kHeight - 1);
      // The same value the renderer leaves in an empty pixel: the even colour with alpha 0xF0.
      for (int32_t y = top; y <= bottom; ++y) *bitmap.PixelAt(x, y) = 0xF040C0FFu;
    }
    benchmark::DoNotOptimize(bitmap.Pixels[0]);
  }
}

BENCHMARK(BM_WaveformRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NaiveMinMaxColumns)->Unit(benchmark::kMicrosecond);

} // namespace
