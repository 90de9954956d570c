/*
 * Decides for each note event whether to call Retrigger, and stores the settings behind that
 * decision. An event must pass the enabled switch, the note-on or note-off rules, the note range,
 * the channel and the velocity range in turn; the first failure ends the call without a retrigger.
 */
#include "library/modulation/midi/ZMIDIRetrigger.h"

#include "library/core/string/ZKey.h"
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
  // The setting counts channels from 1 and 0 accepts all of them, while events count from 0:
  // setting 3 matches event channel 2.
  if (channel > 0 && channel != event.channel + 1) return;
  // The small tolerance keeps a velocity that rounding moved just past a limit.
  if (!(minVelocity - 1e-10 <= event.value && event.value - 1e-10 <= maxVelocity)) return;
  Retrigger();
}

void ZMIDIRetrigger::Store(const ZXMLStoreContext& context) {
  context.Store(ZKey("Enabled"), enabled, false);
  context.Store(ZKey("NoteOn"), noteOn, true);
  context.Store(ZKey("NoteOnOnlyFirst"), noteOnOnlyFirst, false);
  context.Store(ZKey("NoteOff"), noteOff, false);
  context.Store(ZKey("NoteOffOnlyLast"), noteOffOnlyLast, false);
  context.StoreUnlessDefault(ZKey("MinVelocity"), minVelocity, 0.0);
  context.StoreUnlessDefault(ZKey("MaxVelocity"), maxVelocity, 1.0);
  context.StoreUnlessDefault(ZKey("Channel"), channel, 0);
  context.StoreUnlessDefault(ZKey("MinNote"), lowestNote, 0);
  context.StoreUnlessDefault(ZKey("MaxNote"), highestNote, 127);
  context.StoreUnlessDefault(ZKey("Phase"), phase, 0.0);
  context.Store(ZKey("SingleShot"), singleShot, false);
  context.Store(ZKey("SingleShotReset"), singleShotReset, true);
}

// These values must match the defaults passed in Store, so change both together.
bool ZMIDIRetrigger::HoldsDefaults() const {
  return !enabled && noteOn && !noteOnOnlyFirst && !noteOff && !noteOffOnlyLast && minVelocity == 0.0 &&
         maxVelocity == 1.0 && channel == 0 && lowestNote == 0 && highestNote == 127 && phase == 0.0 && !singleShot &&
         singleShotReset;
}
