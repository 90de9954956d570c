// A volume event forwarded by a receiver to 16 children against a plain loop calling
// the same 16 receivers; and a record's note filter per event (trigger rules on).
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/testing/ZEngineTestModules.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// One root with sixteen child receivers, shared by both volume benchmarks so that they reach the
// same objects. The root is handed raw pointers while the vector owns the receivers; each sits in
// its own allocation, so its address holds when the vector grows.
struct Children {
  Children() {
    for (int i = 0; i < 16; ++i) {
      receivers.push_back(std::make_unique<ZMIDIProcessorBase>());
      root.AddChild(receivers.back().get());
    }
  }
  ZMIDIProcessorBase root;
  std::vector<std::unique_ptr<ZMIDIProcessorBase>> receivers;
};

void BM_ProcessVolumeSixteenChildren(benchmark::State& state) {
  Children c;
  double v = 0.0;
  for (auto _ : state) {
    c.root.ProcessVolume(0, 0.0, 3, v);
    // The value climbs by 0.001 per iteration and restarts at 0 once it has reached 1, so
    // successive events carry different volumes.
    v = v < 1.0 ? v + 0.001 : 0.0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessVolumeSixteenChildren);

void BM_PlainLoopSixteenReceivers(benchmark::State& state) {
  Children c;
  double v = 0.0;
  for (auto _ : state) {
    // The receivers are still children of the root but are called directly, so the difference from
    // the other benchmark is the cost of forwarding.
    for (auto& r : c.receivers) r->ProcessVolume(0, 0.0, 3, v);
    v = v < 1.0 ? v + 0.001 : 0.0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLoopSixteenReceivers);

void BM_RecordFilterNote(benchmark::State& state) {
  ZEngineTestModules modules;
  ZAudioPluginModular engine(ZCreationContext{}, true, false);
  auto* record = new ZAudioPluginModular::ModuleRecord(engine, *engine.FindModuleInfo(ZString("Delay")),
                                                       ZString("Delay 1"));
  record->triggerNoteOff = true;
  record->velocityBy = ZAudioPluginModular::ModuleRecord::kVelocityLength;
  ZMIDINoteEvent on{0, 0.0, 1, 60, ZMIDINoteEvent::kNoteOn, 0.7};
  ZMIDINoteEvent off{0, 0.0, 1, 60, ZMIDINoteEvent::kNoteOff, 0.0};
  // Eight warm-up rounds run both note paths before the allocation counter exists, so first-use
  // allocations stay out of the reported figure.
  for (int i = 0; i < 8; ++i) {
    record->FilterNote(on);
    record->FilterNote(off);
    record->GetModule()->MIDIQueue().RemoveFront(record->GetModule()->MIDIQueue().Count());
  }
  ZAllocationCounter allocations;
  for (auto _ : state) {
    benchmark::DoNotOptimize(record->FilterNote(on));
    benchmark::DoNotOptimize(record->FilterNote(off));
    // The re-triggered note-off leaves an event in the module's queue; taking one out per
    // iteration keeps the queue from growing.
    record->GetModule()->MIDIQueue().RemoveFront(1);
  }
  state.counters["allocations"] = double(allocations.Count());
  // Each iteration filters a note-on and a note-off, so the rate is per event, not per pair.
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_RecordFilterNote);

} // namespace
