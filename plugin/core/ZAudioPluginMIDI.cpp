// The plug-in's MIDI part: the decoder behind the event dispatch, its transport and rate,
// its resets, and the output to the host.
#include "plugin/core/ZAudioPlugin.h"

// The decoder is handed the addresses of two members of this part, and both forward to the
// plug-in: one for locking, one for output.
ZPluginMIDIPart::ZPluginMIDIPart(ZAudioPlugin& plugin) : lock_(plugin), output_(plugin), processor_(plugin) {
  processor_.SetLock(&lock_);
  processor_.SetOutput(&output_);
}

// The plug-in's parameter lock is looked up on each call and the three flags pass through
// unchanged; Unlock must be given the same exclusive flag as the Lock it ends.
bool ZPluginMIDIPart::ParameterLockProxy::Lock(bool wait, bool exclusive, bool spin) {
  return plugin_.ParameterLock().Lock(wait, exclusive, spin);
}

void ZPluginMIDIPart::ParameterLockProxy::Unlock(bool exclusive) { plugin_.ParameterLock().Unlock(exclusive); }

void ZPluginMIDIPart::Root::ProcessNote(ZMIDINoteEvent& event) {
  // Of these handlers only the note one takes a Hold, which lasts until the plug-in has finished
  // with the event.
  Hold hold(*this);
  plugin_.ProcessNote(event);
}

void ZPluginMIDIPart::Root::ProcessNotePerform(ZMIDINoteEvent& event, bool notify) {
  plugin_.ProcessNotePerform(event, notify);
}

void ZPluginMIDIPart::Root::ProcessSustainPedal(int32_t offset, double time, int8_t channel, bool down,
                                                double value) {
  plugin_.ProcessSustainPedal(offset, time, channel, down, value);
}

void ZPluginMIDIPart::Root::ProcessAftertouch(ZMIDINoteEvent& event) { plugin_.ProcessAftertouch(event); }

void ZPluginMIDIPart::Root::ProcessProgramChange(int32_t offset, double time, int8_t channel, int8_t program) {
  plugin_.ProcessProgramChange(offset, time, channel, program);
}

void ZPluginMIDIPart::Root::ProcessPitchBend(int32_t offset, double time, int8_t channel, double value) {
  plugin_.ProcessPitchBend(offset, time, channel, value);
}

bool ZPluginMIDIPart::Root::ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller,
                                                  double value) {
  return plugin_.ProcessMIDIController(offset, time, channel, controller, value);
}

void ZPluginMIDIPart::Output::Send(int32_t offset, const uint8_t* bytes) { plugin_.GenerateMIDIEvent(offset, bytes); }

ZMIDIProcessor& ZAudioPlugin::MIDIProcessor() { return midiPart_.Processor(); }

// The event is stamped with the start of the current sub-block, so a message queued at 300 in a
// block reaches the receivers with offset 300.
void ZAudioPlugin::ReceiveMIDI(const uint8_t* bytes) { MIDIProcessor().ProcessMIDIEvent(subBlockStart_, bytes); }

void ZAudioPlugin::ResetMIDI() { MIDIProcessor().Reset(); }

// An oversampled rate below 1.0 counts as not set, and the plug-in's own rate is used. The reset
// drops held notes in the decoder, so the plug-in's own note state is cleared with it: -1 stands
// for no last channel.
void ZAudioPlugin::SetupMIDI() {
  ZMIDIProcessor& midi = MIDIProcessor();
  // Block offsets count at the processing rate (oversampled when oversampling).
  midi.SetSampleRate(oversampledRate_ >= 1.0 ? oversampledRate_ : GetSampleRate());
  midi.Reset();
  lastNoteChannel_ = -1;
  heldNotes_ = 0;
}

// Hands over the values that transport_ holds at this moment, so it has to run after transport_ is
// updated for the block.
void ZAudioPlugin::RefreshMIDITransport() {
  const ZPlaybackInfo& t = transport_;
  MIDIProcessor().SetTransport(t.tempo, t.position, t.barStart, t.samplePosition, t.numerator, t.denominator,
                               t.cycleStart, t.cycleEnd, t.flags);
}
