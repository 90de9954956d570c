// A record's input meters over a stereo 512-sample block against a plain scalar loop
// that finds the same peak; and the allocation check after warm-up.
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/engine/ZAudioPluginModuleHost.h"
#include "plugin/engine/ZAudioPluginWithFXModuleRecord.h"
#include "plugin/engine/testing/ZEngineTestModules.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kFrames = 512;

// 512 steps of 0.013 cover about 6.66 radians, just over a full period, so the signal comes close
// to its 0.8 peak whatever the phase.
std::vector<float> Signal(double phase) {
  std::vector<float> x(kFrames);
  for (int32_t i = 0; i < kFrames; ++i) x[size_t(i)] = float(0.8 * std::sin(phase + 0.013 * i));
  return x;
}

// The hosting base on its own, with a record added by hand.
class Host : public ZAudioPluginModuleHost {
public:
  explicit Host(const ZCreationContext& context) : ZAudioPluginModuleHost(ZString("Vexa"), context) {}
};

void BM_RecordUpdateInputMeters(benchmark::State& state) {
  Host engine(ZCreationContext{});
  // Without this option the meter update returns at once and the loop would time nothing.
  engine.SetEngineOption(ZAudioPluginWithFX::kMeteringOption, true);
  engine.SetSampleRate(48000.0);
  // Appending hands the record to the engine, which deletes it and its module on destruction, so
  // there is no delete here.
  auto* record = new ZAudioPluginWithFX::ModuleRecord(
      engine, ZString("Delay"), ZString("Delay 1"), ZString("Delay"),
      [](const ZCreationContext&) -> ZAudioPlugin* { return new ZTestModule; }, true);
  engine.PrepareParameters();
  engine.Setup();
  std::vector<float> left = Signal(0.0), right = Signal(1.0);
  float* channels[] = {left.data(), right.data()};
  for (int i = 0; i < 4; ++i) record->UpdateInputMeters(channels, kFrames, 2);
  // Counting starts after the four warm-up calls, so allocations made on first use stay out; the
  // total covers the whole loop, not one iteration.
  ZAllocationCounter allocations;
  for (auto _ : state) {
    record->UpdateInputMeters(channels, kFrames, 2);
    benchmark::ClobberMemory();
  }
  state.counters["allocations"] = double(allocations.Count());
  state.SetItemsProcessed(state.iterations() * 2 * kFrames);
}
BENCHMARK(BM_RecordUpdateInputMeters);

// The baseline finds the peak only; the record's figure also includes the square root, the decibel
// step and the decay.
void BM_NaiveMaxAbsStereo(benchmark::State& state) {
  std::vector<float> left = Signal(0.0), right = Signal(1.0);
  const float* channels[] = {left.data(), right.data()};
  for (auto _ : state) {
    float peak = 0.0f;
    for (const float* x : channels)
      for (int32_t i = 0; i < kFrames; ++i) peak = std::max(peak, std::fabs(x[i]));
    // Without a use of the peak the loops could be optimized away.
    benchmark::DoNotOptimize(peak);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kFrames);
}
BENCHMARK(BM_NaiveMaxAbsStereo);

} // namespace
