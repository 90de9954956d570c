// The effect's processReplacing against the plug-in's own block entry: a stereo gain
// plug-in, 64 samples a block, with the host's time information and one MIDI event a
// block. The reference calls ZAudioPluginInterface::ProcessAudio directly with the same
// transport and MIDI.
#include "library/vst2/ZAudioPluginVSTAdapter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vst2;

namespace {

// The block size announced on both paths and the length of every buffer, so a call for more frames
// would run past the vectors.
constexpr int32_t kFrames = 64;

class GainPlugin : public ZAudioPlugin {
public:
  GainPlugin() : ZAudioPlugin(ZString("Gain")) {
    SetMaxChannelsPerBus(2);
    SetMIDIInput(true);
  }
  // Takes the parameters down while gain still exists: members are destroyed right after this
  // body, ahead of the base class.
  ~GainPlugin() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    gain.Init(this, ZString("Gain"), ZString(), ZString());
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    ApplyGain(gain, inputs, outputs, count, 1.0, false);
  }
  ZParameterGain gain;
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

// Shared state of the loop and the callback: the loop moves ppqPos, and the adapter reads it
// through the pointer Host returns.
VstTimeInfo g_time{};

// Reports the real-time level, so processReplacing never switches to an offline set-up here.
// Opcodes without a case get 0, which a host may answer to what it does not support.
VstIntPtr Host(AEffect*, int32 opcode, int32, VstIntPtr, void*, float) {
  switch (opcode) {
  case audioMasterVersion: return 2400;
  case audioMasterGetCurrentProcessLevel: return kVstProcessLevelRealtime;
  case audioMasterGetTime: return reinterpret_cast<VstIntPtr>(&g_time);
  default: return 0;
  }
}

struct Buffers {
  // The pointers stay valid because the vectors are sized once here and never resized.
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

void ProcessReplacing(benchmark::State& state) {
  g_time.flags = kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying;
  g_time.tempo = 120.0;
  auto* adapter = new ZAudioPluginVSTAdapter(&Host, kSorvelinUniqueId);
  adapter->Attach(new GainPlugin, ZString("Gain"), nullptr);
  AEffect* effect = adapter->getAeffect();
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, kFrames, nullptr, 0.0f);
  // Switching on runs resume(), which makes sure the MIDI ring exists; until it does,
  // processEvents takes no events.
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  Buffers buffers;
  VstMidiEvent note{kVstMidiType, 32, 7, 0, 0, 0, {char(0xB0), 7, 100, 0}, 0, 0, 0, 0};
  // Laid out like VstEvents with a single pointer, so the list needs no heap block.
  struct {
    int32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[1];
  } list{1, 0, {reinterpret_cast<VstEvent*>(&note)}};
  for (auto _ : state) {
    // The same step as in DirectProcess, so both plug-ins see the position move alike.
    g_time.ppqPos += 0.05;
    effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0.0f);
    effect->processReplacing(effect, buffers.inPointers, buffers.outPointers, kFrames);
    benchmark::DoNotOptimize(buffers.out[0][0]);
  }
  // Closing also destroys the effect and its plug-in, which is why no delete follows.
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

void DirectProcess(benchmark::State& state) {
  DirectHost host;
  auto* plugin = new GainPlugin;
  // From here the host owns the plug-in; its destructor takes it down through DestroyPlugin.
  host.AttachPlugin(plugin, ZString("Gain"), nullptr);
  host.SetBlockSize(kFrames);
  host.SetSampleRate(48000.0);
  host.SetChannelCounts(2, 2);
  // SetChannelCounts states the wish and this call puts it into effect, as the adapter does in
  // resume().
  host.ApplyChannelCounts(false);
  Buffers buffers;
  const uint8_t message[4] = {0xB0, 7, 100, 0};
  ZPlaybackInfo& transport = host.Transport();
  transport.tempo = 120.0;
  transport.position = 0.0;
  transport.flags |= ZPlaybackInfo::kPlaying;
  for (auto _ : state) {
    // The transport the effect reads from the host's time information.
    transport.position += 0.05;
    // Goes straight to the plug-in's schedule with the offset and bytes the effect's path passes
    // through its ring first.
    plugin->ScheduleMIDIEvent(7, message);
    host.ProcessAudio(buffers.inPointers, buffers.outPointers, kFrames);
    benchmark::DoNotOptimize(buffers.out[0][0]);
  }
}

BENCHMARK(ProcessReplacing);
BENCHMARK(DirectProcess);

} // namespace
