// ZMIDIOutput.h
//
// Where a plug-in's generated MIDI leaves it: one operation that takes a sample offset
// and a four-byte message. The default sends nothing; a plug-in installs its own, which
// hands the message to its host with the current sub-block's offset added.
//
//   output.SendNote(0, 2, 60, 0.5, true);        // {0x92, 60, 64, 1}
//
// Called on the audio thread; implementations must not allocate or wait.
#pragma once

#include <cstdint>

class ZMIDIOutput {
public:
  virtual ~ZMIDIOutput() = default;
  // Sends the four bytes; nothing here.
  virtual void Send(int32_t /*offset*/, const uint8_t* /*bytes*/) {}
  // {0x80 | (on ? 0x10 : 0) | channel, note, round(velocity x 127), 1}; channel and note
  // are masked into their ranges, the velocity limited to 0..1.
  void SendNote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on);
};
