// The meters' per-block work with four level meters (detectors owned by a meter set through
// their source items) and two time graphs, fed 64-sample blocks, against a plain loop that
// takes the same peak levels over the same buffers (the largest absolute sample of every
// block of the set's block length). After a warm-up no block allocates: the counter
// "allocations" must read 0.
#include "library/modulation/ZMeters.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/modulation/ZMeterPanel.h"
#include "plugin/modulation/ZMeterSourceItem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kCall = 64;
constexpr int32_t kCalls = 64;
constexpr int32_t kMeters = 4;

class Window : public ZMeterWindow {
public:
  bool IsShown() const override { return true; }
};

class Graph : public ZMeterItem {
public:
  void Update() override { ++updates; }
  int64_t updates = 0;
};

std::vector<float> Signal(int32_t meter) {
  std::vector<float> s(size_t(kCall * kCalls));
  for (size_t i = 0; i < s.size(); ++i) s[i] = std::sin(0.011f * float(i) * float(meter + 1));
  return s;
}

const int kHost = 0;

void BM_MetersPerBlockUpdate(benchmark::State& state) {
  Window window;
  ZMeters meters;
  meters.SetHost(&kHost);
  meters.SetWindow(&window);
  std::array<ZMeterSource, kMeters> sources;
  for (ZMeterSource& source : sources) meters.AddSource(new ZMeterSourceItem(&source, false));
  meters.AddTimeGraph(new Graph);
  meters.AddTimeGraph(new Graph);
  meters.SetBlock(kCall, 48000.0);
  std::array<std::vector<float>, kMeters> signals;
  for (int32_t m = 0; m < kMeters; ++m) {
    signals[size_t(m)] = Signal(m);
    sources[size_t(m)].PreparedBlockSize = kCall;
    sources[size_t(m)].SetUp(1, 2560.0);
  }
  const auto run = [&] {
    for (int32_t k = 0; k < kCalls; ++k) {
      for (int32_t m = 0; m < kMeters; ++m) sources[size_t(m)].ProcessChannel(0, signals[size_t(m)].data() + k * kCall, kCall);
      meters.ProcessUpdate();
    }
  };
  run(); // warm-up
  ZAllocationCounter counter;
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(sources[0].GetMaximum());
  }
  state.counters["allocations"] = double(counter.Count());
  state.SetItemsProcessed(int64_t(state.iterations()) * kMeters * kCall * kCalls);
}
BENCHMARK(BM_MetersPerBlockUpdate);

void BM_MetersReferenceLoop(benchmark::State& state) {
  ZMeters meters;
  meters.SetBlock(kCall, 48000.0);
  const int32_t block = meters.GetBlockLength();
  std::array<std::vector<float>, kMeters> signals;
  for (int32_t m = 0; m < kMeters; ++m) signals[size_t(m)] = Signal(m);
  std::array<double, kMeters> levels{};
  for (auto _ : state) {
    for (int32_t k = 0; k < kCalls; ++k)
      for (int32_t m = 0; m < kMeters; ++m) {
        const float* in = signals[size_t(m)].data() + k * kCall;
        for (int32_t b = 0; b + block <= kCall; b += block) {
          float largest = 0.0f;
          for (int32_t i = 0; i < block; ++i) largest = std::max(largest, std::fabs(in[b + i]));
          levels[size_t(m)] = std::max(levels[size_t(m)], double(largest));
        }
      }
    benchmark::DoNotOptimize(levels);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMeters * kCall * kCalls);
}
BENCHMARK(BM_MetersReferenceLoop);

} // namespace
