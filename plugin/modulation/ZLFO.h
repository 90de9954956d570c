// ZLFO.h
//
// The plug-in's modulator: one object for the five kinds (Shape, Follower, Envelope,
// Randomizer, Pitch) that computes one control value per block and writes it into the
// parameters of its target list. Every kind keeps its own settings block, so switching
// the kind loses nothing; the shape oscillator exists in every modulator, because the
// other kinds mix it in and read their value through a window of its shape. Note events
// reach the modulator through its retrigger part, a child of the plug-in's MIDI part.
//
//   auto lfo = std::make_unique<ZLFO>(&plugin);   // registered with defaults, kind Shape
//   lfo->Index = 0;
//   lfo->SetupParameterBlocks();
//   plugin.MIDIProcessor().AddChild(lfo.get());
//
// Construction, set-up (Reset) and destruction run on the thread that builds the plug-in
// and allocate. The retrigger hook runs on the thread that delivers MIDI, under the
// plug-in's parameter lock, and never allocates.
#pragma once

#include "library/modulation/midi/ZMIDIRetrigger.h"
#include "plugin/modulation/ZLFODetector.h"
#include "plugin/modulation/ZLFOEnvelope.h"
#include "plugin/modulation/ZLFOFollower.h"
#include "plugin/modulation/ZLFOPitch.h"
#include "plugin/modulation/ZLFORandomizer.h"
#include "plugin/modulation/ZParameterLFOFrequency.h"
#include "plugin/modulation/ZParameterList.h"
#include "plugin/modulation/ZShapeSelector.h"
#include "plugin/modulation/ZSignalGenerator.h"
#include "plugin/modulation/ZTempoSync.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ZAudioPlugin;
class ZAudioPluginBase;
struct ZXMLStoreContext;

// The modulator's target list: its list reset is the modulator's parameter set-up. A
// class of its own, so that the set-up overrides the list's Reset and never the MIDI
// receiver's (a MIDI reset must not re-register the modulator and drop its targets).
class ZLFOTargetList : public ZParameterList {
public:
  using ZParameterList::ZParameterList;
  void Reset() override { SetupParameters(); }
  virtual void SetupParameters() = 0;
};

class ZLFO : public ZLFOTargetList, public ZMIDIRetrigger {
public:
  // The kinds (Mode).
  enum : int32_t { kShape = 0, kFollower, kEnvelope, kRandomizer, kPitch };
  // ParameterOrderBase of modulators at or above the plug-in's second modulator count.
  static constexpr int32_t kLateOrderBase = 90000;

  // Builds every member with its defaults, runs the parameter set-up, sets the
  // tempo-sync block's count bit and sets it up, and watches the detector times.
  explicit ZLFO(ZAudioPluginBase* owner);
  // Members go in reverse order; the detector, when there is one, between TempoSync and
  // "Transient modulation".
  ~ZLFO() override;

  // The modulator's parameter set-up (the list's Reset): deletes every target, then
  // (re)registers every parameter with its default, kind Shape. The follower block,
  // "Pitch modulation", "Transient modulation", the envelope's audio-trigger parameters
  // and the pitch block only on a plug-in with an input bus.
  void SetupParameters() override;
  // The target list's exposed parameters, then the shape block's generator set; true
  // when either changed.
  bool RebuildLinks() override;
  // Loads the targets of a list preset: the plug-in's replacement log is emptied first,
  // so the report after the load (with no lock held) tells only of this preset's names.
  // False, the targets as before, when the preset cannot be read.
  bool LoadPreset(ZXMLNode& preset, ZControl* parent) override;
  // Restarts the oscillator at the retrigger phase while the modulator is on and not
  // suspended.
  void Retrigger() override;

  // For the kinds that analyse their input (Follower, Envelope, Pitch): creates the
  // detector when there is none, its detector settings at their defaults; an existing
  // one keeps its object but gets flat shapes and its side-chain filter's defaults.
  void EnsureDetector();
  // Clears Suspended, sets up the shape block (bound to the generator, order base
  // max(ParameterOrderBase, 5), option bits 0, 2 and 3 cleared) and the envelope's
  // parameter set (tremolo exposed, no placeholders, shown, not modulatable).
  void SetupParameterBlocks();
  bool HasInputBus() const;

  // The (re)initialisation for the owner's rate, channels and prepared block (under the
  // plug-in's set-up lock): phase 1, levels 0, the analysis (SetupAnalysis), the meters
  // and the envelope generator at the rate, the envelope idle, the change requests
  // cleared, the randomizer's clock cleared and its seeds and note value drawn.
  void Setup();

  // Input analysis (audio thread unless said otherwise).
  //
  // Set-up for a rate, channel count and longest block (set-up thread): for a kind that
  // analyses its input, the detector (created when missing) with every buffer sized,
  // SetupDetector, the follower's delay reserved for its longest time, the pitch detectors
  // of every FFT size and auto-tune's rate; PitchValue 0. A rate below 1 skips the
  // detector and pitch set-up.
  void SetupAnalysis(double sampleRate, int32_t channels, int32_t maxFrames);
  // The detector's times from the Envelope block (kind Envelope) or the Follower block,
  // the delay (the follower's; none for the envelope), the band-pass and the channel
  // records. Only with an input bus; creates the detector for the kinds that need one.
  void SetupDetector();
  // One block of input channels to the per-sample level (band-pass, mean power over the
  // channels, maximiser, pitch and transient blending, detector, delay); FollowerLevel
  // becomes its last sample. Null for 0 frames, without a detector and in direct mode,
  // where FollowerLevel is the block's mid-range. At most the prepared block is analysed.
  float* AnalyzeLevel(const float* const* channels, int32_t frames, int32_t channelCount, bool direct, bool maximize,
                      double bandPassMin, double bandPassMax, double bandPassQ);
  // Blends the detected pitch and the transient signal into the level, in place; true
  // when a transient variant ran.
  bool ModulateLevel(const float* const* channels, int32_t frames, float* level);
  // Feeds the first channel to the pitch detector and maps the pitch, shifted and
  // optionally auto-tuned: bipolar (-1..1, logarithmic) for the Pitch kind, 0..1 (linear)
  // for modulation. While no pitch is detected, the previous value (PitchValue).
  double TrackPitch(const float* const* channels, int32_t frames, bool forModulation);
  // The randomizer's value for a block with the shape value s; values[0..63] get one
  // value per target with eachTarget (target i takes values[i % 64]).
  double ProcessRandomizer(double s, int32_t frames, int32_t targetCount, bool eachTarget, double* values);
  // The oscillator table read at position x (linear, single precision, periodic).
  double ShapeAt(double x) const;

  // ---- Storage (ZLFOStore.cpp), registration and link upkeep (ZLFORegister.cpp) ----
  //
  // Saves or loads every stored setting in the modulator's element, in one pass: the
  // common keys, "MIDIReset", the kind elements (a kind not selected is reset on load),
  // "Signal", "Sync" and "ParameterRangesEnabled". Enabled, the MIDI reset switch and the
  // targets are the plug-in's to store. Loaded integers are held within their meaning;
  // may create the detector. Allocates; the thread that saves or loads the state.
  void Store(const ZXMLStoreContext& context);
  // True when a target is enabled (only such modulators are saved).
  bool HasEnabledTarget() const;
  // The feedback channels a modulator may analyse (0 without the plug-in's option).
  int32_t GetFeedbackSlots() const;
  // Enters the modulator's parameters into the owner's table under "Modulators - Mod N"
  // and its sub-groups, with their order numbers; none of them is stored by the state's
  // parameter pass (Store keeps them). Allocates; table-building thread.
  void RegisterParameters();
  // The plug-in's table building reaches RegisterParameters through this.
  void AddParameters(ZAudioPlugin& plugin, const ZString& group, int32_t order) override;
  // The target list's, then the shape block's unused links are released.
  void ReleaseUnusedLinks() override;

  // ---- Block processing, notes and the per-block update (ZLFOProcess.cpp, ZLFOEnvelope.cpp)
  //
  // One block (audio thread, no allocation once set up): the oscillator phase (frequency,
  // tempo sync, phase-sync group, MIDI reset), the kind's value, the phase advance, then
  // the value written into every enabled target through its range. `inputs` holds the
  // plug-in's input channel pointers (bus-major, GetChannelStride apart; may be null when
  // `frames` is 0), `channels` the channel count per bus. The target writes are skipped
  // for this block when another thread holds the target list's lock.
  void Process(const float* const* inputs, int32_t frames, int32_t channels);
  // The editor's per-block update: both meter sets, and the generator's position event
  // while ShowHighlightPosition is on. Reports every exception and continues.
  void ProcessUpdate();
  // A note through the modulator's MIDI part: the retrigger filter, then the randomizer's
  // change on notes and the envelope's MIDI trigger.
  void ProcessNote(ZMIDINoteEvent& event) override;
  // The audio gate opened or closed: ActionOn or ActionOff at offset 0.
  void OnGateChange(bool open);
  // One envelope action (0..5; anything else does nothing) at a sample offset.
  void ApplyEnvelopeAction(int32_t action, int32_t offset);
  // The envelope kind's value of a block of n frames (`analysed` frames of `channels`).
  double ProcessEnvelope(double s, const float* const* channels, int32_t analysed, int32_t channelCount, int32_t n);
  // True when the modulator runs and drives something: on, not suspended, with targets.
  bool IsActiveWithTargets() const { return Enabled.IsOn() && !Suspended && GetLinkCount() > 0; }

  // The generator's global "ShowHighlightPosition" option: post the shape position to the
  // editor after every block.
  static std::atomic<bool> ShowHighlightPosition;

  ZParameterSwitch Enabled;
  bool EnabledPrevious = false;
  // Takes the targets' values at a switch-on and gives them back at a switch-off
  // ("RestoreWhenDisabled"), once per change of Enabled. It only tries the list lock: a
  // list busy on another thread leaves the change pending, and the next call (each block
  // calls it) completes it. Any thread; never waits, never allocates.
  void ApplyEnabledChange();
  bool EnabledChangePending() const { return Enabled.IsOn() != EnabledPrevious; }
  bool Suspended = false;
  ZSignalGenerator Generator;
  ZShapeSelector Shape;
  ZParameterLFOFrequency Frequency;
  ZParameterSwitch SideChain;
  ZLFOFollower Follower;
  ZLFOEnvelope Envelope;
  ZLFORandomizer Randomizer;
  ZLFOPitch Pitch;
  ZParameterPercent PitchModulation{0.0, 1.0};
  ZParameterPercent TransientModulation{0.0, 1.0};
  int32_t TransientMode = 0;
  // Created on demand, never on the audio thread.
  std::unique_ptr<ZLFODetector> Detector;
  bool RestoreWhenDisabled = false;
  double FollowerLevel = 0.0;
  double EnvelopeLevel = 0.0;
  // What every block reads and writes sits together in one line, beside the tempo
  // block's switch: a modulator is a large object, and scattered fields cost a cache line
  // (and a page) each. (The members with destructors keep their order.)
  // The oscillator's running phase; its integer part counts cycles.
  alignas(64) double LFOPhase = 1.0;
  double PhaseIncrement = 0.0;
  // The value of the last block as a modulation source reads it (0..1).
  double OutputValue = 0.5;
  int32_t PhaseSyncGroup = 0;
  bool MIDIResetPrevious = false;
  int32_t Mode = kShape;
  // 0 none, else the 1-based feedback slot to analyse.
  int32_t FeedbackChannel = 0;
  ZTempoSync TempoSync;
  ZParameterSwitch MIDIResetParameter;
  bool ArpReset = false;
  int32_t Index = 0;
  int32_t ParameterOrderBase = 0;
  // Set by changes of the detector times; processing clears them.
  bool FollowerDetectorChanged = false;
  bool EnvelopeDetectorChanged = false;

private:
  void RegisterEntries(ZAudioPluginBase& plugin);
  static int32_t FeedbackSlotsOf(const ZAudioPlugin* plugin);
  // The owner as the plug-in, or null for other owners. The cast is kept once it succeeds:
  // the owner is fixed and its type no longer changes once it is built.
  const ZAudioPlugin* OwnerPlugin() const;
  mutable const ZAudioPlugin* ownerPlugin_ = nullptr;
  void StoreFollowerElement(const ZXMLStoreContext& context, int32_t feedbackSlots);
  void StoreDetectorElement(const ZXMLStoreContext& envelope);
  void StoreEnvelopeElements(const ZXMLStoreContext& context, bool inputBus);
  void StoreRandomizerElement(const ZXMLStoreContext& context);
  void StorePitchElement(const ZXMLStoreContext& context);

  void OnEnabledChange(const ZParameterEvent& change);
  void OnFollowerDetectorChange(const ZParameterEvent& change);
  void OnEnvelopeDetectorChange(const ZParameterEvent& change);
};
