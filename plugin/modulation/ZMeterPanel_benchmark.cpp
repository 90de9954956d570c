// Meter pushes while the panel's items are hidden (attached, not visible), against an
// empty call of the same shape; and the heap allocations per push.
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/modulation/ZMeterPanel.h"
#include "plugin/modulation/testing/ZAdoptingMeterDisplay.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kFrames = 512;

struct HiddenItem : ZMeterDisplayItem {};

struct Factory : ZMeterItemFactory {
  std::unique_ptr<ZMeterDisplayItem> MakeMeterItem(ZMeterSource&) override { return std::make_unique<HiddenItem>(); }
  std::unique_ptr<ZMeterDisplayItem> MakeHistoryItem(ZMeterSource&) override { return std::make_unique<HiddenItem>(); }
};

using Display = ZAdoptingMeterDisplay;

// The reference: a call the compiler cannot remove, doing nothing.
__attribute__((noinline)) void EmptyPush(int32_t channel, float value, int32_t count) {
  benchmark::DoNotOptimize(channel);
  benchmark::DoNotOptimize(value);
  benchmark::DoNotOptimize(count);
}

void BM_MeterPushesWhileHidden(benchmark::State& state) {
  Factory factory;
  Display display;
  ZLevelMeterPanel level;
  level.Create(factory);
  level.Attach(display);
  level.GetSource()->Setup(2, 48000.0);
  float samples[kFrames] = {};
  ZAllocationCounter allocations;
  for (auto _ : state) {
    level.PushConstant(0, 0.5f, kFrames);
    level.PushSamples(1, samples, kFrames);
    benchmark::ClobberMemory();
  }
  state.counters["allocations"] = double(allocations.Count());
}
BENCHMARK(BM_MeterPushesWhileHidden);

void BM_EmptyPushCalls(benchmark::State& state) {
  for (auto _ : state) {
    EmptyPush(0, 0.5f, kFrames);
    EmptyPush(1, 0.0f, kFrames);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EmptyPushCalls);

} // namespace
