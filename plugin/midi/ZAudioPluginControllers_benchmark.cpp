// Controller messages through the plug-in's decoder and dispatch (128 controllers, one
// enabled) against applying that controller directly; the arpeggiator's block at 1/64
// with a five-note chord, with its allocations counted.
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/midi/testing/ZMIDITestPlugin.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kMessages = 10000;
constexpr int32_t kSource = 20;

struct ControllerRig {
  ControllerRig() {
    plugin.Ready();
    plugin.ControllersEnabled = true;
    plugin.Assign(77, 0, kSource);
  }
  ZMIDITestPlugin plugin{128};
};

void BM_ControllerMessagesThroughDispatch(benchmark::State& state) {
  ControllerRig rig;
  ZMIDIProcessor& midi = rig.plugin.MIDIProcessor();
  for (auto _ : state) {
    for (int32_t i = 0; i < kMessages; ++i) {
      const uint8_t bytes[4] = {0xB0, kSource, uint8_t(i & 127), 0};
      midi.ProcessMIDIEvent(0, bytes);
    }
    benchmark::DoNotOptimize(rig.plugin.T(0));
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ControllerMessagesThroughDispatch);

void BM_ControllerAppliedDirectly(benchmark::State& state) {
  ControllerRig rig;
  ZMIDIController& controller = rig.plugin.Controller(77);
  for (auto _ : state) {
    for (int32_t i = 0; i < kMessages; ++i) {
      const int32_t v = i & 127;
      rig.plugin.ApplyMIDIController(controller, double(v < 1 ? 0 : v - 1) / 126.0, 0, kSource);
    }
    benchmark::DoNotOptimize(rig.plugin.T(0));
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ControllerAppliedDirectly);

void BM_ArpeggiatorBlock(benchmark::State& state) {
  ZMIDITestPlugin plugin(0, true);
  plugin.Ready();
  ZPlaybackInfo info;
  info.tempo = 120.0;
  plugin.UpdateTransport(info);
  ZArp& arp = *plugin.GetArp();
  arp.Enabled.SetValueNormalized(1.0);
  arp.Rate.Value().Set(8);  // "1/64x"
  for (uint8_t n : {48, 52, 55, 60, 64}) plugin.Send(0x90, n, 100);
  for (int i = 0; i < 100; ++i) arp.Process(64);
  ZAllocationCounter allocations;
  for (auto _ : state) arp.Process(64);
  state.counters["allocations"] = double(allocations.Count());
}
BENCHMARK(BM_ArpeggiatorBlock);

} // namespace
