// One 1024-pixel sonogram row (copy of the line, curve chain with the default smoothing,
// floor, dB, level and palette blend per pixel) against a plain loop doing the same floor,
// dB, level mapping and palette blend over a processed curve.
#include "plugin/analysis/ZSonogramGraph.h"

#include "plugin/analysis/ZCurveSettingsView.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int32_t kWidth = 1024, kRows = 64;

std::vector<float> Line() {
  std::vector<float> line(ZSpectrumAnalyzer::kPointCount);
  // The fixed seed gives both benchmarks the same curve.
  std::mt19937 random(5);
  std::uniform_real_distribution<float> level(0.0f, 0.5f);
  for (float& v : line) v = level(random);
  return line;
}

// The first Render builds the ring, and only then can the second move the 64 queued lines into it.
// Both also leave the strip and the curve buffers at their final size, so the timed loop allocates
// none of them.
void BM_SonogramCreateBitmapRow(benchmark::State& state) {
  ZSpectrumAnalyzer a;
  a.SonogramEnabled = true;
  a.Setup(48000.0, true);
  a.Sonogram.Render(kWidth, kRows, 0.0, 1.0);
  const std::vector<float> line = Line();
  for (int32_t i = 0; i < kRows; ++i) a.Sonogram.PushLine(line.data());
  a.Sonogram.Render(kWidth, kRows, 0.0, 1.0);
  int32_t row = 0;
  for (auto _ : state) {
    a.Sonogram.CreateBitmap(row);
    row = (row + 1) % kRows;
  }
}
BENCHMARK(BM_SonogramCreateBitmapRow);

void BM_ReferenceNaiveSonogramRow(benchmark::State& state) {
  ZSpectrumAnalyzer a;
  a.Setup(48000.0, true);
  const std::vector<float> line = Line();
  std::vector<float> curve(line);
  std::vector<uint32_t> pixels(kWidth);
  const ZColor* colors = a.SonogramColors.Colors;
  const int32_t n = ZSpectrumAnalyzer::kPointCount;
  for (auto _ : state) {
    // Process works in place, so each pass starts from a fresh copy, as CreateBitmap does.
    curve = line;
    a.CurveView.Process(curve.data(), n);
    // Takes curve point u for pixel u without interpolating, which requires kWidth to be no larger
    // than the point count.
    for (int32_t u = 0; u < kWidth; ++u) {
      // The factor is 20 / ln 10, and the lower bound keeps zero away from the logarithm. A value
      // of 0.5 is about -6 dB and becomes level 0.9.
      const double db = 8.685889 * std::log(std::max(double(curve[size_t(u)]), 1e-10));
      const float v = float(std::clamp((db + 60.0) / 60.0, 0.0, 1.0));
      const float t = std::clamp(5.0f * v, 0.0f, 4.0f);
      const int32_t i = std::min(int32_t(t), 3);
      const uint32_t f = uint32_t(std::lround((t - float(i)) * 255.0f));
      const uint32_t lo = colors[i].GetValue(), hi = colors[i + 1].GetValue();
      uint32_t out = 0;
      for (int32_t shift = 0; shift < 32; shift += 8)
        out |= ((f * ((hi >> shift) & 255u) + (255u - f) * ((lo >> shift) & 255u)) >> 8) << shift;
      pixels[size_t(u)] = out;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ReferenceNaiveSonogramRow);

} // namespace
