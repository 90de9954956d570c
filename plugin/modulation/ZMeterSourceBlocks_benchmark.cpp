// The level detector fed two channels in blocks of 64 samples (owner block length 256,
// history 512) against a plain loop that copies the same samples into block buffers and
// takes the largest absolute sample of every 256-sample block.
#include "plugin/modulation/ZMeterPanel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// kBlock must stay a whole multiple of kCall: the reference loop appends kCall samples at a time
// and closes a block only when the position equals kBlock exactly. Four calls of 64 fill 256,
// while a call size of 96 would step over it and copy past the block buffers.
constexpr int32_t kCall = 64;
constexpr int32_t kBlock = 256;
// 64 calls of 64 samples are 4096 per channel, or 16 full blocks, so every iteration begins and
// ends on a block boundary.
constexpr int32_t kCalls = 64;

class Owner : public ZMeterOwner {
public:
  int32_t GetBlockLength() const override { return kBlock; }
  bool IsLinearHistory() const override { return false; }
  void SetHistoryWriteIndex(int32_t) override {}
};

std::vector<float> Signal(int32_t channel) {
  std::vector<float> s(size_t(kCall * kCalls));
  // The factor channel + 1 keeps channel 0 from being silent and gives the second channel twice
  // the frequency of the first.
  for (size_t i = 0; i < s.size(); ++i) s[i] = std::sin(0.013f * float(i) * float(channel + 1));
  return s;
}

void BM_MeterDetector(benchmark::State& state) {
  Owner owner;
  ZMeterSource source;
  source.Owner = &owner;
  source.PreparedBlockSize = kCall;
  source.SetUp(2, 2560.0);
  source.ResizeHistory(512);
  const std::vector<float> left = Signal(0), right = Signal(1);
  for (auto _ : state) {
    for (int32_t k = 0; k < kCalls; ++k) {
      source.ProcessChannel(0, left.data() + k * kCall, kCall);
      source.ProcessChannel(1, right.data() + k * kCall, kCall);
    }
    benchmark::DoNotOptimize(source.GetRms());
  }
  // Two channels of 4096 samples make 8192 items per iteration, the same count the reference loop
  // reports, so the two rates compare directly.
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kCall * kCalls);
}
BENCHMARK(BM_MeterDetector);

void BM_MeterReferenceLoop(benchmark::State& state) {
  const std::vector<float> left = Signal(0), right = Signal(1);
  const float* in[2] = {left.data(), right.data()};
  std::vector<float> blocks[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
  int32_t position = 0;
  double level = 0.0;
  for (auto _ : state) {
    for (int32_t k = 0; k < kCalls; ++k) {
      for (int32_t c = 0; c < 2; ++c) std::memcpy(blocks[c].data() + position, in[c] + k * kCall, kCall * sizeof(float));
      position += kCall;
      if (position == kBlock) {
        float largest = 0.0f;
        for (int32_t c = 0; c < 2; ++c)
          for (int32_t i = 0; i < kBlock; ++i) largest = std::max(largest, std::fabs(blocks[c][size_t(i)]));
        level = largest;
        position = 0;
      }
    }
    benchmark::DoNotOptimize(level);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kCall * kCalls);
}
BENCHMARK(BM_MeterReferenceLoop);

} // namespace
