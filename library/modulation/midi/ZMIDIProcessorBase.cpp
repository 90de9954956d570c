#include "library/modulation/midi/ZMIDIProcessorBase.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZLockable.h"
#include "library/platform/ZThisThread.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace {

bool ValidChannel(int32_t channel) { return channel >= 0 && channel < ZMIDIProcessorBase::kChannels; }
bool ValidNote(int32_t note) { return note >= 0 && note < ZMIDIProcessorBase::kNotes; }

// The catch-all of the book operations: reported once, the operation ends.
template <class Body>
bool Guarded(const char* label, Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    try {
      ZReportSystemException(label);
    } catch (...) {
    }
    return false;
  }
}

} // namespace

ZMIDIProcessorBase::ZMIDIProcessorBase() : books_(std::make_unique<Books>()) { Reset(); }

void ZMIDIProcessorBase::Hold::Enter() {
  lock_->Lock(true, true, false);
  receiver_.holder_.store(ZThisThread::Id(), std::memory_order_relaxed);
}

void ZMIDIProcessorBase::Hold::Leave() {
  receiver_.holder_.store(0, std::memory_order_relaxed);
  lock_->Unlock(true);
}

ZMIDIProcessorBase::~ZMIDIProcessorBase() = default;

bool ZMIDIProcessorBase::Accepts(const ZMIDIProcessorBase& child, int8_t channel, int32_t note) {
  if (!child.IsEnabled()) return false;
  if (!ValidChannel(channel) || !((child.channelMask_ >> channel) & 1u)) return false;
  return note < 0 || (note >= child.lowestNote_ && note <= child.highestNote_);
}

void ZMIDIProcessorBase::ClearBooks() {
  std::memset(books_.get(), 0, sizeof(Books));
  latchedCells_ = 0;
  std::fill(std::begin(channelHeld_), std::end(channelHeld_), 0);
}

void ZMIDIProcessorBase::Reset() {
  Hold hold(*this);
  for (ZMIDIProcessorBase* child : children_)
    if (child->IsEnabled()) child->Reset();
  sustainDown_ = false;
  sostenutoDown_ = false;
  ClearBooks();
}

void ZMIDIProcessorBase::ProcessReset() { Reset(); }

void ZMIDIProcessorBase::ResetAll() {
  Hold hold(*this);
  for (ZMIDIProcessorBase* child : children_)
    if (child->IsEnabled()) child->ResetAll();
  Reset();
}

void ZMIDIProcessorBase::ProcessNote(ZMIDINoteEvent&) {}

void ZMIDIProcessorBase::ProcessNoteLocked(ZMIDINoteEvent& event) {
  Hold hold(*this);
  ProcessNote(event);
}

void ZMIDIProcessorBase::ProcessNotePerform(ZMIDINoteEvent& event, bool notify) {
  Hold hold(*this);
  PerformNoteHeld(event, notify);
}

void ZMIDIProcessorBase::PerformNoteHeld(ZMIDINoteEvent& event, bool notify) {
  ForwardNoteHeld(event);
  Guarded("ZMIDIProcessorBase::ProcessNotePerformCore", [&] { BookNoteHeld(event, notify); });
}

// Inline in the forwarding loops, where a plain child's whole part is this; `off` is a
// constant there.
inline __attribute__((always_inline)) bool ZMIDIProcessorBase::BookValidNote(int32_t c, int32_t n, bool off,
                                                                             Counts& counts) {
  int32_t& cell = books_->held[c][n];
  int32_t h = cell;
  int32_t k = channelHeld_[c];
  uint8_t held = sustainDown_ ? 1 : 0;
  if (!off) {
    ++h;
    ++k;
  } else if (sustainDown_) {
    ++books_->deferred[c][n];
    held = 1;
  } else if (h <= (latchedCells_ > 0 ? books_->latch[c][n] : 0)) {
    // The sostenuto pedal holds every remaining note-on (or nothing is held at all).
    held = 1;
  } else {
    held = 0;
    if (h >= 1) {
      --h;
      --k;
    }
  }
  h = std::max(h, 0);
  k = std::max(k, 0);
  cell = h;
  channelHeld_[c] = k;
  counts = {h, k, held};
  return k >= h;
}

inline __attribute__((always_inline)) ZMIDIProcessorBase::Booked
ZMIDIProcessorBase::BookNote(int32_t c, int32_t n, uint8_t kind, Counts& counts) {
  if (!ValidChannel(c) || !ValidNote(n)) return Booked::kSkipped;
  return BookValidNote(c, n, kind == ZMIDINoteEvent::kNoteOff, counts) ? Booked::kBooked : Booked::kBroken;
}

void ZMIDIProcessorBase::ForwardNote(ZMIDINoteEvent& event, bool) {
  Hold hold(*this);
  ForwardNoteHeld(event);
}

void ZMIDIProcessorBase::ForwardNoteTo(ZMIDIProcessorBase& child, const ZMIDINoteEvent& event) {
  // Each child books its own copy; the counts it writes are its own.
  ZMIDINoteEvent copy = event;
  copy.noteCount = copy.channelCount = 0;
  copy.held = 0;
  child.ProcessNotePerform(copy, true);
}

// The children up to the first accepting one with a filter (whose index it returns):
// until a filter has had the event, its channel, note and kind stay as they are.
template <bool kOff>
int32_t ZMIDIProcessorBase::ForwardValidNote(const ZMIDINoteEvent& event) {
  const int32_t channel = event.channel, note = event.note;
  const uint32_t bit = 1u << channel;
  ZMIDIProcessorBase* const* list = children_.begin();
  const int32_t count = children_.Count();
  for (int32_t i = 0; i < count; ++i) {
    ZMIDIProcessorBase& child = *list[i];
    if (!*child.enabled_ || !(child.channelMask_ & bit) || note < child.lowestNote_ || note > child.highestNote_)
      continue;
    if (child.filter_) return i;
    // A plain leaf's own part is its books alone (its ProcessNote does nothing).
    if (!child.plainLeaf_) {
      ForwardNoteTo(child, event);
      continue;
    }
    Counts counts;
    if (!child.BookValidNote(channel, note, kOff, counts)) child.ResetAll();
  }
  return count;
}

void ZMIDIProcessorBase::ForwardNoteHeld(ZMIDINoteEvent& event) {
  if (children_.Count() == 0) return;
  int32_t next = 0;
  if (ValidChannel(event.channel) && ValidNote(event.note)) {
    next = event.kind == ZMIDINoteEvent::kNoteOff ? ForwardValidNote<true>(event) : ForwardValidNote<false>(event);
    if (next == children_.Count()) return;
  }
  ForwardNoteFrom(event, next);
}

void ZMIDIProcessorBase::ForwardNoteFrom(ZMIDINoteEvent& event, int32_t first) {
  // The event's fields in locals: the books' stores could otherwise alias them. A filter
  // may change the event, after which they are read again.
  int8_t channel = event.channel, note = event.note;
  uint8_t kind = event.kind;
  const int32_t count = children_.Count();
  for (int32_t i = first; i < count; ++i) {
    ZMIDIProcessorBase* child = children_[i];
    if (!Accepts(*child, channel, note)) continue;
    if (child->filter_) {
      const bool pass = child->filter_->FilterNote(event);
      channel = event.channel;
      note = event.note;
      kind = event.kind;
      if (!pass) continue;
    }
    if (child->plainLeaf_) {
      Counts counts;
      if (child->BookNote(channel, note, kind, counts) == Booked::kBroken) child->ResetAll();
      continue;
    }
    ForwardNoteTo(*child, event);
  }
}

void ZMIDIProcessorBase::ProcessNotePerformCore(ZMIDINoteEvent& event, bool notify) {
  Guarded("ZMIDIProcessorBase::ProcessNotePerformCore", [&] {
    Hold hold(*this);
    BookNoteHeld(event, notify);
  });
}

void ZMIDIProcessorBase::BookNoteHeld(ZMIDINoteEvent& event, bool notify) {
  Counts counts;
  const Booked booked = BookNote(event.channel, event.note, event.kind, counts);
  if (booked != Booked::kSkipped) {
    event.noteCount = counts.note;
    event.channelCount = counts.channel;
    event.held = counts.held;
  }
  switch (booked) {
    case Booked::kSkipped:
      return;
    case Booked::kBroken:
      ResetAll();
      return;
    case Booked::kBooked:
      break;
  }
  if (notify) ProcessNote(event);
}

void ZMIDIProcessorBase::ReleaseOne(int32_t channel, int32_t note) {
  SetHeld(channel, note, std::max(books_->held[channel][note] - 1, 0));
  SetChannelHeld(channel, std::max(channelHeld_[channel] - 1, 0));
}

void ZMIDIProcessorBase::EmitNoteOff(int32_t offset, double time, int32_t channel, int32_t note) {
  ZMIDINoteEvent off;
  off.offset = offset;
  off.time = time;
  off.channel = int8_t(channel);
  off.note = int8_t(note);
  off.kind = ZMIDINoteEvent::kNoteOff;
  off.value = 0.0;
  off.noteCount = books_->held[channel][note];
  off.channelCount = channelHeld_[channel];
  off.held = 0;
  ProcessNoteLocked(off);
}

void ZMIDIProcessorBase::ProcessAllNotesOff(int32_t offset, double time) {
  Guarded("ZMIDIProcessorBase::ProcessAllNotesOff", [&] {
    Hold hold(*this);
    for (ZMIDIProcessorBase* child : children_) child->ProcessAllNotesOff(offset, time);
    for (int32_t c = 0; c < kChannels; ++c) {
      for (int32_t n = 0; n < kNotes; ++n) {
        SetDeferred(c, n, 0);
        SetLatch(c, n, 0);
        while (books_->held[c][n] > 0) {
          if (channelHeld_[c] < 1) {
            ResetAll();
            return;
          }
          ReleaseOne(c, n);
          EmitNoteOff(offset, time, c, n);
        }
      }
    }
    for (int32_t c = 0; c < kChannels; ++c) SetChannelHeld(c, 0);
    Reset();
  });
}

void ZMIDIProcessorBase::ProcessSustainPedal(int32_t offset, double time, int8_t channel, bool down, double value) {
  Hold hold(*this);
  ForwardSustain(offset, time, channel, down, value);
  ProcessSustain(offset, time, channel, down, value);
}

void ZMIDIProcessorBase::ForwardSustain(int32_t offset, double time, int8_t channel, bool down, double value) {
  Hold hold(*this);
  for (ZMIDIProcessorBase* child : children_) {
    if (!Accepts(*child, channel, -1)) continue;
    if (child->filter_ && !child->filter_->FilterSustain(offset, time, channel, down, value)) continue;
    child->ProcessSustainPedal(offset, time, channel, down, value);
  }
}

void ZMIDIProcessorBase::ProcessSustain(int32_t offset, double time, int8_t, bool down, double) {
  Guarded("ZMIDIProcessorBase::ProcessSustain", [&] {
    Hold hold(*this);
    sustainDown_ = down && sustainEnabled_;
    if (sustainDown_) return;
    // One pedal for all channels: its release lets every held-back note-off through.
    for (int32_t c = 0; c < kChannels; ++c) {
      for (int32_t n = 0; n < kNotes; ++n) {
        const int32_t d = books_->deferred[c][n];
        if (d <= 0) continue;
        int32_t m = d - books_->latch[c][n];
        SetDeferred(c, n, 0);
        for (; m > 0; --m) {
          ReleaseOne(c, n);
          EmitNoteOff(offset, time, c, n);
        }
      }
    }
  });
}

void ZMIDIProcessorBase::ProcessSostenutoPedal(int32_t offset, double time, int8_t channel, bool down,
                                               double value) {
  Hold hold(*this);
  ForwardSostenuto(offset, time, channel, down, value);
  ProcessSostenuto(offset, time, channel, down, value);
}

void ZMIDIProcessorBase::ForwardSostenuto(int32_t offset, double time, int8_t channel, bool down, double value) {
  Hold hold(*this);
  for (ZMIDIProcessorBase* child : children_) {
    if (!Accepts(*child, channel, -1)) continue;
    if (child->filter_ && !child->filter_->FilterSostenuto(offset, time, channel, down, value)) continue;
    child->ProcessSostenutoPedal(offset, time, channel, down, value);
  }
}

void ZMIDIProcessorBase::ProcessSostenuto(int32_t offset, double time, int8_t channel, bool down, double) {
  Guarded("ZMIDIProcessorBase::ProcessSostenuto", [&] {
    Hold hold(*this);
    sostenutoDown_ = down && sostenutoEnabled_;
    if (sostenutoDown_) {
      if (ValidChannel(channel))
        for (int32_t n = 0; n < kNotes; ++n) SetLatch(channel, n, books_->held[channel][n]);
      return;
    }
    for (int32_t c = 0; c < kChannels; ++c) {
      for (int32_t n = 0; n < kNotes; ++n) {
        const int32_t l = books_->latch[c][n];
        if (l <= 0) continue;
        // The latched note-ons that the sustain pedal does not also hold back.
        int32_t m = l - books_->deferred[c][n];
        SetLatch(c, n, 0);
        for (; m > 0; --m) {
          ReleaseOne(c, n);
          EmitNoteOff(offset, time, c, n);
        }
      }
    }
  });
}

void ZMIDIProcessorBase::ProcessMonoMode(int32_t offset, double time, int8_t channel) {
  Hold hold(*this);
  for (ZMIDIProcessorBase* child : children_) {
    if (!Accepts(*child, channel, -1)) continue;
    if (child->filter_ && !child->filter_->FilterMonoMode(offset, time, channel)) continue;
    child->ProcessMonoMode(offset, time, channel);
  }
  ProcessAllNotesOff(offset, time);
}

void ZMIDIProcessorBase::ProcessAftertouch(ZMIDINoteEvent& event) {
  Hold hold(*this);
  for (ZMIDIProcessorBase* child : children_) {
    if (!Accepts(*child, event.channel, event.note)) continue;
    if (child->filter_ && !child->filter_->FilterAftertouch(event)) continue;
    if (!child->IsPlainLeaf()) child->ProcessAftertouch(event);
  }
}

void ZMIDIProcessorBase::ProcessProgramChange(int32_t offset, double time, int8_t channel, int8_t program) {
  Hold hold(*this);
  for (ZMIDIProcessorBase* child : children_) {
    if (!Accepts(*child, channel, -1)) continue;
    if (child->filter_ && !child->filter_->FilterProgramChange(offset, time, channel, program)) continue;
    if (!child->IsPlainLeaf()) child->ProcessProgramChange(offset, time, channel, program);
  }
}

void ZMIDIProcessorBase::ProcessVolume(int32_t offset, double time, int8_t channel, double value) {
  Hold hold(*this);
  volume_ = value;
  for (ZMIDIProcessorBase* child : children_) {
    if (!Accepts(*child, channel, -1)) continue;
    if (child->filter_ && !child->filter_->FilterVolume(offset, time, channel, value)) continue;
    if (child->IsPlainLeaf()) child->volume_ = value;
    else child->ProcessVolume(offset, time, channel, value);
  }
}

void ZMIDIProcessorBase::ProcessPanorama(int32_t offset, double time, int8_t channel, double value) {
  Hold hold(*this);
  panorama_ = value;
  for (ZMIDIProcessorBase* child : children_) {
    if (!Accepts(*child, channel, -1)) continue;
    if (child->filter_ && !child->filter_->FilterPanorama(offset, time, channel, value)) continue;
    if (child->IsPlainLeaf()) child->panorama_ = value;
    else child->ProcessPanorama(offset, time, channel, value);
  }
}

void ZMIDIProcessorBase::ProcessPitchBend(int32_t offset, double time, int8_t channel, double value) {
  Hold hold(*this);
  PitchBendHeld(offset, time, channel, value);
}

void ZMIDIProcessorBase::PitchBendHeld(int32_t offset, double time, int8_t channel, double value) {
  pitchBend_ = value;
  for (ZMIDIProcessorBase* child : children_) {
    if (!Accepts(*child, channel, -1)) continue;
    if (child->filter_ && !child->filter_->FilterPitchBend(offset, time, channel, value)) continue;
    if (child->IsPlainLeaf()) child->pitchBend_ = value;
    else child->ProcessPitchBend(offset, time, channel, value);
  }
}

bool ZMIDIProcessorBase::ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller,
                                               double value) {
  bool handled = false;
  const bool ok = Guarded("ZMIDIProcessorBase::ProcessMIDIController", [&] {
    Hold hold(*this);
    handled = ControllerBody(offset, time, channel, controller, value);
  });
  return ok && handled;
}

bool ZMIDIProcessorBase::ControllerHeld(int32_t offset, double time, int8_t channel, int8_t controller,
                                        double value) {
  bool handled = false;
  const bool ok = Guarded("ZMIDIProcessorBase::ProcessMIDIController",
                          [&] { handled = ControllerBody(offset, time, channel, controller, value); });
  return ok && handled;
}

bool ZMIDIProcessorBase::ControllerBody(int32_t offset, double time, int8_t channel, int8_t controller,
                                        double value) {
  const bool forwarded = children_.Count() != 0 && ForwardControllerHeld(offset, time, channel, controller, value);
  switch (controller) {
    case 7:
      ProcessVolume(offset, time, channel, value);
      return true;
    case 10:
      ProcessPanorama(offset, time, channel, std::clamp(2.0 * value - 1.0, -1.0, 1.0));
      return true;
    case 64:
      ProcessSustainPedal(offset, time, channel, pedalThreshold_ <= value, value);
      return true;
    case 66:
      ProcessSostenutoPedal(offset, time, channel, pedalThreshold_ <= value, value);
      return true;
    case 123:
      ProcessAllNotesOff(offset, time);
      return true;
    case 126:
      ProcessMonoMode(offset, time, channel);
      return true;
    default:
      return forwarded;
  }
}

bool ZMIDIProcessorBase::ForwardController(int32_t offset, double time, int8_t channel, int8_t controller,
                                           double value) {
  Hold hold(*this);
  return ForwardControllerHeld(offset, time, channel, controller, value);
}

bool ZMIDIProcessorBase::ForwardControllerHeld(int32_t offset, double time, int8_t channel, int8_t controller,
                                               double value) {
  bool handled = false;
  // A plain leaf handles only its own controllers; any other passes it unhandled.
  const bool own = IsOwnController(controller);
  for (ZMIDIProcessorBase* child : children_) {
    if (!own && child->IsPlainLeaf() && !child->filter_) continue;
    if (!Accepts(*child, channel, -1)) continue;
    if (child->filter_ && !child->filter_->FilterController(offset, time, channel, controller, value)) continue;
    if (!own && child->IsPlainLeaf()) continue;
    handled = child->ProcessMIDIController(offset, time, channel, controller, value) || handled;
  }
  return handled;
}

void ZMIDIProcessorBase::AddChild(ZMIDIProcessorBase* child) {
  if (!child || child == this) return;
  Hold hold(*this);
  for (ZMIDIProcessorBase* present : children_)
    if (present == child) return;
  child->plain_ = typeid(*child) == typeid(ZMIDIProcessorBase);
  child->UpdatePlainLeaf();
  children_.Append(child);
  UpdatePlainLeaf();
}

void ZMIDIProcessorBase::RemoveChild(ZMIDIProcessorBase* child) {
  Hold hold(*this);
  for (int32_t i = 0; i < children_.Count(); ++i) {
    if (children_[i] != child) continue;
    children_.RemoveAt(i, true);
    UpdatePlainLeaf();
    return;
  }
}

int32_t ZMIDIProcessorBase::GetHeldCount(int32_t channel, int32_t note) const {
  return ValidChannel(channel) && ValidNote(note) ? books_->held[channel][note] : 0;
}

int32_t ZMIDIProcessorBase::GetDeferredCount(int32_t channel, int32_t note) const {
  return ValidChannel(channel) && ValidNote(note) ? books_->deferred[channel][note] : 0;
}

int32_t ZMIDIProcessorBase::GetLatchCount(int32_t channel, int32_t note) const {
  return ValidChannel(channel) && ValidNote(note) ? books_->latch[channel][note] : 0;
}

int32_t ZMIDIProcessorBase::GetChannelHeldCount(int32_t channel) const {
  return ValidChannel(channel) ? channelHeld_[channel] : 0;
}

int32_t ZMIDIProcessorBase::GetHeldTotal() const {
  int32_t total = 0;
  for (int32_t held : channelHeld_) total += held;
  return total;
}

int32_t ZMIDIProcessorBase::GetHeldNoteTotal(int32_t note) const {
  int32_t total = 0;
  if (ValidNote(note))
    for (int32_t c = 0; c < kChannels; ++c) total += books_->held[c][note];
  return total;
}

int32_t ZMIDIProcessorBase::GetDeferredNoteTotal(int32_t note) const {
  int32_t total = 0;
  if (ValidNote(note))
    for (int32_t c = 0; c < kChannels; ++c) total += books_->deferred[c][note];
  return total;
}

int32_t ZMIDIProcessorBase::GetBankSelect(int32_t channel) const {
  return ValidChannel(channel) ? bankSelect_[channel] : 0;
}

void ZMIDIProcessorBase::SetBankSelect(int32_t channel, int32_t value) {
  if (ValidChannel(channel)) bankSelect_[channel] = value;
}
