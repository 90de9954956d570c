// The native process procedure against the plug-in interface's own block entry: a
// stereo gain plug-in, 64 samples a block. The reference fills the same transport and
// calls ZAudioPluginInterface::ProcessAudio directly.
#include "library/aax/ZAAXEntry.h"
#include "library/aax/ZAudioPluginAAXAdapter.h"
#include "library/platform/aax/testing/ZFakeAAXHost.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kFrames = 64;

class GainPlugin : public ZAudioPlugin {
public:
  GainPlugin() : ZAudioPlugin(ZString("Gain")) { SetMaxChannelsPerBus(2); }
  ~GainPlugin() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    gain.Init(this, ZString("Gain"), ZString("Gain"), ZString());
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    ApplyGain(gain, inputs, outputs, count, 1.0, false);
  }
  ZParameterGain gain;
};

class DirectHost : public ZAudioPluginInterface {
public:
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
  ZFakeAAXController controller;
  controller.transport.playing = true;
  auto* adapter = new ZAudioPluginAAXAdapter(new GainPlugin, ZString("Gain"), nullptr);
  adapter->Initialize(&controller);
  void* privateData = nullptr;
  adapter->ResetFieldData(ZAudioPluginAAXAdapter::kFieldPrivateData, &privateData, sizeof(privateData));
  Buffers buffers;
  int32_t frames = kFrames;
  void* fields[8] = {buffers.inPointers, nullptr, buffers.outPointers, &frames, nullptr, nullptr, nullptr,
                     &privateData};
  void* contexts[1] = {fields};
  for (auto _ : state) {
    ZAAXProcessCallback(contexts, contexts + 1);
    benchmark::DoNotOptimize(buffers.out[0][0]);
  }
  delete adapter;
}

void DirectProcess(benchmark::State& state) {
  DirectHost host;
  host.AttachPlugin(new GainPlugin, ZString("Gain"), nullptr);
  host.SetSampleRate(48000.0);
  host.SetChannelCounts(2, 2);
  host.ApplyChannelCounts(false);
  Buffers buffers;
  for (auto _ : state) {
    ZPlaybackInfo& t = host.Transport();
    t = ZPlaybackInfo();
    t.tempo = 120.0;
    t.position = 0.0;
    t.barStart = 0.0;
    t.samplePosition = 0;
    t.flags = ZPlaybackInfo::kPlaying;
    host.ProcessAudio(buffers.inPointers, buffers.outPointers, kFrames);
    benchmark::DoNotOptimize(buffers.out[0][0]);
  }
}

BENCHMARK(AdapterProcess);
BENCHMARK(DirectProcess);

} // namespace
