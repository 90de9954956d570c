// One note (on and off) through a plug-in's MIDI part to eight modulators' retrigger
// parts, against the same note through a root receiver to eight bare receivers; and the
// heap allocations per note.
#include "library/core/sync/ZCriticalSection.h"
#include "library/modulation/midi/ZMIDIProcessor.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZLFO.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr uint8_t kNoteOn[4] = {0x90, 60, 100, 0};
constexpr uint8_t kNoteOff[4] = {0x80, 60, 64, 0};

class Plugin : public ZAudioPlugin {
public:
  Plugin() : ZAudioPlugin(ZString("LFOBench")) {
    SetModulatorCount(8);
    SetupStructures();
    for (int32_t i = 0; i < GetLFOCount(); ++i) {
      GetLFO(i)->Enabled.SetOn(true);
      GetLFO(i)->enabled = true;
    }
  }
};

// Note on and off through `root`, once to warm up, then timed with the allocations.
void RunNotes(benchmark::State& state, ZMIDIProcessor& root) {
  root.ProcessMIDIEvent(0, kNoteOn);
  root.ProcessMIDIEvent(0, kNoteOff);
  ZAllocationCounter allocations;
  for (auto _ : state) {
    benchmark::DoNotOptimize(root.ProcessMIDIEvent(0, kNoteOn));
    benchmark::DoNotOptimize(root.ProcessMIDIEvent(0, kNoteOff));
  }
  state.counters["allocations"] = double(allocations.Count());
  state.SetItemsProcessed(state.iterations());
}

void BM_NoteToEightModulators(benchmark::State& state) {
  Plugin plugin;
  RunNotes(state, plugin.MIDIProcessor());
}
BENCHMARK(BM_NoteToEightModulators);

void BM_NoteToEightBareReceivers(benchmark::State& state) {
  ZCriticalSection lock;
  ZMIDIProcessor root;
  root.SetLock(&lock);
  std::vector<std::unique_ptr<ZMIDIProcessorBase>> children;
  for (int i = 0; i < 8; ++i) {
    children.push_back(std::make_unique<ZMIDIProcessorBase>());
    root.AddChild(children.back().get());
  }
  RunNotes(state, root);
}
BENCHMARK(BM_NoteToEightBareReceivers);

} // namespace
