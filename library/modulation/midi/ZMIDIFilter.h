// ZMIDIFilter.h
//
// The optional filter of a MIDI receiver: before a parent hands an event to a child, the
// child's filter is asked with the event's own arguments; false keeps the event from
// the child (the child does not handle it itself). Ten operations, one per event kind,
// each passing everything by default. The engine's module records are filters in front
// of their modules, where they turn notes and pedals into trigger notes.
//
//   class OnlyLowNotes : public ZMIDIFilter {
//     bool FilterNote(ZMIDINoteEvent& e) override { return e.note < 60; }
//   };
//
// Called on the thread that delivers MIDI, under the parent receiver's lock.
#pragma once

#include <cstdint>

struct ZMIDINoteEvent;

class ZMIDIFilter {
public:
  virtual ~ZMIDIFilter() = default;
  virtual bool FilterNote(ZMIDINoteEvent& /*event*/) { return true; }
  virtual bool FilterController(int32_t /*offset*/, double /*time*/, int8_t /*channel*/, int8_t /*controller*/,
                                double /*value*/) {
    return true;
  }
  virtual bool FilterSustain(int32_t /*offset*/, double /*time*/, int8_t /*channel*/, bool /*down*/, double /*value*/) {
    return true;
  }
  virtual bool FilterSostenuto(int32_t /*offset*/, double /*time*/, int8_t /*channel*/, bool /*down*/,
                               double /*value*/) {
    return true;
  }
  virtual bool FilterMonoMode(int32_t /*offset*/, double /*time*/, int8_t /*channel*/) { return true; }
  virtual bool FilterAftertouch(ZMIDINoteEvent& /*event*/) { return true; }
  virtual bool FilterProgramChange(int32_t /*offset*/, double /*time*/, int8_t /*channel*/, int8_t /*program*/) {
    return true;
  }
  virtual bool FilterVolume(int32_t /*offset*/, double /*time*/, int8_t /*channel*/, double /*value*/) { return true; }
  virtual bool FilterPanorama(int32_t /*offset*/, double /*time*/, int8_t /*channel*/, double /*value*/) {
    return true;
  }
  virtual bool FilterPitchBend(int32_t /*offset*/, double /*time*/, int8_t /*channel*/, double /*value*/) {
    return true;
  }
};

// The engine's name for the same interface.
using ZMIDIEventFilter = ZMIDIFilter;
