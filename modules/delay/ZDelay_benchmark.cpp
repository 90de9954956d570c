// The delay's per-block line bookkeeping with nothing changing (both taps' lengths and
// the tap switches and offsets), stereo, against a plain loop that makes the same
// compares on plain records; and the allocation count of the bookkeeping after a reset,
// with a tap switched off and on and lengths moving inside the reserve.
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/delay/ZDelay.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

void BM_DelayTapLengthsAndTapsUnchanged(benchmark::State& state) {
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  d.Taps[1].Panel.SetOn(true);
  ZDelayTestRig::Set(d.Taps[0].LeftOffset, 0.002);
  d.ParametersChanged();
  ZDelay::ZProcessState& s = d.ProcessState;
  for (auto _ : state) {
    s.SetTapLength(d, ZDelay::kTape, 0, 4800);
    s.SetTapLength(d, ZDelay::kTape, 1, 7200);
    s.UpdateTaps(d);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DelayTapLengthsAndTapsUnchanged);

// The reference: the same reads and compares on plain records, written out by hand.
struct PlainLine {
  int32_t length;
};
struct PlainTap {
  bool on;
  double shuffle, left, right;
  PlainLine lines[2], offsets[2];
};

void BM_PlainTapLengthCompares(benchmark::State& state) {
  PlainTap taps[2] = {{true, 0.0, 0.002, 0.0, {{4800}, {4800}}, {{96}, {0}}},
                      {true, 0.0, 0.0, 0.0, {{7200}, {7200}}, {{0}, {0}}}};
  const int32_t lengths[2] = {4800, 7200};
  const double rate = 48000.0;
  uint8_t flags[2] = {};
  for (auto _ : state) {
    for (int32_t t = 0; t < 2; ++t) {
      PlainTap& tap = taps[t];
      benchmark::DoNotOptimize(tap);
      flags[t] = std::fabs(tap.shuffle) >= 1e-5;
      for (PlainLine& line : tap.lines)
        if (line.length != lengths[t]) line.length = lengths[t];
    }
    for (int32_t t = 0; t < 2; ++t) {
      PlainTap& tap = taps[t];
      flags[t] = tap.on;
      const double l = std::rint(tap.left * rate), r = std::rint(rate * tap.right);
      const int32_t left = int32_t(std::max(0.0, l + std::max(0.0, -r)));
      const int32_t right = int32_t(std::max(0.0, r + std::max(0.0, -l)));
      if (tap.offsets[0].length != left) tap.offsets[0].length = left;
      if (tap.offsets[1].length != right) tap.offsets[1].length = right;
    }
    benchmark::DoNotOptimize(flags);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainTapLengthCompares);

void BM_DelayBookkeepingAllocations(benchmark::State& state) {
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  ZDelayTestRig::Set(d.Taps[0].Shuffle, 1.0);
  int64_t allocations = 0;
  int32_t i = 0;
  for (auto _ : state) {
    ZAllocationCounter counter;
    const int32_t length = (++i & 1) ? 480000 : 1200;
    d.Taps[1].Panel.SetOn((i & 2) != 0);
    d.ParametersChanged();
    d.ProcessState.SetTapLength(d, ZDelay::kTape, 0, length);
    d.ProcessState.SetTapLength(d, ZDelay::kModern, 1, length);
    allocations += counter.Count();
  }
  state.counters["allocations"] = double(allocations);
  if (allocations != 0) state.SkipWithError("the bookkeeping allocated");
}
BENCHMARK(BM_DelayBookkeepingAllocations)->Iterations(64);

} // namespace
