/*
 * Turns one raw channel message into one call on the receiver tree and, in the other direction,
 * packs a note into four bytes for the output. Tempo and sample rate are folded into one factor,
 * beatsPerSample_, that stamps decoded events with their time in beats, so a block's transport
 * must be set before its messages are decoded. ProcessMIDIEvent takes the lock, settles once
 * whether the object is exactly this class, and lets Decode choose the call. Between messages,
 * decoding remembers the first half of a 14-bit controller pair.
 */
#include "library/modulation/midi/ZMIDIProcessor.h"

#include "library/core/string/ZException.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

void ZMIDIOutput::SendNote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on) {
  // NaN is replaced before the clamp: std::clamp would hand it through, and std::lround has no
  // defined result for it.
  const double v = std::clamp(std::isnan(velocity) ? 0.0 : velocity, 0.0, 1.0);
  // Channel and note wrap instead of saturating: channel 17 goes out as 1, note 130 as 2.
  const uint8_t bytes[4] = {uint8_t(0x80 | (on ? 0x10 : 0) | (channel & 0x0F)), uint8_t(note & 0x7F),
                            uint8_t(std::lround(v * 127.0)), 1};
  Send(offset, bytes);
}

void ZMIDIProcessor::SetTransport(double tempo, double position, double barPosition, int64_t samplePosition,
                                  int32_t numerator, int32_t denominator, double loopStart, double loopEnd,
                                  uint8_t flags) {
  tempo_ = tempo;
  position_ = position;
  barPosition_ = barPosition;
  samplePosition_ = samplePosition;
  numerator_ = numerator;
  denominator_ = denominator;
  loopStart_ = loopStart;
  loopEnd_ = loopEnd;
  transportFlags_ = uint8_t(flags & 0x07);
  UpdateBeatsPerSample();
}

void ZMIDIProcessor::UpdateBeatsPerSample() {
  // A zero, negative or NaN rate fails this test and counts as 48000, so the division below has a
  // usable divisor.
  const double rate = sampleRate_ > 0.0 ? sampleRate_ : 48000.0;
  beatsPerSample_ = tempo_ / (rate * 60.0);
}

double ZMIDIProcessor::TimeOfOffset(int32_t offset) const { return double(offset) * beatsPerSample_ + position_; }

namespace {

// The scalings of 7-bit data as tables: the same quotients the divisions give, without a
// division per message.
struct SevenBitScales {
  double velocity[128];    // v / 127
  double controller[128];  // (max(v, 1) - 1) / 126
  double pressure[128];    // (v - 1) / 127, 0 for 0
};

constexpr SevenBitScales MakeSevenBitScales() {
  SevenBitScales t{};
  for (int32_t v = 0; v < 128; ++v) {
    t.velocity[v] = v / 127.0;
    // Values 0 and 1 both give 0, which puts 64 exactly on 0.5 (63 / 126) and 127 on 1.
    t.controller[v] = (std::max(v, 1) - 1) / 126.0;
    t.pressure[v] = v >= 1 ? (v - 1) / 127.0 : 0.0;
  }
  return t;
}

constexpr SevenBitScales kScales = MakeSevenBitScales();

} // namespace

// Expects the lock to be held and exact_ to be settled. The third byte is read only for kinds that
// have two data bytes.
inline __attribute__((always_inline)) bool ZMIDIProcessor::Decode(int32_t offset, const uint8_t* bytes) {
  const uint8_t status = bytes[0];
  if (status < 0x80 || status >= 0xF0) return false;
  const int8_t channel = int8_t(status & 0x0F);
  const double time = TimeOfOffset(offset);
  const uint8_t kind = status & 0xF0;
  const bool exact = exact_ == Exact::kYes;

  auto noteEvent = [&](int8_t note, uint8_t eventKind, double value) {
    ZMIDINoteEvent event;
    event.offset = offset;
    event.time = time;
    event.channel = channel;
    event.note = note;
    event.kind = eventKind;
    event.value = value;
    return event;
  };

  switch (kind) {
    case 0x80:
    case 0x90: {
      const int32_t d1 = bytes[1] & 0x7F, d2 = bytes[2] & 0x7F;
      // A note-on with velocity 0 is a note-off that keeps velocity 0.
      const uint8_t on = kind == 0x90 && bytes[2] != 0 ? ZMIDINoteEvent::kNoteOn : ZMIDINoteEvent::kNoteOff;
      ZMIDINoteEvent event = noteEvent(int8_t(d1), on, kScales.velocity[d2]);
      // The lock is already held, so the exact class books directly; notify is false because its
      // ProcessNote does nothing.
      if (exact) PerformNoteHeld(event, false);
      else ProcessNotePerform(event, true);
      return true;
    }
    case 0xA0: {
      const int32_t d1 = bytes[1] & 0x7F, d2 = bytes[2] & 0x7F;
      ZMIDINoteEvent event = noteEvent(int8_t(d1), ZMIDINoteEvent::kPressure, kScales.pressure[d2]);
      ProcessAftertouch(event);
      return true;
    }
    case 0xB0: {
      // Controller numbers are data bytes too: masked like the rest.
      const int32_t c = bytes[1] & 0x7F, v = bytes[2] & 0x7F;
      int32_t reported = c;
      int32_t raw = v;
      double value;
      // Controller 1 with 64 is reported at once as 0.5; controller 33 with 5 then reports
      // controller 1 again with raw 5 + 128 * 64 = 8197, value 8196 / 16382. A second 33 finds
      // nothing pending and passes as plain controller 33.
      if (c >= 32 && c <= 63 && c - 32 == pendingController_) {
        // The least significant half completes the pending 14-bit pair.
        reported = c - 32;
        raw = v + 128 * pendingValue_;
        value = (std::max(raw, 1) - 1) / 16382.0;
        pendingController_ = -1;
      } else {
        value = kScales.controller[v];
        if (c <= 31) {
          pendingController_ = int8_t(c);
          pendingValue_ = int8_t(v);
        }
      }
      if (reported == 0) SetBankSelect(channel, raw);
      if (exact) return ControllerHeld(offset, time, channel, int8_t(reported), value);
      return ProcessMIDIController(offset, time, channel, int8_t(reported), value);
    }
    case 0xC0:
      ProcessProgramChange(offset, time, channel, int8_t(bytes[1] & 0x7F));
      return false;
    case 0xD0: {
      const int32_t pressure = bytes[1] & 0x7F;
      // Channel pressure has no note; -1 makes the children's note range test pass.
      ZMIDINoteEvent event = noteEvent(-1, ZMIDINoteEvent::kPressure, kScales.pressure[pressure]);
      ProcessAftertouch(event);
      return true;
    }
    default: {  // 0xE0, pitch bend
      // Data bytes 0 and 64 give 0; the ends are -8192 and 8191, so the value runs from -1 to just
      // below 1.
      const int32_t combined = (bytes[1] & 0x7F) + (bytes[2] & 0x7F) * 128 - 8192;
      if (exact) PitchBendHeld(offset, time, channel, combined / 8192.0);
      else ProcessPitchBend(offset, time, channel, combined / 8192.0);
      return true;
    }
  }
}

bool ZMIDIProcessor::ProcessMIDIEvent(int32_t offset, const uint8_t* bytes) {
  if (!bytes) return false;
  try {
    Hold hold(*this);
    // Settled here and not in the constructor, where typeid would name this class even for a
    // derived object.
    if (exact_ == Exact::kUnknown) exact_ = typeid(*this) == typeid(ZMIDIProcessor) ? Exact::kYes : Exact::kNo;
    return Decode(offset, bytes);
  } catch (...) {
    try {
      ZReportSystemException("ZMIDIProcessor::ProcessMIDIEvent");
    } catch (...) {
    }
    return false;
  }
}
