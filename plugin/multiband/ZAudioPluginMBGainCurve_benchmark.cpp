// Six bands' gain curves merged into two 512-sample channels, against a plain element-wise
// minimum loop over the same curves.
#include "plugin/multiband/ZAudioPluginMB.h"
#include "plugin/multiband/testing/ZMultibandTestPlugins.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kFrames = 512;
constexpr int32_t kBands = 6;

std::vector<std::vector<float>> Curves() {
  std::vector<std::vector<float>> curves(kBands, std::vector<float>(kFrames));
  // Values are k / 97 with k from 0 to 96, hence below 1. The offset of 13 per band makes the
  // lowest band change from sample to sample: at sample 0 band 0 has 0, at sample 14 it has 1/97.
  for (int32_t b = 0; b < kBands; ++b)
    for (int32_t i = 0; i < kFrames; ++i) curves[size_t(b)][size_t(i)] = float((i * 7 + b * 13) % 97) / 97.0f;
  return curves;
}

void BM_MergeSixBands(benchmark::State& state) {
  ZTestMultiband mb;
  mb.PrepareParameters();
  mb.SetGainCurveOptions(ZAudioPlugin::kGainCurveChain);
  mb.SetSampleRate(48000.0);
  mb.Setup();
  // Without all six bands in use, ReportGainCurve would return early for the rest and less work
  // would be timed.
  mb.SetBandCount(kBands);
  std::vector<std::vector<float>> curves = Curves();
  std::vector<float*> lists[kBands];
  // Both channels point at the same curve; the lists own nothing, so curves must outlive the loop.
  for (int32_t b = 0; b < kBands; ++b) lists[b] = {curves[size_t(b)].data(), curves[size_t(b)].data()};
  for (auto _ : state) {
    // Band 0 overwrites the buffers, so each iteration starts afresh.
    for (int32_t b = 0; b < kBands; ++b) mb.ReportGainCurve(mb.bands[size_t(b)], lists[b].data(), kFrames, 2);
    benchmark::DoNotOptimize(mb.GetGainCurve(0));
  }
}
BENCHMARK(BM_MergeSixBands);

void BM_ReferenceElementWiseMinimum(benchmark::State& state) {
  std::vector<std::vector<float>> curves = Curves();
  std::vector<float> merged[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
  for (auto _ : state) {
    for (std::vector<float>& out : merged) {
      // Copying band 0 first mirrors the merge being compared.
      std::copy(curves[0].begin(), curves[0].end(), out.begin());
      for (int32_t b = 1; b < kBands; ++b)
        for (int32_t i = 0; i < kFrames; ++i) out[size_t(i)] = std::min(out[size_t(i)], curves[size_t(b)][size_t(i)]);
    }
    benchmark::DoNotOptimize(merged[0].data());
  }
}
BENCHMARK(BM_ReferenceElementWiseMinimum);

} // namespace
