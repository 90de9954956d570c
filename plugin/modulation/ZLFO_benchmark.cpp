// One note (on and off) through a plug-in's MIDI part to eight modulators' retrigger
// parts, against the same note through a root receiver to eight bare receivers; and the
// heap allocations per note. Eight Shape modulators with eight targets each over one
// 64-sample block, against a hand-written loop that reads the same table positions and
// sets the same 64 parameters.
#include "library/core/sync/ZCriticalSection.h"
#include "library/modulation/midi/ZMIDIProcessor.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZLFO.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <cmath>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Measures two real-time paths of the modulators, each beside a simpler counterpart. RunNotes
// sends the same note pair through either a plug-in's MIDI root or a bare root with eight
// receivers. For the block path, Modulators links eight ZLFO objects to 64 parameters and runs
// Process, while the hand-written loop borrows the tables and targets of an equal set-up and does
// the arithmetic itself. Warm-up calls come before the allocation counters, so costs of first use
// stay out of the counts.
constexpr uint8_t kNoteOn[4] = {0x90, 60, 100, 0};
// Same channel and key as the note on, so each pair leaves no note held for the next iteration.
constexpr uint8_t kNoteOff[4] = {0x80, 60, 64, 0};

class Plugin : public ZAudioPlugin {
public:
  Plugin() : ZAudioPlugin(ZString("LFOBench")) {
    SetModulatorCount(8);
    SetupStructures();
    for (int32_t i = 0; i < GetLFOCount(); ++i) {
      GetLFO(i)->Enabled.SetOn(true);
      // This is the retrigger part's own switch; the capitalised Enabled above turns on the
      // modulator. Both are set so that the notes reach active retrigger parts.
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
  // A total over the timed loop, not divided by the iterations, so zero means that no note
  // allocated.
  state.counters["allocations"] = double(allocations.Count());
  state.SetItemsProcessed(state.iterations());
}

void BM_NoteToEightModulators(benchmark::State& state) {
  Plugin plugin;
  RunNotes(state, plugin.MIDIProcessor());
}
BENCHMARK(BM_NoteToEightModulators);

void BM_NoteToEightBareReceivers(benchmark::State& state) {
  // Declared before the root, which keeps its address, so the lock outlives it.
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

constexpr int32_t kModulators = 8;
constexpr int32_t kTargetsEach = 8;
constexpr int32_t kBlock = 64;

// 64 parameters; eight modulators on, each driving eight of them (range mode 4 over 0..1).
class TargetsPlugin : public ZAudioPlugin {
public:
  TargetsPlugin() : ZAudioPlugin(ZString("LFOBlockBench")), targets(kModulators * kTargetsEach) {
    SetSampleRate(48000.0);
    SetChannelCount(2);
    for (size_t i = 0; i < targets.size(); ++i) {
      ZString name("Target ");
      name.Append(ZString::Int(int32_t(i)));
      targets[i].Init(this, name, ZString(), ZString());
    }
    // Runs after the loop so that the 64 parameters are already there when they are prepared.
    PrepareParameters();
  }
  std::vector<ZParameterNumber> targets;
};

struct Modulators {
  Modulators() {
    for (int32_t m = 0; m < kModulators; ++m) {
      lfos.push_back(std::make_unique<ZLFO>(&plugin));
      ZLFO& lfo = *lfos.back();
      lfo.Enabled.SetOn(true);
      lfo.Frequency.GetProcessingStorage().Set(0.5 + m);
      for (int32_t t = 0; t < kTargetsEach; ++t) {
        ZString name("Target ");
        // Numbers the targets without overlap: modulator 2 with t = 3 drives "Target 19", and the
        // last pair, 7 and 7, drives "Target 63".
        name.Append(ZString::Int(m * kTargetsEach + t));
        lfo.AddLink(name);
      }
      // Comes last, once the frequency and the links are in place.
      lfo.Setup();
    }
  }
  void Block() {
    for (const auto& lfo : lfos) lfo->Process(nullptr, kBlock, 2);
  }
  TargetsPlugin plugin;
  std::vector<std::unique_ptr<ZLFO>> lfos;
};

void BM_EightShapeModulatorBlocks(benchmark::State& state) {
  Modulators plugin;
  plugin.Block();
  ZAllocationCounter allocations;
  for (auto _ : state) plugin.Block();
  state.counters["allocations"] = double(allocations.Count());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EightShapeModulatorBlocks);

void BM_HandWrittenModulatorBlocks(benchmark::State& state) {
  Modulators rig;
  double phase[kModulators], increment[kModulators];
  const float* table[kModulators];
  ZParameterBase* target[kModulators][kTargetsEach];
  for (int32_t m = 0; m < kModulators; ++m) {
    // Starting at 1 is the same as starting at 0, because the whole part is removed before the
    // table is read.
    phase[m] = 1.0;
    // Cycles per sample. Modulator 7 runs at 7.5 Hz, so a block of 64 samples moves it by 7.5 * 64
    // / 48000 = 0.01 of a cycle.
    increment[m] = (0.5 + m) / 48000.0;
    table[m] = rig.lfos[size_t(m)]->Generator.Table();
    for (int32_t t = 0; t < kTargetsEach; ++t) {
      target[m][t] = rig.lfos[size_t(m)]->GetLink(t)->GetTarget();
      // A link whose name found no parameter has a null target; stopping here keeps the timed loop
      // free of checks.
      if (!target[m][t]) {
        state.SkipWithError("a target is missing");
        return;
      }
    }
  }
  for (auto _ : state) {
    for (int32_t m = 0; m < kModulators; ++m) {
      const double p = phase[m] - std::floor(phase[m]);
      const double scaled = p * ZSignalGenerator::kTableSize;
      const int32_t i = int32_t(scaled);
      // The mask wraps the index only if the table size is a power of two.
      const int32_t j = i & (ZSignalGenerator::kTableSize - 1);
      const float f = float(scaled - i);
      // Interpolates between neighbours. At the last index this reads position kTableSize, so the
      // table must hold one entry beyond its nominal size.
      const double s = table[m][j] + f * (table[m][j + 1] - table[m][j]);
      // Maps the table's -1..1 onto the parameter's 0..1; 0.5 becomes 0.75.
      const double u = (s + 1.0) * 0.5;
      for (int32_t t = 0; t < kTargetsEach; ++t) {
        ZParameterBase* parameter = target[m][t];
        // The full set is made only when the quiet one returns true, so the usual cost is a single
        // call per target.
        if (parameter->SetNormalizedQuiet(u)) parameter->SetNormalized(u);
      }
      // Advances by a whole block, as one value is computed per block from the phase at its start.
      phase[m] += increment[m] * kBlock;
    }
    // Makes the compiler treat the parameter writes as seen, so it cannot drop them from the loop.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandWrittenModulatorBlocks);

} // namespace
