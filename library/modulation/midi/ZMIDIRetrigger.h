// ZMIDIRetrigger.h
//
// The "MIDI reset - (Re)Trigger" block of modulators and modulation modules: a MIDI
// receiver that restarts its owner's cycle when a note passes its filter (note-ons and/or
// note-offs, only the first note of a chord or only the release of the last, a velocity
// range, a note range and one channel). The owner supplies the restart (Retrigger) and
// reads the phase and the single-shot options in its own cycle processing.
//
//   class Lfo : public ZMIDIRetrigger { void Retrigger() override { phase = GetPhase(); } };
//   lfo.enabled = true;
//   lfo.ProcessNotePerform(noteOn, true);          // Retrigger runs
//
// The filter runs on the thread that delivers MIDI; the settings belong to the set-up
// and storage paths.
#pragma once

#include "library/modulation/midi/ZMIDIProcessorBase.h"

#include <cstdint>

struct ZXMLStoreContext;

class ZMIDIRetrigger : public ZMIDIProcessorBase {
public:
  ZMIDIRetrigger();

  // The filter: an enabled block calls Retrigger for a note that passes it.
  void ProcessNote(ZMIDINoteEvent& event) override;
  // Restarts the owner's cycle.
  virtual void Retrigger() = 0;

  // Loads or saves the settings ("Enabled", "NoteOn", "NoteOnOnlyFirst", "NoteOff",
  // "NoteOffOnlyLast", "MinVelocity", "MaxVelocity", "Channel", "MinNote", "MaxNote",
  // "Phase", "SingleShot", "SingleShotReset"); defaults are left out, missing keys load
  // as the defaults.
  void Store(const ZXMLStoreContext& context);
  // True when every stored field holds exactly its default: a save writes nothing then,
  // and a load without the settings' element changes nothing.
  bool HoldsDefaults() const;
  // Where a single-shot cycle ends: 1.0 with single-shot reset, else 1 - 1/8192.
  double GetPhaseEnd() const { return singleShotReset ? 1.0 : 0.9998779296875; }

  bool noteOn = true;
  bool noteOnOnlyFirst = false;
  bool noteOff = false;
  bool noteOffOnlyLast = false;
  double minVelocity = 0.0;
  double maxVelocity = 1.0;
  int32_t lowestNote = 0;
  int32_t highestNote = 127;
  int32_t channel = 0;  // 0: any channel; 1..16: that MIDI channel
  double phase = 0.0;
  bool enabled = false;
  bool singleShot = false;
  bool singleShotReset = true;
};
