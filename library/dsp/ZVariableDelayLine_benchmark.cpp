// A stereo Tape line at a steady length, read and written per sample as the tap kernels do
// (with feedback), against the plain masked ring-buffer loop; and the setters of reserved
// lines, which must not allocate (reported as the "allocations" counter).
#include "library/dsp/ZVariableDelayLine.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kFrames = 1024;
// A length of 4800 takes a ring of 8192 slots, the smallest power of two above it. The plain loop
// uses the same figure as kSize, so both benchmarks wrap over equally large rings.
constexpr int kLength = 4800;

std::vector<float> Signal(int seed) {
  std::vector<float> v(kFrames);
  for (int i = 0; i < kFrames; ++i) v[size_t(i)] = std::sin(0.01f * float(i * seed + 1));
  return v;
}

void BM_TapeLineSteady(benchmark::State& state) {
  ZVariableDelayLine lines[2];
  for (ZVariableDelayLine& line : lines) {
    line.Reserve(1 << 16);
    line.SetLengthTape(kLength);
  }
  std::vector<float> in[2] = {Signal(1), Signal(2)}, out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
  for (auto _ : state) {
    for (int c = 0; c < 2; ++c) {
      ZVariableDelayLine& line = lines[c];
      const float* x = in[c].data();
      float* y = out[c].data();
      for (int i = 0; i < kFrames; ++i) {
        const float echo = line.ReadTape();
        line.Write(x[i] + 0.5f * echo);
        y[i] = echo;
      }
    }
    // Makes the compiler treat the stores to the rings and outputs as observed, so that the sample
    // loops are not removed as dead work.
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(out[0].data());
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kFrames);
}
BENCHMARK(BM_TapeLineSteady);

void BM_PlainRingLoop(benchmark::State& state) {
  constexpr int kSize = 8192;
  std::vector<float> rings[2] = {std::vector<float>(kSize), std::vector<float>(kSize)};
  // The write index starts 4800 slots ahead of the read index, as in a fresh line of that length.
  // The masks below need kSize to be a power of two.
  int write[2] = {kLength, kLength}, read[2] = {0, 0};
  std::vector<float> in[2] = {Signal(1), Signal(2)}, out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
  for (auto _ : state) {
    for (int c = 0; c < 2; ++c) {
      float* ring = rings[c].data();
      const float* x = in[c].data();
      float* y = out[c].data();
      int w = write[c], r = read[c];
      for (int i = 0; i < kFrames; ++i) {
        const float echo = ring[r];
        r = (r + 1) & (kSize - 1);
        ring[w] = x[i] + 0.5f * echo;
        w = (w + 1) & (kSize - 1);
        y[i] = echo;
      }
      write[c] = w, read[c] = r;
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(out[0].data());
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kFrames);
}
BENCHMARK(BM_PlainRingLoop);

// A block of a reserved Modern line whose length moves every block (growing rings included).
void BM_ReservedSettersPerBlock(benchmark::State& state) {
  ZVariableDelayLine line;
  line.Reserve(1 << 17);
  // A crossfade of 256 samples ends inside a block of 1024, so each request starts its own
  // crossfade instead of waiting as a pending length.
  line.TransitionLength = 256;
  line.SetLengthModern(100);
  std::vector<float> in = Signal(3);
  int32_t length = 100;
  int64_t allocations = 0;
  for (auto _ : state) {
    // From 100 the length grows by half per block: 150, 225, 337 and so on to 98113 and 147169,
    // which the reserve limits to 131071. The next block starts again at 100.
    length = length > 100000 ? 100 : length * 3 / 2;
    // Spans the sample loop as well as the setter, because EndModernSample can itself call
    // SetLengthModern.
    ZAllocationCounter counter;
    line.SetLengthModern(length);
    for (int i = 0; i < kFrames; ++i) {
      benchmark::DoNotOptimize(line.ReadModern());
      line.Write(in[size_t(i)]);
      line.EndModernSample();
    }
    allocations += counter.Count();
  }
  state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_ReservedSettersPerBlock);

} // namespace
