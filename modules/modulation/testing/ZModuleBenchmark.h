// ZModuleBenchmark.h
//
// Benchmark helpers for the effect modules: the tests' module rig (a module hosted as
// the engines host it, set up for a layout, bus-after-bus channel buffers) filled with
// sine inputs and timed through the module's own ProcessBasicPlugin in blocks of 512
// samples (RunTimed: the heap allocations made while timing are the counter "allocs",
// which must be 0). References run through RunTimed too.
//
//   ZModuleBench<ZMixer> bench(2, 1);             // two input buses, stereo, 48 kHz
//   bench.Time(state);
#pragma once

#include "library/kernels/testing/ZKernelBenchmark.h"
#include "modules/modulation/testing/ZModuleTestRig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

template <class M>
struct ZModuleBench : ZModuleTestRig<M> {
  static constexpr int32_t kBlock = 512;

  ZModuleBench(int32_t inputBuses, int32_t outputBuses, int32_t channels = 2)
      : ZModuleTestRig<M>(inputBuses, outputBuses, channels) {
    for (size_t c = 0; c < this->in.size(); ++c)
      for (int32_t k = 0; k < kBlock; ++k) this->in[c][size_t(k)] = float(0.5 * std::sin(0.013 * double(k) * double(c + 1)));
  }

  void Time(benchmark::State& state) {
    for (int32_t b = 0; b < 8; ++b) this->Run(kBlock);
    RunTimed(state, kBlock, [this] { this->Run(kBlock); });
  }
};
