// The native process procedure against the plug-in interface's own block entry: a
// stereo gain plug-in, 64 samples a block. The reference fills the same transport and
// calls ZAudioPluginInterface::ProcessAudio directly.
#include "library/aax/ZAAXEntry.h"
#include "library/aax/ZAudioPluginAAXAdapter.h"
#include "library/platform/aax/testing/ZFakeAAXHost.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kFrames = 64;

class GainPlugin : public ZAudioPlugin {
public:
  GainPlugin() : ZAudioPlugin(ZString("Gain")) { SetMaxChannelsPerBus(2); }
  // The parameters are torn down in the derived destructor's body, while the gain member still
  // exists.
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

// Stereo in and out, kFrames each, in one block of memory.
struct Buffers {
  // One block of 256 samples: the inputs start at 0 and 64, the outputs at 128 and 192. All begin
  // at 0.25.
  Buffers() : samples(4 * kFrames, 0.25f) {
    for (int c = 0; c < 2; ++c) {
      in[c] = samples.data() + c * kFrames;
      out[c] = samples.data() + (2 + c) * kFrames;
    }
  }
  std::vector<float> samples;
  float* in[2];
  float* out[2];
};

void AdapterProcess(benchmark::State& state) {
  ZFakeAAXController controller;
  controller.transport.playing = true;
  auto* adapter = new ZAudioPluginAAXAdapter(new GainPlugin, ZString("Gain"), nullptr);
  adapter->Initialize(&controller);
  void* privateData = nullptr;
  // Stores the adapter's address in privateData as a host would; without it the callback would
  // find a null pointer and skip the instance, and the loop would time nothing.
  adapter->ResetFieldData(ZAudioPluginAAXAdapter::kFieldPrivateData, &privateData, sizeof(privateData));
  Buffers buffers;
  int32_t frames = kFrames;
  // The position in the array is the field index. Null entries leave out the side-chain, the
  // bypass port and both MIDI nodes.
  void* fields[8] = {buffers.in, nullptr, buffers.out, &frames, nullptr, nullptr, nullptr, &privateData};
  void* contexts[1] = {fields};
  for (auto _ : state) {
    ZAAXProcessCallback(contexts, contexts + 1);
    // Keeps the compiler from treating the rendered output as unused.
    benchmark::DoNotOptimize(buffers.out[0][0]);
  }
  // Deleted by hand while the controller, a local of this function, is still alive.
  delete adapter;
}

void DirectProcess(benchmark::State& state) {
  ZRecordingHost host;
  host.AttachPlugin(new GainPlugin, ZString("Gain"), nullptr);
  // Rate and channel counts are set by hand here, as no controller exists to supply them.
  host.SetSampleRate(48000.0);
  host.SetChannelCounts(2, 2);
  host.ApplyChannelCounts(false);
  Buffers buffers;
  for (auto _ : state) {
    ZPlaybackInfo& t = host.Transport();
    // Resetting and refilling the transport in each round stands for the adapter's
    // GetPlaybackInfo, without the calls to a host.
    t = ZPlaybackInfo();
    t.tempo = 120.0;
    t.position = 0.0;
    t.barStart = 0.0;
    t.samplePosition = 0;
    t.flags = ZPlaybackInfo::kPlaying;
    host.ProcessAudio(buffers.in, buffers.out, kFrames);
    benchmark::DoNotOptimize(buffers.out[0][0]);
  }
}

BENCHMARK(AdapterProcess);
BENCHMARK(DirectProcess);

} // namespace
