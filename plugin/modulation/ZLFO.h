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

#include <cstdint>
#include <memory>

class ZAudioPluginBase;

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
  // Sets up the shape block (bound to the generator, order base max(ParameterOrderBase,
  // 5), option bits 0, 2 and 3 cleared) and clears Suspended.
  void SetupParameterBlocks();
  bool HasInputBus() const;

  ZParameterSwitch Enabled;
  bool EnabledPrevious = false;
  bool Suspended = false;
  ZSignalGenerator Generator;
  ZShapeSelector Shape;
  ZParameterLFOFrequency Frequency;
  ZParameterSwitch SideChain;
  // 0 none, else the 1-based feedback slot to analyse.
  int32_t FeedbackChannel = 0;
  int32_t Mode = kShape;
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
  // The oscillator's running phase; its integer part counts cycles.
  double LFOPhase = 1.0;
  double FollowerLevel = 0.0;
  double EnvelopeLevel = 0.0;
  int32_t PhaseSyncGroup = 0;
  ZTempoSync TempoSync;
  double PhaseIncrement = 0.0;
  ZParameterSwitch MIDIResetParameter;
  bool MIDIResetPrevious = false;
  bool ArpReset = false;
  int32_t Index = 0;
  int32_t ParameterOrderBase = 0;
  // Set by changes of the detector times; processing clears them.
  bool FollowerDetectorChanged = false;
  bool EnvelopeDetectorChanged = false;

private:
  void OnEnabledChange(const ZParameterEvent& change);
  void OnFollowerDetectorChange(const ZParameterEvent& change);
  void OnEnvelopeDetectorChange(const ZParameterEvent& change);
};
