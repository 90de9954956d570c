// Controller messages through the plug-in's decoder and dispatch (128 controllers, one
// enabled) against applying that controller directly, each pair once as a lone call and
// once inside a block (the parameter lock and the receiver held around the messages, as
// the plug-in's block holds them around its due events); the arpeggiator's block at 1/64
// with a five-note chord, with its allocations counted.
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/midi/testing/ZMIDITestPlugin.h"

#include <benchmark/benchmark.h>

#include <optional>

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

void RunThroughDispatch(benchmark::State& state, bool inBlock) {
  ControllerRig rig;
  ZMIDIProcessor& midi = rig.plugin.MIDIProcessor();
  for (auto _ : state) {
    std::optional<ZScopedLock> parameters;
    std::optional<ZMIDIProcessorBase::Hold> receiver;
    if (inBlock) {
      parameters.emplace(rig.plugin.ParameterLock());
      receiver.emplace(midi);
    }
    for (int32_t i = 0; i < kMessages; ++i) {
      const uint8_t bytes[4] = {0xB0, kSource, uint8_t(i & 127), 0};
      midi.ProcessMIDIEvent(0, bytes);
    }
    benchmark::DoNotOptimize(rig.plugin.T(0));
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

void RunAppliedDirectly(benchmark::State& state, bool inBlock) {
  ControllerRig rig;
  ZMIDIController& controller = rig.plugin.Controller(77);
  for (auto _ : state) {
    std::optional<ZScopedLock> parameters;
    if (inBlock) parameters.emplace(rig.plugin.ParameterLock());
    for (int32_t i = 0; i < kMessages; ++i) {
      const int32_t v = i & 127;
      rig.plugin.ApplyMIDIController(controller, double(v < 1 ? 0 : v - 1) / 126.0, 0, kSource);
    }
    benchmark::DoNotOptimize(rig.plugin.T(0));
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

// Each message on its own: the receiver's lock is taken per message.
void BM_ControllerMessagesThroughDispatch(benchmark::State& state) { RunThroughDispatch(state, false); }
BENCHMARK(BM_ControllerMessagesThroughDispatch);

void BM_ControllerAppliedDirectly(benchmark::State& state) { RunAppliedDirectly(state, false); }
BENCHMARK(BM_ControllerAppliedDirectly);

// Inside a block: the path the host's MIDI takes in the plug-in.
void BM_ControllerMessagesThroughDispatchInBlock(benchmark::State& state) { RunThroughDispatch(state, true); }
BENCHMARK(BM_ControllerMessagesThroughDispatchInBlock);

void BM_ControllerAppliedDirectlyInBlock(benchmark::State& state) { RunAppliedDirectly(state, true); }
BENCHMARK(BM_ControllerAppliedDirectlyInBlock);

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
