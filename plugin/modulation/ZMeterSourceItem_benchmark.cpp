// The meters' per-block work with four level meters (detectors owned by a meter set through
// their source items) and two time graphs (fed the first two signals), 64-sample blocks,
// against a plain loop that takes the same peak levels over the same buffers (the largest
// absolute sample of every block of the set's block length, and the largest sample of
// every graph pixel). After a warm-up no block allocates: the counter "allocations" must
// read 0.
#include "library/gui/ZTimeGraphItem.h"
#include "library/modulation/ZMeters.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/modulation/ZMeterPanel.h"
#include "plugin/modulation/ZMeterSourceItem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kCall = 64;
constexpr int32_t kCalls = 64;
constexpr int32_t kMeters = 4;

// Keeps the set processing without a display window.
class Detached : public ZMeterView {
public:
  void Repaint() override {}
};

std::vector<float> Signal(int32_t meter) {
  std::vector<float> s(size_t(kCall * kCalls));
  for (size_t i = 0; i < s.size(); ++i) s[i] = std::sin(0.011f * float(i) * float(meter + 1));
  return s;
}

const int kHost = 0;

void BM_MetersPerBlockUpdate(benchmark::State& state) {
  ZMeters meters;
  meters.SetHost(&kHost);
  meters.SetDetachedView(std::make_unique<Detached>());
  std::array<ZMeterSource, kMeters> sources;
  for (ZMeterSource& source : sources) meters.AddSource(new ZMeterSourceItem(&source, false));
  meters.AddTimeGraph(new ZTimeGraphItem);
  meters.AddTimeGraph(new ZTimeGraphItem);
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
      for (int32_t g = 0; g < 2; ++g) meters.PushGraphSamples(signals[size_t(g)].data() + k * kCall, kCall, g);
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
  const int32_t perPixel = meters.GetSamplesPerPixel();
  std::array<double, kMeters> levels{};
  std::array<float, 2> pixelPeaks{-1.0f, -1.0f};
  std::array<int32_t, 2> pixelFill{};
  std::vector<float> pixels(4096);
  int64_t written = 0;
  for (auto _ : state) {
    for (int32_t k = 0; k < kCalls; ++k) {
      for (int32_t m = 0; m < kMeters; ++m) {
        const float* in = signals[size_t(m)].data() + k * kCall;
        for (int32_t b = 0; b + block <= kCall; b += block) {
          float largest = 0.0f;
          for (int32_t i = 0; i < block; ++i) largest = std::max(largest, std::fabs(in[b + i]));
          levels[size_t(m)] = std::max(levels[size_t(m)], double(largest));
        }
      }
      for (size_t g = 0; g < 2; ++g) {
        const float* in = signals[g].data() + k * kCall;
        for (int32_t i = 0; i < kCall; ++i) {
          pixelPeaks[g] = std::max(pixelPeaks[g], in[i]);
          if (++pixelFill[g] == perPixel) {
            pixels[size_t(written++ & 4095)] = pixelPeaks[g];
            pixelPeaks[g] = -1.0f;
            pixelFill[g] = 0;
          }
        }
      }
    }
    benchmark::DoNotOptimize(levels);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMeters * kCall * kCalls);
}
BENCHMARK(BM_MetersReferenceLoop);

} // namespace
