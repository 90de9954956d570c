// ZHostRunScript.h
//
// The scripted host run: one product instance through one entry, driven for a length of
// audio by the threads its format's hosts use, every kind of host and user action
// repeated in each 14-second cycle:
//   audio thread   blocks of noise (and 5 s of silence a cycle, long enough to sleep and
//                  wake), automation ramps and jumps, controllers 1 and 64 and notes, the
//                  host's bypass on and off, a short offline render and back (VST 2.4's
//                  process level, VST 3's process mode) while parameters move;
//   UI thread      state loads (one in which the rotary takes MIDI, then one whose
//                  controllers 1 and 64 the host maps onto Feedback and Freeze), saves,
//                  the editor opened and closed, parameter edits (VST 3), and the user's
//                  pointer in the editor: a knob dragged, A/B, undo, redo, the preset
//                  arrows, the second delay's switch off and on; and through the GUI
//                  queue a module panel's Enabled switch off and on and a module placed
//                  from the module menu, while controllers 1 and 64 move the switch the
//                  product maps them onto (the rotary's Fast, handed over to the GUI tick);
//   host thread    parameter edits (VST 2.4 and AAX) and AAX automation.
// Blocks run back to back, paced to at most `speed` times real time; every figure is a
// count, never a deadline. The run's faults, each with the call chains that show where:
// what the real-time guard recorded (a test build's: waits, retries, allocations, frees,
// off-thread acquisitions, dry blocks whose busy lock's holder was in no marked set-up),
// heap calls inside the audio thread's host calls, blocks that passed their input on (as it
// came, or as late as the reported latency) while only parameters moved and that the guard
// did not count, any dry block around a process-level flip, edits reported from the audio
// thread, and a hang.
//
//   ZHostRunOptions o;
//   o.format = ZHostRunFormat::kVST2;
//   ZHostRunCounts counts;
//   std::string findings;
//   bool clean = ZHostRun(o, counts, findings);
#pragma once

#include "library/platform/ZRealTimeGuard.h"
#include "tools/hostrun/ZHostRunEntry.h"

#include <cstdint>
#include <string>

struct ZHostRunOptions {
  ZHostRunFormat format = ZHostRunFormat::kVST3;
  int32_t block = 512;
  double seconds = 60;
  double rate = 48000;
  // Pacing: at most this many times real time; 0 runs unpaced.
  double speed = 8;
  uint32_t seed = 1;
  // The second state, in which the rotary takes controllers 1 and 64 itself.
  bool rotaryMIDI = true;
  bool editor = true;
  // A host call (or a UI action) that has not returned after this long stops the run as
  // hung, with every thread's call chain.
  double watchdogSeconds = 20;
};

struct ZHostRunCounts {
  int64_t blocks = 0;
  double audioSeconds = 0;
  int64_t automationPoints = 0;
  int64_t hostEdits = 0;
  int64_t midiEvents = 0;
  int64_t editorOpenings = 0;
  int64_t editorFailures = 0;
  int64_t presetLoads = 0;
  int64_t stateLoads = 0;
  int64_t stateLoadFailures = 0;
  int64_t stateSaves = 0;
  int64_t slotToggles = 0;
  int64_t undos = 0;
  int64_t redos = 0;
  int64_t dragSteps = 0;
  // Blocks in which the product's own controller mapping (the rotary's Fast switch on
  // controllers 1 and 64) moved its target; module Enabled switches (a panel switch's step
  // on the GUI thread, the editor's delay switch clicked); modules placed from the module
  // menu.
  int64_t mappedControllerMoves = 0;
  int64_t enabledSwitches = 0;
  int64_t modulesCreated = 0;
  int64_t bypassToggles = 0;
  int64_t silences = 0;
  // Silences in which the plug-in fell asleep, and the longest it took.
  int64_t sleeps = 0;
  double longestSleepWait = 0;
  int64_t guiActionsSkipped = 0;
  int64_t nonFiniteBlocks = 0;
  // Blocks whose output was their input bit for bit while only parameters moved, of the
  // blocks so checked.
  int64_t dryBlocksChecked = 0;
  int64_t dryBlocksMoving = 0;
  // Of those, the ones the guard did not count as dry (a pass-through it cannot see).
  int64_t dryBlocksUncounted = 0;
  // Flips of the host's process level to offline and back; the blocks from each flip to
  // 0.45 s after its way back that met no set-up of the host's other threads nor the open
  // editor (nor came just after one), and those of them that passed dry (the
  // guard's count of any set-up kind, or without the guard the output's comparison outside
  // the quiet times).
  int64_t levelFlips = 0;
  int64_t flipBlocks = 0;
  int64_t flipDryBlocks = 0;
  // Blocks that took over 20 ms and over their own length of audio, and the longest
  // (microseconds).
  int64_t slowBlocks = 0;
  int64_t longestBlockMicros = 0;
  // Edits the plug-in reported to the host, and those from the audio thread.
  int64_t reportedEdits = 0;
  int64_t reportsFromAudioThread = 0;
  // Heap calls inside the audio thread's host calls (the sanitizers' hooks).
  int64_t heapAllocations = 0;
  int64_t heapFrees = 0;
  // The guard's counts (guard false: the build has none).
  bool guard = false;
  int64_t waits = 0;
  int64_t retries = 0;
  int64_t allocations = 0;
  int64_t frees = 0;
  int64_t offThreadAcquisitions = 0;
  // Dry blocks by the busy lock's holder's set-up kind, kNone first (the faults).
  int64_t dryBlocks[ZRealTimeGuard::kScopes] = {};
  // Time spent reading the guard's records.
  int64_t guardReadMillis = 0;
  bool hung = false;
};

bool ZHostRun(const ZHostRunOptions& options, ZHostRunCounts& counts, std::string& findings);
// The counts as "name value" lines.
std::string ZHostRunSummary(const ZHostRunOptions& options, const ZHostRunCounts& counts);
const char* ZHostRunFormatName(ZHostRunFormat format);
