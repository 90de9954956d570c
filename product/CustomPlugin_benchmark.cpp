// The product's compact state saved and loaded (ZBX in memory) against writing and
// loading the same tree alone; and a 512-frame stereo block through the product with the
// engine configuration against copying the input to the output.
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One plugin instance under a recording host, set up for stereo blocks of 512 frames at 48 kHz.
// The benchmarks that need the product build it before their timed loop, so creation and
// attachment stay out of the figures.
struct Product {
  ZRecordingHost host;
  ZAudioPlugin* plugin;
  Product() {
    plugin = CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()});
    host.AttachPlugin(plugin, ZString("Sorvelin"), nullptr);
    host.SetSampleRate(48000.0);
    host.SetBlockSize(512);
    host.SetChannelCounts(2, 2);
  }
};

void SaveTree(ZAudioPlugin& plugin, ZXMLNode& root) { plugin.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &root}); }

void BM_CompactStateSaveAndLoad(benchmark::State& state) {
  Product product;
  for (auto _ : state) {
    ZXMLNode root(ZString("Sorvelinsettings"));
    SaveTree(*product.plugin, root);
    ZMemoryStream bytes;
    // Passing false writes the tree uncompressed, so compression takes no part in the timing.
    root.WriteZBX(bytes, false);
    // Writing leaves the stream positioned at its end, so it has to be rewound before the load can
    // read the bytes back.
    bytes.Seek(0, ZStream::kBegin);
    ZXMLNode loaded;
    loaded.Load(bytes);
    product.plugin->Store(ZXMLStoreContext{0, &loaded});
    benchmark::DoNotOptimize(loaded.GetChildCount());
  }
}
BENCHMARK(BM_CompactStateSaveAndLoad);

// The same round, but what is loaded is the other of two states that differ in every
// public value, so each recall changes its multiparameter (the round above reloads the
// values it holds). Same reference.
void BM_CompactStateSaveAndLoadOtherValues(benchmark::State& state) {
  Product product;
  ZMemoryStream states[2];
  for (int k = 0; k < 2; ++k) {
    // Covers indices 0 to 42, the public multiparameters; the two meters at 43 and 44 are left
    // alone.
    for (int32_t i = 0; i < 43; ++i)
      product.plugin->GetMultiParameter(i)->Value.SetValueNormalized(k == 0 ? 0.25 : 0.75);
    ZXMLNode root(ZString("Sorvelinsettings"));
    SaveTree(*product.plugin, root);
    root.WriteZBX(states[k], false);
  }
  // The setup loop ends with the controls at 0.75, so loading starts with states[0], the 0.25 one.
  // Flipping the index after each load keeps the loaded state different from the held one: 0.25,
  // 0.75, 0.25 and so on.
  int next = 0;
  for (auto _ : state) {
    ZXMLNode root(ZString("Sorvelinsettings"));
    SaveTree(*product.plugin, root);
    ZMemoryStream bytes;
    root.WriteZBX(bytes, false);
    states[next].Seek(0, ZStream::kBegin);
    ZXMLNode loaded;
    loaded.Load(states[next]);
    product.plugin->Store(ZXMLStoreContext{0, &loaded});
    next ^= 1;
    benchmark::DoNotOptimize(loaded.GetChildCount());
  }
}
BENCHMARK(BM_CompactStateSaveAndLoadOtherValues);

void BM_TreeWriteAndLoad(benchmark::State& state) {
  Product product;
  ZXMLNode root(ZString("Sorvelinsettings"));
  // Storing into the tree happens once, outside the loop, which leaves the ZBX write and load as
  // the timed work. This is the reference for the two rounds above.
  SaveTree(*product.plugin, root);
  for (auto _ : state) {
    ZMemoryStream bytes;
    root.WriteZBX(bytes, false);
    bytes.Seek(0, ZStream::kBegin);
    ZXMLNode loaded;
    loaded.Load(bytes);
    benchmark::DoNotOptimize(loaded.GetChildCount());
  }
}
BENCHMARK(BM_TreeWriteAndLoad);

constexpr int32_t kFrames = 512;

// The pointer arrays refer to this object's own vectors, so use it in place: a copy would still
// point at the source's buffers.
struct Signal {
  std::vector<float> in[2], out[2];
  float* inputs[2];
  float* outputs[2];
  Signal() {
    for (int c = 0; c < 2; ++c) {
      in[c].resize(kFrames);
      out[c].resize(kFrames);
      // The channel number is added as a phase in radians, so the channels differ: frame 0 is 0 on
      // the left and about 0.42 on the right.
      for (int32_t i = 0; i < kFrames; ++i) in[c][size_t(i)] = float(0.5 * std::sin(0.01 * i + c));
      inputs[c] = in[c].data();
      outputs[c] = out[c].data();
    }
  }
};

void BM_ProductBlock(benchmark::State& state) {
  Product product;
  Signal signal;
  // Sixteen untimed blocks, 8192 frames or about 171 ms of audio, run before the allocation
  // counter exists, so first-block work is not counted.
  for (int b = 0; b < 16; ++b) product.host.ProcessAudio(signal.inputs, signal.outputs, kFrames);
  ZAllocationCounter allocations;
  for (auto _ : state) {
    product.host.ProcessAudio(signal.inputs, signal.outputs, kFrames);
    benchmark::DoNotOptimize(signal.out[0][0]);
  }
  // This is the total for the whole run, not a figure per block.
  state.counters["allocs"] = double(allocations.Count());
}
BENCHMARK(BM_ProductBlock);

void BM_MemcpyBlock(benchmark::State& state) {
  Signal signal;
  for (auto _ : state) {
    for (int c = 0; c < 2; ++c) std::memcpy(signal.outputs[c], signal.inputs[c], kFrames * sizeof(float));
    // Makes the compiler treat the copied samples as observed, so it can't drop the memcpy.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyBlock);

} // namespace
