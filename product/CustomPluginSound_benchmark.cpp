// The product's default patch, stereo at 48 kHz in blocks of noise of the benchmark's
// argument (32 to 4,096 frames), against a plain one-line stereo feedback delay with the
// same echo (a quarter note at 120 BPM, 24000 frames, feedback 0.25, wet 0.4096) at the same
// block size; the share of one core the patch takes follows from the time per block (64
// frames last 1.333 ms). Also the time to create and prepare one instance and the heap it
// keeps.
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/engine/ZAudioPluginWithFXModuleRecord.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr double kRate = 48000.0;

// Four seconds of stereo noise made before the timing; each block reads the next piece of
// it (from the start again at the end), and writes into buffers of its own.
struct Noise {
  static constexpr int32_t kLength = 4 * 48000;
  int32_t frames;
  int32_t at = 0;
  std::vector<float> in[2], out[2];
  float* inputs[2] = {};
  float* outputs[2] = {};
  explicit Noise(int32_t blockFrames) : frames(blockFrames) {
    uint32_t seed = 1;
    for (int c = 0; c < 2; ++c) {
      in[c].resize(size_t(kLength) + size_t(frames));
      for (float& x : in[c]) {
        seed = seed * 1664525u + 1013904223u;
        x = float(int32_t(seed >> 8) - (1 << 23)) * (0.25f / float(1 << 23));
      }
      out[c].resize(size_t(frames));
      outputs[c] = out[c].data();
    }
    Next();
  }
  void Next() {
    for (int c = 0; c < 2; ++c) inputs[c] = in[c].data() + at;
    at += frames;
    if (at >= kLength) at = 0;
  }
};

// The process's first instance also reads what later ones find cached (the embedded
// configuration and libraries): its time is shown apart when BM_CreateInstance makes it.
bool firstInstanceMade = false;

struct Product {
  std::unique_ptr<ZRecordingHost> host = std::make_unique<ZRecordingHost>();
  CustomPlugin* plugin;
  explicit Product(int32_t frames = 64) {
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    host->AttachPlugin(plugin, ZString("Sorvelin"), nullptr);
    host->SetSampleRate(kRate);
    host->SetBlockSize(frames);
    host->SetChannelCounts(2, 2);
    firstInstanceMade = true;
  }
};

void Report(benchmark::State& state, int32_t frames) {
  // Share of one core: time per block over the block's duration (read it from the
  // benchmark's time per iteration; the counters state the rate forms of it).
  state.counters["blocks_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["realtime_x"] =
      benchmark::Counter(double(state.iterations()) * double(frames) / kRate, benchmark::Counter::kIsRate);
  state.counters["block_s"] = double(frames) / kRate;
}

void BlockSizes(benchmark::internal::Benchmark* b) {
  for (int64_t frames : {32, 64, 256, 512, 1024, 4096}) b->Arg(frames);
}

// A second of warm-up: ramps, sleep decisions and the first echoes are past.
void WarmUp(Product& product, Noise& noise) {
  for (int32_t done = 0; done < int32_t(kRate); done += noise.frames) {
    noise.Next();
    product.host->ProcessAudio(noise.inputs, noise.outputs, noise.frames);
  }
}

void BM_DefaultPatchBlock(benchmark::State& state) {
  const int32_t frames = int32_t(state.range(0));
  Product product(frames);
  Noise noise(frames);
  WarmUp(product, noise);
  ZAllocationCounter allocations;
  for (auto _ : state) {
    noise.Next();
    product.host->ProcessAudio(noise.inputs, noise.outputs, frames);
    benchmark::DoNotOptimize(noise.out[0][0]);
  }
  state.counters["allocs"] = double(allocations.Count());
  Report(state, frames);
}
BENCHMARK(BM_DefaultPatchBlock)->Apply(BlockSizes);

// The floor of the patch's block: the own block work (ProcessBasicPlugin) of every module
// the default patch runs, each timed alone on noise of its own at the same block size (in
// pieces of at most the configured maximum, as the driver hands them over) and summed.
// Modules that are off, bypassed or pass their input unchanged do no work of their own.
// The difference to BM_DefaultPatchBlock is what lies outside the modules' own work: the
// frames, the driver, the scans and the copies.
void BM_DefaultPatchModulesAlone(benchmark::State& state) {
  const int32_t frames = int32_t(state.range(0));
  Product product(frames);
  Noise noise(frames);
  WarmUp(product, noise);
  struct Work {
    ZAudioPlugin* module;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> ins, outs;
  };
  std::vector<Work> work;
  for (int32_t i = 0; i < product.plugin->GetRecordCount(); ++i) {
    ZAudioPluginWithFX::ModuleRecord* record = product.plugin->GetRecord(i);
    ZAudioPlugin* module = record ? record->GetModule() : nullptr;
    if (!module || !record->IsActive() || module->Bypass().IsOn() || module->PassesInputUnchanged()) continue;
    Work w{module, {}, {}, {}};
    const int32_t stride = module->GetChannelStride();
    const int32_t inputs = module->GetInputCount() * stride, outputs = module->GetOutputCount() * stride;
    w.buffers.resize(size_t(inputs + outputs), std::vector<float>(size_t(frames)));
    for (int32_t k = 0; k < inputs; ++k) {
      w.buffers[size_t(k)].assign(noise.in[k % 2].begin(), noise.in[k % 2].begin() + frames);
      w.ins.push_back(w.buffers[size_t(k)].data());
    }
    for (int32_t k = 0; k < outputs; ++k) w.outs.push_back(w.buffers[size_t(inputs + k)].data());
    work.push_back(std::move(w));
  }
  const int32_t piece = std::min(frames, 1024);
  std::vector<float*> ins, outs;
  for (auto _ : state) {
    for (Work& w : work) {
      for (int32_t at = 0; at < frames; at += piece) {
        ins.clear();
        outs.clear();
        for (float* p : w.ins) ins.push_back(p + at);
        for (float* p : w.outs) outs.push_back(p + at);
        w.module->ProcessBasicPlugin(ins.empty() ? nullptr : ins.data(), outs.data(), std::min(piece, frames - at));
      }
    }
    benchmark::ClobberMemory();
  }
  state.counters["modules"] = double(work.size());
  Report(state, frames);
}
BENCHMARK(BM_DefaultPatchModulesAlone)->Apply(BlockSizes);

// The reference: y = x + 0.4096 d, d = the line's output, the line fed x + 0.25 d.
void BM_PlainFeedbackDelayBlock(benchmark::State& state) {
  const int32_t frames = int32_t(state.range(0));
  constexpr int32_t kLength = 24000;
  std::vector<float> line[2] = {std::vector<float>(kLength, 0.0f), std::vector<float>(kLength, 0.0f)};
  int32_t at = 0;
  Noise noise(frames);
  for (auto _ : state) {
    noise.Next();
    int32_t position = at;
    for (int c = 0; c < 2; ++c) {
      float* l = line[c].data();
      const float* x = noise.inputs[c];
      float* y = noise.outputs[c];
      position = at;
      for (int32_t i = 0; i < frames; ++i) {
        const float d = l[position];
        l[position] = x[i] + 0.25f * d;
        y[i] = x[i] + 0.4096f * d;
        if (++position == kLength) position = 0;
      }
    }
    at = position;
    benchmark::DoNotOptimize(noise.out[0][0]);
  }
  Report(state, frames);
}
BENCHMARK(BM_PlainFeedbackDelayBlock)->Apply(BlockSizes);

// One instance made, attached and prepared for 48 kHz stereo; the heap it holds afterwards.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small chunks and mapped large blocks
}

void BM_CreateInstance(benchmark::State& state) {
  size_t kept = 0;
  double first = 0.0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    const bool isFirst = !firstInstanceMade;
    const auto start = std::chrono::steady_clock::now();
    auto product = std::make_unique<Product>();
    if (isFirst) first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    kept = HeapInUse() - before;
    benchmark::DoNotOptimize(product->plugin);
    state.PauseTiming();
    product.reset();
    state.ResumeTiming();
  }
  state.counters["heap_MiB"] = double(kept) / (1024.0 * 1024.0);
  if (first > 0.0) state.counters["first_ms"] = first;
}
BENCHMARK(BM_CreateInstance)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
