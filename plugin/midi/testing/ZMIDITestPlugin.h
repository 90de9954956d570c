// ZMIDITestPlugin.h
//
// Test stand-ins for the controller, note-controller, arpeggiator and dispatch tests: a
// plug-in with plain 0..1 targets "T0", "T1" ..., N controllers of each kind and an
// optional arpeggiator, set up at 48 kHz; a child receiver that records the notes and
// pedals it hears; an output that records what would go to the host.
//
//   ZMIDITestPlugin plugin(4, true);            // 4 controllers each, with arpeggiator
//   plugin.Ready();
//   plugin.Controller(0).ParameterName = "T0";
#pragma once

#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/midi/ZMIDIProcessorBase.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/midi/ZArp.h"
#include "plugin/midi/ZMIDIController.h"
#include "plugin/midi/ZMIDINoteController.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <array>
#include <cstdint>
#include <vector>

class ZMIDITestPlugin : public ZAudioPlugin {
public:
  explicit ZMIDITestPlugin(int32_t controllers = 4, bool arpeggiator = false, int32_t targetCount = 4)
      : ZAudioPlugin(ZString("MidiTest")), targets(size_t(targetCount)) {
    SetControllerCount(controllers);
    SetMultiparameterCount(0);
    if (arpeggiator) SetCapability(kArpeggiator, true);
  }
  ~ZMIDITestPlugin() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    for (int32_t i = 0; i < int32_t(targets.size()); ++i) {
      ZString name("T");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
  }
  void Ready() {
    PrepareParameters();
    SetSampleRate(48000.0);
    Setup();
  }
  ZMIDIController& Controller(int32_t i) { return *GetMIDIController(i); }
  ZMIDINoteController& NoteController(int32_t i) { return *GetNoteController(i); }
  // Controller i enabled on target "T<t>" with source `source`.
  ZMIDIController& Assign(int32_t i, int32_t t, int32_t source) {
    ZMIDIController& c = Controller(i);
    c.ParameterName = Name(t);
    c.ResolveTarget();
    c.Enabled.SetOn(true);
    c.Controller.Value().Set(source);
    return c;
  }
  ZMIDINoteController& AssignNote(int32_t i, int32_t t, int32_t mode) {
    ZMIDINoteController& c = NoteController(i);
    c.ParameterName = Name(t);
    c.ResolveTarget();
    c.Enabled.SetOn(true);
    c.Mode = mode;
    return c;
  }
  static ZString Name(int32_t t) {
    ZString name("T");
    name.Append(ZString::Int(t));
    return name;
  }
  double T(int32_t i) const { return targets[size_t(i)].GetAutomationValue(); }
  void SetT(int32_t i, double v) { targets[size_t(i)].SetNormalizedQuiet(v); }
  // One raw MIDI message through the plug-in's decoder.
  void Send(uint8_t status, uint8_t d1, uint8_t d2, int32_t offset = 0) {
    const uint8_t bytes[4] = {status, d1, d2, 0};
    MIDIProcessor().ProcessMIDIEvent(offset, bytes);
  }

  std::vector<ZParameterNumber> targets;
};

// A child of the plug-in's receiver: the notes and pedal states it hears.
struct ZMIDIRecordingChild : ZMIDIProcessorBase {
  void ProcessNote(ZMIDINoteEvent& e) override { notes.push_back(e); }
  void ProcessSustainPedal(int32_t offset, double time, int8_t channel, bool down, double value) override {
    pedals.push_back(down);
    ZMIDIProcessorBase::ProcessSustainPedal(offset, time, channel, down, value);
  }
  std::vector<ZMIDINoteEvent> notes;
  std::vector<bool> pedals;
};

// The messages the plug-in's MIDI output would pass to the host.
struct ZMIDIRecordingOutput : ZMIDIOutput {
  void Send(int32_t offset, const uint8_t* bytes) override {
    sent.push_back({offset, {bytes[0], bytes[1], bytes[2], bytes[3]}});
  }
  struct Message {
    int32_t offset;
    std::array<uint8_t, 4> bytes;
  };
  std::vector<Message> sent;
};
