// ZModulationRetrigger.h
//
// The "MIDI reset" block of a modulation module: a MIDI retrigger whose restart sets the
// owning module's main LFO phase to the block's Phase setting.
//
//   retrigger.Owner = this;                  // the module's shape set-up
//   plugin.MIDIProcessor().AddChild(&retrigger);
//
// Runs on the thread that delivers MIDI (the audio thread inside a block).
#pragma once

#include "library/modulation/midi/ZMIDIRetrigger.h"

class ZModulationPluginBase;

class ZModulationRetrigger : public ZMIDIRetrigger {
public:
  // The owner's RetriggerLFO; nothing without an owner.
  void Retrigger() override;

  ZModulationPluginBase* Owner = nullptr;
};
