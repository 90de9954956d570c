// The analyzer module's block (stereo, 256 samples, the analyzer fed) against memcpy of
// the block plus a bare feed of the same block into an analyzer of the same size.
// Goal: within 1.25 x the reference.
#include "modules/analyzer/ZAnalyzerPlugin.h"
#include "modules/modulation/testing/ZModuleBenchmark.h"

#include <cstring>

namespace {

constexpr int32_t kBlock = 256;

void BM_AnalyzerModuleBlock(benchmark::State& state) {
  ZModuleBench<ZAnalyzerPlugin> bench(1, 1);
  bench->Analyzer.EnableWhenHidden = true;
  for (int32_t b = 0; b < 64; ++b) bench.Run(kBlock);
  RunTimed(state, kBlock, [&] { bench.Run(kBlock); });
}
BENCHMARK(BM_AnalyzerModuleBlock);

void BM_AnalyzerModuleReference(benchmark::State& state) {
  ZModuleBench<ZAnalyzerPlugin> bench(1, 1);
  ZSpectrumAnalyzer bare(ZSpectrumAnalyzer::kLargePointCount);
  bare.EnableWhenHidden = true;
  bare.AverageLength = 0.4;
  bare.Smoothness = 0.01;
  bare.SetupSmoothing();
  bare.Setup(48000.0, true);
  const size_t bytes = kBlock * sizeof(float);
  const auto block = [&] {
    std::memcpy(bench.outs[0], bench.ins[0], bytes);
    std::memcpy(bench.outs[1], bench.ins[1], bytes);
    bare.Feed(bench.outs.data(), bench.outs.data(), bench.outs.data(), kBlock, 2);
  };
  for (int32_t b = 0; b < 64; ++b) block();
  RunTimed(state, kBlock, block);
}
BENCHMARK(BM_AnalyzerModuleReference);

} // namespace
