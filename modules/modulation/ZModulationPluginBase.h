// ZModulationPluginBase.h
//
// The first layer of the LFO-driven effect modules (chorus, flanger, phaser): the LFO's
// speed and restart. It adds the tempo-synchronisation block, "Rate" (the LFO frequency
// in hertz, stored as its base-10 logarithm), "Voice phase" (where a new engine voice
// starts its LFO; only when the host offers per-parameter modulation), the sample
// period, and the MIDI retrigger that sets the main LFO phase to its Phase setting when a
// note passes its filter. ZModulationPluginBaseT adds the waveform (signal generator and
// shape parameters), the "LFO override" and the LFO renderers; the modules derive from
// that.
//
//   class Wobble : public ZModulationPluginBaseT { ... };
//   SetupRate(0.01, 20.0, 0.2);              // in the module's SetupParameters
//   SetupVoicePhase();
//
// Threads: construction, set-up and Store on the building, GUI or state thread; the
// retrigger and Skip on the audio thread. The retrigger never waits for a lock: when the
// plug-in's parameter lock is busy, the phase is kept and applied at the next block
// start (ZModulationPluginBaseT::StartLFOBlock).
#pragma once

#include "modules/modulation/ZModulationLFOState.h"
#include "modules/modulation/ZModulationRetrigger.h"
#include "modules/modulation/ZParameterVoicePhase.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZTempoSync.h"
#include "plugin/parameters/ZParameterFrequencyOff.h"

#include <atomic>
#include <cstdint>

class ZModulationPluginBase : public ZAudioPlugin {
public:
  using LFOState = ZModulationLFOState;
  // Flags bits.
  enum : uint8_t {
    kRetriggerAvailable = 0x01,  // cleared when per-parameter modulation is offered
    kDrumHost = 0x04,            // hosted by the drum plug-in: no retrigger
  };
  // Blocks longer than this run in pieces (the renderers' and modules' scratch).
  static constexpr int32_t kBlockPiece = 2048;

  // Flags: retrigger available, and the drum-host bit from the creation id.
  explicit ZModulationPluginBase(const ZString& creationId);
  ~ZModulationPluginBase() override;

  // The tempo-sync factor follows the note-length settings.
  void ParametersChanged() override;
  // The plug-in's store, then the retrigger settings in "MIDIReset" while the retrigger
  // is in use.
  void Store(const ZXMLStoreContext& context) override;
  // The plug-in's reset and the sample period 1 / sample rate (0 at rate 0).
  void ResetProcessing() override;
  // Moves the main LFO on by `count` samples without output: phase + count x increment,
  // wrapped. Audio thread.
  virtual void Skip(int32_t count);
  // The module's main LFO state.
  virtual LFOState& GetLFOState() = 0;
  // A retrigger note: with the retrigger available, the main phase becomes the
  // retrigger's Phase (under the parameter lock, tried; busy: at the next block start).
  virtual void RetriggerLFO();

  // Retrigger available and not hosted by the drum plug-in.
  bool IsRetriggerInUse() const { return (Flags & kRetriggerAvailable) && !(Flags & kDrumHost); }
  // Enabled and SingleShot: the LFO runs once to the retrigger's end phase and holds.
  bool IsSingleShot() const { return Retrigger.enabled && Retrigger.singleShot; }
  // The host drives the module with per-sample parameter curves (kModulationFlag).
  bool IsModulationOffered() const { return (GetPluginFlags() & kModulationFlag) != 0; }
  // The "Sinc" option of the plug-in tree, read with a relaxed atomic load (other
  // threads write it while blocks run).
  bool ReadSincOption();
  // The wide "Rate" range (up to 100 Hz): a plug-in that is not a hosted module offers
  // it, and the modules it hosts inherit it (this module or a host up its chain is not
  // hosted).
  bool HasWideRateRange() const;
  // phase + advance, limited to the retrigger's end phase in single-shot mode, else
  // wrapped into [0, 1) (a non-finite result gives 0).
  double AdvancePhase(double phase, double advance) const;

  // "Rate" from min(a, b) to max(a, b) Hz with its default; with per-parameter modulation
  // it gets a modulation block and no longer marks the parameters as changed.
  void SetupRate(double a, double b, double initial);
  // "Voice phase" (0 .. 1, "Random" at 1, circular modulation) when per-parameter
  // modulation is offered; nothing otherwise.
  void SetupVoicePhase();

  ZTempoSync TempoSync;
  uint8_t Flags = kRetriggerAvailable;
  // The product's option (bit 3 of the plug-in option byte): the phaser's "Phase
  // difference" then runs 0 .. 1 and the chorus's "Saturation" defaults to 0. Set before
  // the parameters are set up.
  bool NarrowOption = false;
  ZParameterFrequencyLog Rate;
  ZParameterVoicePhase VoicePhase;
  double SamplePeriod = 0.0;
  ZModulationRetrigger Retrigger;

protected:
  // A retrigger that found the lock busy, for the next block start.
  std::atomic<bool> retriggerPending_{false};
  std::atomic<double> retriggerPhase_{0.0};
};
