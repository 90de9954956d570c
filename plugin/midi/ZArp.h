// ZArp.h
//
// The plug-in's arpeggiator: it listens to the notes the plug-in receives (on its own
// receiver, "ARP") and plays them back as generated notes, step by step in time with the
// host or its own tempo. Per bank five step matrices of 32 steps say which notes each step
// plays (rows of the note matrix: the lowest note transposed, a held note by index,
// random, up, down, up and down, the chord), in which octaves, how loud, how long and
// how likely. Generated notes go to the plug-in's modulators and hosted modules, to its
// own note handling (controllers) and out to the host.
//
//   plugin.SetCapability(ZAudioPlugin::kArpeggiator, true);   // before PrepareParameters
//   ZArp& arp = *plugin.GetArp();
//   arp.Enabled.SetOn(true);
//   arp.Process(256);                          // once per block, after the modulators
//
// Process and the note input run on the audio thread under the plug-in's lock and never
// allocate: the queue of pending note-offs is sized at construction for every note on
// every channel (one pending note-off each) and a missing bank reads the shared default
// matrices. Settings load and save on the state thread.
#pragma once

#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/modulation/midi/ZMIDIProcessorBase.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/core/ZModulationStructure.h"
#include "plugin/parameters/ZParameterInt.h"
#include "plugin/parameters/ZParameterIntOff.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZAudioPlugin;
struct ZXMLStoreContext;

// One bank's five step matrices, one byte per cell (0 off), row after row of 32 steps.
struct ZArpMatrices {
  static constexpr int32_t kSteps = 32;
  static constexpr int32_t kNoteRows = 25;
  static constexpr int32_t kOctaveRows = 5;
  static constexpr int32_t kFactorRows = 4;

  uint8_t Notes[kNoteRows * kSteps];
  uint8_t Octaves[kOctaveRows * kSteps];
  uint8_t Velocity[kFactorRows * kSteps];
  uint8_t Length[kFactorRows * kSteps];
  uint8_t Probability[kFactorRows * kSteps];

  ZArpMatrices() { SetDefaults(); }
  // Note row 18 ("up"), octave row 2 (no shift) and row 0 of the others in every step.
  void SetDefaults();
  static bool IsDefaultNotes(const uint8_t* notes);
  static bool IsDefaultOctaves(const uint8_t* octaves);
  static bool IsDefaultFactors(const uint8_t* factors);
  // Every step without an octave row gets row 2.
  void FillEmptyOctaveSteps();
};

// The tempo control: "{0} bpm", "Off" at its minimum (the host's tempo is followed);
// a time in seconds sets the tempo of that beat length.
class ZTempoValue : public ZValue {
public:
  using ZValue::ZValue;
  ZString ToText() const override;
  ZString NormalizedToText(double n) const override;
  bool SetFromSeconds(double seconds) override;
};

class ZParameterTempo : public ZValueParameterT<ZTempoValue> {
public:
  ZParameterTempo(double min, double max);
};

class ZArp : public ZPresetObject, public ZModulationStructure, public ZEventReceiver {
public:
  static constexpr int32_t kBanks = 64;
  static constexpr int32_t kRates = 10;
  static constexpr int32_t kStoredDefaultRate = 4;  // "1/16x"
  static constexpr int32_t kMaxStepsPerBlock = 1000;
  // Pending note-offs: at most one per channel and note (a note played again ends the
  // one still sounding first), so room for every note on every channel, made at
  // construction, is never exceeded and no note is cut short.
  static constexpr int32_t kQueueCapacity = ZMIDIProcessorBase::kChannels * ZMIDIProcessorBase::kNotes;
  static constexpr uint32_t kSeed = 235342;

  explicit ZArp(ZAudioPlugin& owner);
  ~ZArp() override;

  // ---- Settings --------------------------------------------------------------------------

  // Loads or saves the settings in the context's element ("Arp" in the plug-in's state),
  // Enabled too when `withEnabled`.
  void Store(const ZXMLStoreContext& context, bool withEnabled);
  // One bank's matrices in the context's element.
  static void StoreMatrices(ZArpMatrices& bank, const ZXMLStoreContext& context);
  // The eleven parameters into the owner's table, group "Arpeggiator".
  void RegisterParameters(int32_t orderBase);
  // Bank k (1..64), or null when it was never used; the matrices in use for Process.
  ZArpMatrices* GetBank(int32_t k) const;
  // Bank k, made with the defaults when missing (not on the audio thread).
  ZArpMatrices& MakeBank(int32_t k);
  // Steps per beat of rate index r: 1, 1.5, 2, 3 ... 24.
  static double StepsPerBeat(int32_t r);

  // ---- Processing ------------------------------------------------------------------------

  // The block of L samples: steps that fall into it play their notes, queued note-offs
  // that fall into it are delivered. Nothing while Enabled is off.
  void Process(int32_t length);
  // The receiver's note reaction: held counts and velocities (Hold toggles).
  void ProcessNote(ZMIDINoteEvent& event);
  // Running state back to the start (positions, books, queue, counters, random seed).
  void Reset();
  ZMIDIProcessorBase& Receiver() { return receiver_; }
  // Raised (later, on the GUI queue) after a block that handled at least one step.
  ZEventT<ZPluginRequest>& StepChangeEvent() { return stepChange_; }

  int32_t GetStepIndex() const { return stepIndex_; }
  int32_t GetHeldCount(int32_t note) const { return note >= 0 && note < 128 ? held_[note] : 0; }
  // Note-offs pending (those delivered early no longer count).
  int32_t GetQueuedCount() const { return pendingCount_; }
  double GetPosition() const { return position_; }

  // ZModulationStructure: no targets; the parameters join the table.
  void ResolveTargets() override {}
  bool HasTarget(const ZParameterBase*) override { return false; }
  void AddParameters(ZAudioPlugin& plugin, const ZString& group, int32_t order) override;

  ZParameterSwitch Enabled;
  ZParameterInt Steps;
  ZParameterSelector Rate;
  ZParameterInt Octaves;
  ZParameterPercent NoteLength;
  ZParameterPercent Shuffle;
  ZParameterInt SequenceLength;
  ZParameterIntOff Channel;
  ZParameterInt Bank;
  ZParameterTempo Tempo;
  ZParameterSwitch Hold;
  bool Monophonic = false;
  bool IgnoreVelocity = true;
  bool NoteLength8 = false;
  bool AutoReset = true;

private:
  class ArpReceiver : public ZMIDIProcessorBase {
  public:
    explicit ArpReceiver(ZArp& arp) : arp_(arp) {}
    void ProcessNote(ZMIDINoteEvent& event) override { arp_.ProcessNote(event); }

  private:
    ZArp& arp_;
  };

  void SetupParameters();
  void OnEnabledChanged(const ZParameterEvent& event);
  void ProcessBlock(int32_t length);
  // One generated or queued note into the plug-in: its children, its own note handling,
  // the host's output.
  void Deliver(ZMIDINoteEvent& event);
  // A note-off for later.
  void Enqueue(const ZMIDINoteEvent& event);
  // A generated note-on at `offset`: a note-off of its channel and note still pending is
  // delivered there first (the note sounding ends as the same note starts again).
  void EndPending(int8_t channel, int8_t note, int32_t offset);
  // Queue indexes of the pending note-offs by channel and note, after the queue moved.
  void IndexQueue();
  uint32_t NextRandom();

  ZAudioPlugin& owner_;
  ArpReceiver receiver_{*this};
  std::unique_ptr<ZArpMatrices> banks_[kBanks];
  ZEventT<ZPluginRequest> stepChange_;

  bool enabledState_ = false;
  double position_ = -10.0;
  double nextStep_ = -10.0;
  int32_t stepIndex_ = 0;
  int32_t counters_[6] = {};
  bool newNote_ = false;
  std::vector<ZMIDINoteEvent> queue_;  // capacity kQueueCapacity, filled up to queueCount_
  int32_t queueCount_ = 0;
  int32_t pendingCount_ = 0;
  // The queue index of each channel's and note's pending note-off, -1 for none; an entry
  // delivered early stays in the queue with note -1 until the next block drops it.
  int16_t pending_[ZMIDIProcessorBase::kChannels][ZMIDIProcessorBase::kNotes];
  int32_t held_[128] = {};
  double velocities_[128] = {};
  uint64_t random_ = kSeed;
};
