// The adapter's process call against the plug-in's own block entry: a stereo gain
// plug-in, 64 samples and 8 parameter points a block. The reference hands the same
// points to the interface directly and calls ZAudioPluginInterface::ProcessAudio. Then
// the figures of how long the factory's create call and an instance's release hold the
// window lock (every other instance's host calls wait that long): no reference.
#include "library/platform/vst3/host/EventList.h"
#include "library/platform/vst3/host/ParameterChanges.h"
#include "library/io/module/ZModule.h"
#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "library/vst3/ZVST3Entry.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vst3;

namespace {

constexpr int32_t kFrames = 64;
constexpr int32_t kPoints = 8;

class GainPlugin : public ZAudioPlugin {
public:
  GainPlugin() : ZAudioPlugin(ZString("Gain")) { SetMaxChannelsPerBus(2); }
  ~GainPlugin() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    for (int i = 0; i < kPoints; ++i) {
      ZString name("Gain ");
      name.Append(ZString::Int(i));
      gains[i].Init(this, name, ZString(), ZString());
    }
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    ApplyGain(gains[0], inputs, outputs, count, 1.0, false);
  }
  ZParameterGain gains[kPoints];
};

class DirectHost : public ZAudioPluginInterface {
public:
  // The plug-in goes while the overrides below still stand, as in the adapters.
  ~DirectHost() override { DestroyPlugin(); }
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void UpdateParameterNames() override {}
};

struct Buffers {
  Buffers() {
    for (int c = 0; c < 2; ++c) {
      in[c].assign(kFrames, 0.25f);
      out[c].assign(kFrames, 0.0f);
      inPointers[c] = in[c].data();
      outPointers[c] = out[c].data();
    }
  }
  std::vector<float> in[2], out[2];
  float* inPointers[2];
  float* outPointers[2];
};

void AdapterProcess(benchmark::State& state) {
  auto* adapter = new ZAudioPluginVST3Adapter(new GainPlugin, ZString("Gain"), nullptr);
  adapter->initialize(nullptr);
  ProcessSetup setup{kRealtime, kSample32, kFrames, 48000.0};
  adapter->setupProcessing(setup);
  adapter->setActive(true);
  adapter->setProcessing(true);
  Buffers buffers;
  AudioBusBuffers inBus{2, 0, {buffers.inPointers}}, outBus{2, 0, {buffers.outPointers}};
  auto* changes = new ParameterChanges;
  auto* events = new EventList;
  ProcessData data{};
  data.numSamples = kFrames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = changes;
  data.outputEvents = events;
  double v = 0.0;
  for (auto _ : state) {
    changes->clear();
    for (int p = 0; p < kPoints; ++p) {
      int32 index = 0;
      changes->addParameterData(ParamID(p), index)->addPoint(p * 8, v, index);
    }
    v = v > 0.9 ? 0.0 : v + 0.01;
    adapter->process(data);
    benchmark::DoNotOptimize(buffers.out[0][0]);
  }
  changes->release();
  events->release();
  adapter->release();
}

void DirectProcess(benchmark::State& state) {
  DirectHost host;
  host.AttachPlugin(new GainPlugin, ZString("Gain"), nullptr);
  host.SetBlockSize(kFrames);
  host.SetSampleRate(48000.0);
  host.SetChannelCounts(2, 2);
  host.ApplyChannelCounts(false);
  Buffers buffers;
  double v = 0.0;
  for (auto _ : state) {
    for (int p = 0; p < kPoints; ++p) host.HostParameterChanged(p * 8, p, v);
    v = v > 0.9 ? 0.0 : v + 0.01;
    host.ProcessAudio(buffers.inPointers, buffers.outPointers, kFrames);
    benchmark::DoNotOptimize(buffers.out[0][0]);
  }
}

BENCHMARK(AdapterProcess);
BENCHMARK(DirectProcess);

// The product made, prepared and attached through the factory's create call, which holds
// the window lock for all of it but the module reference; the module stays held, as in a
// host with instances open.
void EntryCreation(benchmark::State& state) {
  ZModule* module = ZModuleAcquire(ZString("Sorvelin"));
  for (auto _ : state) {
    FUnknown* instance = ZVST3DispatchCreateInstance(0, "Sorvelin", "");
    state.PauseTiming();
    if (instance) instance->release();
    state.ResumeTiming();
  }
  ZModuleDecRef(module);
}
BENCHMARK(EntryCreation)->Unit(benchmark::kMillisecond)->Iterations(10);

// The last release: the plug-in's teardown and deletion under the window lock.
void EntryDestruction(benchmark::State& state) {
  ZModule* module = ZModuleAcquire(ZString("Sorvelin"));
  for (auto _ : state) {
    state.PauseTiming();
    FUnknown* instance = ZVST3DispatchCreateInstance(0, "Sorvelin", "");
    state.ResumeTiming();
    if (instance) instance->release();
  }
  ZModuleDecRef(module);
}
BENCHMARK(EntryDestruction)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
