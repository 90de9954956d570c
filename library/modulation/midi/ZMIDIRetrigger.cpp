#include "library/modulation/midi/ZMIDIRetrigger.h"

#include "library/io/xml/ZXMLStoreContext.h"

ZMIDIRetrigger::ZMIDIRetrigger() { SetName(ZString("MIDI reset - (Re)Trigger")); }

void ZMIDIRetrigger::ProcessNote(ZMIDINoteEvent& event) {
  { Hold hold(*this); }
  if (!enabled) return;
  if (event.kind == ZMIDINoteEvent::kNoteOff) {
    // Only the release of a chord's last note: nothing may still be held.
    if (!noteOff || (noteOffOnlyLast && event.channelCount > 0)) return;
  } else {
    // Only a chord's first note: it may not join notes already held.
    if (!noteOn || (noteOnOnlyFirst && event.channelCount > 1)) return;
  }
  if (event.note < lowestNote || event.note > highestNote) return;
  if (channel > 0 && channel != event.channel + 1) return;
  if (!(minVelocity - 1e-10 <= event.value && event.value - 1e-10 <= maxVelocity)) return;
  Retrigger();
}

void ZMIDIRetrigger::Store(const ZXMLStoreContext& context) {
  context.Store("Enabled", enabled, false);
  context.Store("NoteOn", noteOn, true);
  context.Store("NoteOnOnlyFirst", noteOnOnlyFirst, false);
  context.Store("NoteOff", noteOff, false);
  context.Store("NoteOffOnlyLast", noteOffOnlyLast, false);
  context.StoreUnlessDefault("MinVelocity", minVelocity, 0.0);
  context.StoreUnlessDefault("MaxVelocity", maxVelocity, 1.0);
  context.StoreUnlessDefault("Channel", channel, 0);
  context.StoreUnlessDefault("MinNote", lowestNote, 0);
  context.StoreUnlessDefault("MaxNote", highestNote, 127);
  context.StoreUnlessDefault("Phase", phase, 0.0);
  context.Store("SingleShot", singleShot, false);
  context.Store("SingleShotReset", singleShotReset, true);
}
