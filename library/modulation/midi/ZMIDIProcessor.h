// ZMIDIProcessor.h
//
// The root of a plug-in's MIDI receiver tree and its raw MIDI decoder: one channel
// message as the host delivers it becomes one receiver call, with its values scaled once
// (velocity v / 127, 7-bit controllers (max(v, 1) - 1) / 126, 14-bit pairs (max(w, 1) - 1)
// / 16382, pressure (v - 1) / 127, pitch bend (value - 8192) / 8192) and its time in beats
// from the block's transport. It also holds the plug-in's MIDI output.
//
//   ZMIDIProcessor midi;
//   midi.SetTransport(120.0, 8.0, 0.0, -1, 4, 4, -1.0, -1.0, 0);
//   midi.SetSampleRate(44100.0);
//   const uint8_t on[4] = {0x90, 60, 100, 0};
//   midi.ProcessMIDIEvent(441, on);               // a note-on at beat 8.02
//
// Audio thread, under the receiver's lock for the whole message; no allocation.
// Running status is not supported: a message that does not begin with a status byte
// calls nothing.
#pragma once

#include "library/modulation/midi/ZMIDIOutput.h"
#include "library/modulation/midi/ZMIDIProcessorBase.h"

#include <cstdint>

class ZMIDIProcessor : public ZMIDIProcessorBase {
public:
  ZMIDIProcessor() = default;

  // Decodes one message and calls the receiver: true after a note, pressure or pitch
  // bend, the receiver's result after a controller, false after a program change, a
  // system message or a message without a status byte (and after a failure, reported as
  // "SYSTEM EXCEPTION! ZMIDIProcessor::ProcessMIDIEvent").
  bool ProcessMIDIEvent(int32_t offset, const uint8_t* bytes);

  // The host's transport for the current block (refreshed every block) and the rate
  // of the block's sample offsets (set-up).
  void SetTransport(double tempo, double position, double barPosition, int64_t samplePosition, int32_t numerator,
                    int32_t denominator, double loopStart, double loopEnd, uint8_t flags);
  void SetSampleRate(double rate) {
    sampleRate_ = rate;
    UpdateBeatsPerSample();
  }
  double GetTempo() const { return tempo_; }
  double GetPosition() const { return position_; }
  double GetBarPosition() const { return barPosition_; }
  int64_t GetSamplePosition() const { return samplePosition_; }
  int32_t GetNumerator() const { return numerator_; }
  int32_t GetDenominator() const { return denominator_; }
  double GetLoopStart() const { return loopStart_; }
  double GetLoopEnd() const { return loopEnd_; }
  uint8_t GetTransportFlags() const { return transportFlags_; }
  double GetSampleRate() const { return sampleRate_; }
  // The event time of a sample offset: offset x tempo / (rate x 60) + position.
  double TimeOfOffset(int32_t offset) const;

  // The MIDI output; the default sends nothing. The installed output outlives the use.
  ZMIDIOutput& Output() { return *output_; }
  void SetOutput(ZMIDIOutput* output) { output_ = output ? output : &defaultOutput_; }

private:
  inline bool Decode(int32_t offset, const uint8_t* bytes);
  // Keeps the division of TimeOfOffset out of the event path.
  void UpdateBeatsPerSample();

  // Whether the receiver is exactly this class, found at its first message: then its
  // operations are the base's and are called directly, and its ProcessNote does nothing.
  enum class Exact : int8_t { kUnknown, kNo, kYes };
  Exact exact_ = Exact::kUnknown;
  ZMIDIOutput defaultOutput_;
  ZMIDIOutput* output_ = &defaultOutput_;
  double tempo_ = 120.0;
  double position_ = 0.0;
  double barPosition_ = 0.0;
  int64_t samplePosition_ = -1;
  int32_t numerator_ = 4;
  int32_t denominator_ = 4;
  double loopStart_ = -1.0;
  double loopEnd_ = -1.0;
  uint8_t transportFlags_ = 0;
  double sampleRate_ = 48000.0;
  double beatsPerSample_ = 120.0 / (48000.0 * 60.0);
};
