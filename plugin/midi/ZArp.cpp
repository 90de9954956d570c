/*
 * Turns held MIDI notes into a timed pattern, in step with the host or at a tempo of its own.
 * ProcessNote tracks which notes are held; Process sends note-offs left from earlier blocks,
 * settles the beat position, then plays the steps that fall in the block. Each step reads its
 * column of the selected bank's matrices for notes, octaves, velocity, length and probability. A
 * note-off beyond the block waits in queue_, which pending_ indexes by channel and note, so the
 * two must change together. Generated notes leave through Deliver.
 */
#include "plugin/midi/ZArp.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZLFO.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Slack for comparing parameter values, such as a tempo with its minimum or a shuffle with zero.
constexpr double kTiny = 1e-10;
// Sample positions within this of a whole sample count as that sample.
constexpr double kSampleTolerance = 1e-6;
// The order is tied to StepsPerBeat: an even index is a plain rate, the odd one after it its
// triplet. Stored settings hold the index, so reordering would change them.
const char* const kRateNames[ZArp::kRates] = {"1/4x",  "1/4x T",  "1/8x",  "1/8x T",  "1/16x",
                                              "1/16x T", "1/32x", "1/32x T", "1/64x", "1/64x T"};

// The matrices a bank that was never used reads.
const ZArpMatrices& DefaultMatrices() {
  // Built once on first use and then shared read-only, so ProcessBlock can read an unused bank
  // without allocating one as MakeBank does.
  static const ZArpMatrices defaults;
  return defaults;
}

// Compares on and off, not byte values, so a loaded matrix with other non-zero bytes still counts
// as the default.
bool OnlyRowOn(const uint8_t* matrix, int32_t rows, int32_t row) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t s = 0; s < ZArpMatrices::kSteps; ++s)
      if ((matrix[r * ZArpMatrices::kSteps + s] != 0) != (r == row)) return false;
  return true;
}

void FillRow(uint8_t* matrix, int32_t rows, int32_t row) {
  std::memset(matrix, 0, size_t(rows) * ZArpMatrices::kSteps);
  std::memset(matrix + row * ZArpMatrices::kSteps, 1, ZArpMatrices::kSteps);
}

// The first row on in a step of a 4-row matrix, or -1.
int32_t FirstRowOn(const uint8_t* matrix, int32_t step) {
  // Searches from the top, so if several rows are on in a step the largest factor wins.
  for (int32_t r = 0; r < ZArpMatrices::kFactorRows; ++r)
    if (matrix[r * ZArpMatrices::kSteps + step]) return r;
  return -1;
}

} // namespace

// ---- Matrices ---------------------------------------------------------------------------

void ZArpMatrices::SetDefaults() {
  // Row 18 is the upward pattern in ProcessBlock, octave row 2 is no shift, and factor row 0 is
  // full velocity, full length and a note that is sure to play.
  FillRow(Notes, kNoteRows, 18);
  FillRow(Octaves, kOctaveRows, 2);
  FillRow(Velocity, kFactorRows, 0);
  FillRow(Length, kFactorRows, 0);
  FillRow(Probability, kFactorRows, 0);
}

bool ZArpMatrices::IsDefaultNotes(const uint8_t* notes) { return OnlyRowOn(notes, kNoteRows, 18); }
bool ZArpMatrices::IsDefaultOctaves(const uint8_t* octaves) { return OnlyRowOn(octaves, kOctaveRows, 2); }
bool ZArpMatrices::IsDefaultFactors(const uint8_t* factors) { return OnlyRowOn(factors, kFactorRows, 0); }

// Switches on the unshifted row in each step without an octave. A cleared octave matrix thus
// becomes equal to the default one, which StoreMatrices relies on when it decides what to leave
// out.
void ZArpMatrices::FillEmptyOctaveSteps() {
  for (int32_t s = 0; s < kSteps; ++s) {
    bool any = false;
    for (int32_t r = 0; r < kOctaveRows; ++r) any = any || Octaves[r * kSteps + s] != 0;
    if (!any) Octaves[2 * kSteps + s] = 1;
  }
}

// ---- Tempo ------------------------------------------------------------------------------

ZString ZTempoValue::ToText() const {
  // The minimum stands for following the host; ProcessBlock makes the same comparison to decide
  // it, so text and behaviour must keep the same limit.
  return std::fabs(Get() - GetMin()) < kTiny ? ZString("Off") : ZValue::ToText();
}

ZString ZTempoValue::NormalizedToText(double n) const { return n <= kTiny ? ZString("Off") : ZValue::NormalizedToText(n); }

bool ZTempoValue::SetFromSeconds(double seconds) { return WriteNumber(60.0 / std::max(seconds, 1.0)); }

ZParameterTempo::ZParameterTempo(double min, double max) : ZValueParameterT<ZTempoValue>(min, max) {
  double step = (max - min) * 0.00025;
  // Written as a negation so that an empty or reversed range and a NaN all fall back to 1. The
  // arpeggiator's range of 10 to 3200 gives 3190 * 0.00025 = 0.7975.
  if (!(step > 0.0)) step = 1.0;
  Value().SetSteps(step, 10.0 * step);
  Value().SetFormat(ZString("{0} bpm"));
}

// ---- Construction and settings ----------------------------------------------------------

ZArp::ZArp(ZAudioPlugin& owner)
    : NoteLength(0.0, 1.0), Shuffle(0.0, 2.0), Tempo(10.0, 3200.0), owner_(owner) {
  SetupParameters();
  receiver_.SetName(ZString("ARP"));
  // Sized once here; Enqueue writes into existing slots, so playing does not grow the vector.
  // queueCount_ says how many slots are in use, not queue_.size().
  queue_.resize(kQueueCapacity);
  // Bank 1 exists from the start and Store does not drop it; the others are made when first
  // needed.
  banks_[0] = std::make_unique<ZArpMatrices>();
  Reset();
  // Subscribed last, so the set-up above cannot call OnEnabledChanged on a half-built object.
  Enabled.ImmediateChangeEvent().Subscribe(this, &ZArp::OnEnabledChanged);
}

ZArp::~ZArp() = default;

namespace {

void SetupInt(ZParameterInt& p, int32_t min, int32_t max, int32_t fallback, const char* name, const char* help) {
  // The range goes in before the default and the value, so both are set against the final limits.
  p.Value().SetRange(min, max);
  p.Value().SetDefault(fallback);
  p.Value().Set(fallback);
  p.Init(nullptr, ZString(name), ZString(), ZString(help));
  // Store writes these values under its own keys, so the parameter's own stored flag is taken off.
  p.SetFlag(ZParameterBase::kStored, false);
}

template <class P>
void SetupNumber(P& p, double fallback, const char* name, const char* help) {
  p.Value().SetDefault(fallback);
  p.Value().GetStorage().Change(fallback);
  p.Value().Clamp();
  p.Init(nullptr, ZString(name), ZString(), ZString(help));
  p.SyncProcessing();
  p.SetFlag(ZParameterBase::kStored, false);
}

} // namespace

void ZArp::SetupParameters() {
  Enabled.Init(nullptr, ZString("Enabled"), ZString(), ZString(), false, 0, false);
  Enabled.SetFlag(ZParameterBase::kStored, false);
  SetupInt(Steps, 1, 32, 8, "Steps",
           "<name>Steps</name> is the number of steps of the sequencer. The up and down generators keep their own "
           "note order whatever the step count.");
  Rate.Value().SetOptions(kRateNames, kRates);
  Rate.Init(nullptr, ZString("Rate"), ZString(),
            ZString("<name>Rate</name> is the length of a step, always in sync with the host; the default is 1/16."),
            2);
  Rate.SetFlag(ZParameterBase::kStored, false);
  SetupInt(Octaves, 1, 5, 1, "Octaves",
           "<name>Octaves</name> is how many octaves the generated notes may span; 1 means only the held notes.");
  SetupNumber(NoteLength, 1.0, "Note length",
              "<name>Note length</name> 100 % is legato; lower values shorten the notes.");
  SetupNumber(Shuffle, 0.0, "Shuffle", "<name>Shuffle</name> 100 % gives a shuffle and 200 % a dotted rhythm.");
  SetupInt(SequenceLength, 1, 32, 32, "Sequence length",
           "<name>Sequence length</name> limits the length of the up, down and similar sequences (for example 8 "
           "instead of 12 for four held notes over three octaves).");
  SetupInt(Channel, 0, 16, 0, "Channel",
           "<name>Channel</name> other than its minimum \"Off\" passes the played notes through and plays the "
           "generated notes on that channel.");
  SetupInt(Bank, 1, 64, 1, "Bank",
           "<name>Bank</name> lets you create multiple arpeggiator matrices and switch between using automation, "
           "modulation etc.");
  SetupNumber(Tempo, 10.0, "Tempo",
              "<name>Tempo</name> controls the tempo, which is normally synced to host, but you can unsync the arp "
              "and let it flow on its own using this control.");
  Hold.Init(nullptr, ZString("Hold"), ZString(),
            ZString("<name>Hold</name> switch makes the arp listen only to note-on messages - pressing a key once "
                    "enables it and pressing it second time disables it."),
            false, 0, false);
  Hold.SetFlag(ZParameterBase::kStored, false);
  Channel.SetOrderNumber(140000);
  Bank.SetOrderNumber(140300);
  Bank.SetFlag(ZParameterBase::kHostExposed, false);
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&Tempo), static_cast<ZParameterBase*>(&Hold)})
    p->SetFlags(p->GetFlags() & ~uint32_t(0x90));
}

// The plugin and the name passed in are ignored: registration goes to owner_ with a fixed group.
void ZArp::AddParameters(ZAudioPlugin&, const ZString&, int32_t order) { RegisterParameters(order); }

void ZArp::RegisterParameters(int32_t orderBase) {
  const ZString group("Arpeggiator");
  for (ZParameterBase* p :
       {static_cast<ZParameterBase*>(&Enabled), static_cast<ZParameterBase*>(&Steps), static_cast<ZParameterBase*>(&Rate),
        static_cast<ZParameterBase*>(&Octaves), static_cast<ZParameterBase*>(&NoteLength),
        static_cast<ZParameterBase*>(&Shuffle), static_cast<ZParameterBase*>(&SequenceLength),
        static_cast<ZParameterBase*>(&Channel), static_cast<ZParameterBase*>(&Bank), static_cast<ZParameterBase*>(&Tempo),
        static_cast<ZParameterBase*>(&Hold)})
    owner_.RegisterParameter(p, group, orderBase, -1, true);
}

// The shift doubles the rate every two indices and odd ones add half again: index 4 gives 4 steps
// per beat, index 5 gives 6. The clamp keeps a bad index from shifting out of range.
double ZArp::StepsPerBeat(int32_t r) {
  r = std::clamp(r, 0, kRates - 1);
  return double(1 << (r / 2)) * (r % 2 ? 1.5 : 1.0);
}

// Banks count from 1. Null means either a number out of range or a bank not made yet, so callers
// need a fallback.
ZArpMatrices* ZArp::GetBank(int32_t k) const { return k >= 1 && k <= kBanks ? banks_[k - 1].get() : nullptr; }

// Unlike GetBank this clamps, so it has a bank to return for any number: 0 gives bank 1.
ZArpMatrices& ZArp::MakeBank(int32_t k) {
  auto& bank = banks_[std::clamp(k, 1, kBanks) - 1];
  if (!bank) bank = std::make_unique<ZArpMatrices>();
  return *bank;
}

void ZArp::Store(const ZXMLStoreContext& c, bool withEnabled) {
  if (withEnabled) {
    Enabled.StoreValue(c, ZString("Enabled"), false);
    // Brings the remembered state in line with the loaded one, so a later change event carrying
    // the same state does not reset the MIDI processors.
    if (c.IsLoading()) enabledState_ = Enabled.IsOn();
  }
  Steps.StoreValue(c, ZString("Steps"), 8);
  int32_t rate = Rate.Value().Get();
  c.StoreUnlessDefault("Rate", rate, kStoredDefaultRate);
  // The loaded index is held to the table here because Rate is not in the clamped list below.
  if (c.IsLoading()) Rate.Value().Set(std::clamp(rate, 0, kRates - 1));
  Octaves.StoreValue(c, ZString("Octaves"), 1);
  NoteLength.StoreValue(c, ZString("NoteLength"), 1.0);
  c.Store("NoteLength8", NoteLength8, false);
  Shuffle.StoreValue(c, ZString("Shuffle"), 0.0);
  SequenceLength.StoreValue(c, ZString("SequenceLength"), 32);
  Channel.StoreValue(c, ZString("Channel"), 0);
  Bank.StoreValue(c, ZString("Bank"), 1);
  Tempo.StoreValue(c, ZString("Tempo"), 10.0);
  Hold.StoreValue(c, ZString("Hold"), false);
  c.Store("Monophonic", Monophonic, false);
  c.Store("IgnoreVelocity", IgnoreVelocity, true);
  c.Store("AutoReset", AutoReset, true);
  if (c.IsLoading()) {
    // Integers load without a range check: damaged numbers are held to the ranges here.
    for (ZParameterInt* p : {&Steps, &Octaves, &SequenceLength, static_cast<ZParameterInt*>(&Channel), &Bank}) p->Clamp();
  }
  // Bank 1 lives directly in the arpeggiator's own node, while banks 2 and up get child nodes such
  // as "Bank2".
  StoreMatrices(MakeBank(1), c);
  if (c.IsSaving()) {
    for (int32_t k = 2; k <= kBanks; ++k) {
      ZArpMatrices* bank = GetBank(k);
      if (!bank) continue;
      ZString name("Bank");
      name.Append(ZString::Int(k));
      c.StoreChild(name, [&](ZXMLStoreContext& sub) { StoreMatrices(*bank, sub); });
    }
    return;
  }
  // Dropped before reading, so a bank missing from the loaded settings does not keep the matrices
  // of the previous ones.
  for (int32_t k = 2; k <= kBanks; ++k) banks_[k - 1].reset();
  for (int32_t k = 2; k <= kBanks; ++k) {
    ZString name("Bank");
    name.Append(ZString::Int(k));
    if (ZXMLNode* child = c.node->FindSubItem(name)) StoreMatrices(MakeBank(k), c.ForChild(child));
  }
}

void ZArp::StoreMatrices(ZArpMatrices& bank, const ZXMLStoreContext& c) {
  struct Entry {
    const char* key;
    uint8_t* data;
    int32_t size;
  };
  const Entry entries[5] = {{"Matrix", bank.Notes, int32_t(sizeof bank.Notes)},
                            {"OctaveMatrix", bank.Octaves, int32_t(sizeof bank.Octaves)},
                            {"VelocityMatrix", bank.Velocity, int32_t(sizeof bank.Velocity)},
                            {"LengthMatrix", bank.Length, int32_t(sizeof bank.Length)},
                            {"ProbabilityMatrix", bank.Probability, int32_t(sizeof bank.Probability)}};
  const ZArpMatrices defaults;
  // Matters for saving, where it must come before the default check and does change the bank. When
  // loading, everything it touches is overwritten below.
  bank.FillEmptyOctaveSteps();
  for (int32_t i = 0; i < 5; ++i) {
    const Entry& e = entries[i];
    const ZString key(e.key);
    const bool isDefault = i == 0   ? ZArpMatrices::IsDefaultNotes(e.data)
                           : i == 1 ? ZArpMatrices::IsDefaultOctaves(e.data)
                                    : ZArpMatrices::IsDefaultFactors(e.data);
    const uint8_t* fallback = i == 0   ? defaults.Notes
                              : i == 1 ? defaults.Octaves
                              : i == 2 ? defaults.Velocity
                              : i == 3 ? defaults.Length
                                       : defaults.Probability;
    if (c.IsSaving()) {
      // A default matrix is left out; a missing child reads as the default when loading, so the
      // two branches must agree.
      if (isDefault) continue;
      c.node->GetOrAddSubItem(key)->SetValueBuffer(e.data, e.size, true);
      continue;
    }
    ZXMLNode* child = c.node->FindSubItem(key);
    int32_t read = 0;
    if (child) {
      // Cleared first, so steps the read does not fill are off instead of keeping old settings.
      std::memset(e.data, 0, size_t(e.size));
      try {
        read = child->GetValueBuffer(e.data, e.size, true, ZXMLNode::kPad);
      } catch (const ZException&) {
        read = 0;
      }
    }
    // Notes accept a short buffer as long as something was read, the other matrices need their
    // full size. A failed read counts as 0 bytes and so gives the default in either case.
    const bool useDefault = !child || (i == 0 ? read <= 0 : read < e.size);
    if (useDefault) std::memcpy(e.data, fallback, size_t(e.size));
  }
  // Runs again because the loaded octave matrix may itself have empty steps.
  if (c.IsLoading()) bank.FillEmptyOctaveSteps();
}

// ---- Processing -------------------------------------------------------------------------

void ZArp::Reset() {
  // Position and next step start equal, so a free-running arpeggiator has its first step due at
  // once. Far below a normal song position, they also make the first playing block jump to the
  // host.
  position_ = -10.0;
  nextStep_ = -10.0;
  std::fill(std::begin(held_), std::end(held_), 0);
  std::fill(std::begin(velocities_), std::end(velocities_), 1.0);
  stepIndex_ = 0;
  std::fill(std::begin(counters_), std::end(counters_), 0);
  newNote_ = false;
  // The qualified name runs the base class's Reset itself, without virtual dispatch.
  receiver_.ZMIDIProcessorBase::Reset();
  // Waiting note-offs are discarded here, not delivered.
  queueCount_ = 0;
  IndexQueue();
  // A fixed seed makes the random pattern and the probability draws repeat after each reset.
  random_ = kSeed;
}

// Rebuilds pending_ and pendingCount_ from the queue, and must run whenever entries move. Entries
// with note -1 were delivered early and are skipped. Indices are int16_t, so the queue capacity
// must fit that type.
void ZArp::IndexQueue() {
  for (auto& channel : pending_) std::fill(std::begin(channel), std::end(channel), int16_t(-1));
  pendingCount_ = 0;
  for (int32_t i = 0; i < queueCount_; ++i) {
    const ZMIDINoteEvent& e = queue_[size_t(i)];
    if (e.note < 0) continue;
    pending_[e.channel & 15][e.note] = int16_t(i);
    ++pendingCount_;
  }
}

uint32_t ZArp::NextRandom() {
  // A linear congruential generator kept to 48 bits by the mask. The result is the upper 32 of
  // them, because the low bits of such a generator repeat after short periods.
  random_ = (random_ * 0x5DEECE66DULL + 11) & ((uint64_t(1) << 48) - 1);
  return uint32_t(random_ >> 16);
}

void ZArp::OnEnabledChanged(const ZParameterEvent&) {
  const bool on = Enabled.IsOn();
  // Events without a real change stop here, since a reset would cut the pattern.
  if (on == enabledState_) return;
  enabledState_ = on;
  owner_.MIDIProcessor().ResetAll();
}

void ZArp::ProcessNote(ZMIDINoteEvent& event) {
  ZGuardVoid("ZArp::ProcessNote", [&] {
    const int32_t n = event.note;
    if (n < 0 || n > 127) return;
    if (!Hold.IsOn()) {
      if (event.kind == ZMIDINoteEvent::kNoteOn) {
        velocities_[n] = event.value;
        // Counts presses rather than storing a flag: a key pressed twice, say from two sources,
        // stays held until its second note-off, and the count does not go below zero.
        ++held_[n];
        newNote_ = true;
      } else if (event.kind == ZMIDINoteEvent::kNoteOff && !event.held) {
        // A note-off a pedal holds back comes again when the pedal lets it go.
        held_[n] = std::max(held_[n] - 1, 0);
      }
      return;
    }
    // With Hold on, note-offs are ignored and each note-on toggles its key, so the chord stays
    // after the hands leave the keyboard.
    if (event.kind != ZMIDINoteEvent::kNoteOn) return;
    if (held_[n] == 0) {
      held_[n] = 1;
      velocities_[n] = event.value;
      newNote_ = true;
    } else {
      held_[n] = 0;
    }
  });
}

// Sends one generated note through the plugin's own processors under the parameter lock, then to
// the MIDI output after the lock is released. An exception in between releases the lock and goes
// on to the caller.
void ZArp::Deliver(ZMIDINoteEvent& event) {
  ZMIDIProcessor& root = owner_.MIDIProcessor();
  ZLockable& lock = owner_.ParameterLock();
  if (!lock.Lock(true, true, false)) throw ZException(ZString("Could not acquire lock."));
  try {
    root.ForwardNote(event, true);
    // The processors get a copy, so whatever they do to it, SendNote below still reads the values
    // in event.
    ZMIDINoteEvent own = event;
    root.ProcessNotePerformCore(own, true);
  } catch (...) {
    lock.Unlock(true);
    throw;
  }
  lock.Unlock(true);
  root.Output().SendNote(event.offset, event.channel, event.note, event.value, event.kind == ZMIDINoteEvent::kNoteOn);
}

void ZArp::Enqueue(const ZMIDINoteEvent& event) {
  if (event.note < 0) return;
  const int32_t channel = event.channel & 15;
  // The note-on before it ended any pending one (EndPending); this only guards the table.
  if (pending_[channel][event.note] >= 0) EndPending(event.channel, event.note, 0);
  if (queueCount_ == kQueueCapacity) {
    // Only entries delivered early can fill it: drop them.
    int32_t kept = 0;
    // Compacts in place: kept cannot overtake i, so no unread entry is overwritten. The order
    // stays, but the indices in pending_ are wrong until IndexQueue has run.
    for (int32_t i = 0; i < queueCount_; ++i)
      if (queue_[size_t(i)].note >= 0) queue_[size_t(kept++)] = queue_[size_t(i)];
    queueCount_ = kept;
    IndexQueue();
  }
  // One live entry per channel and note: there is room.
  if (queueCount_ == kQueueCapacity) return;
  pending_[channel][event.note] = int16_t(queueCount_);
  queue_[size_t(queueCount_++)] = event;
  ++pendingCount_;
}

// Delivers a waiting note-off now, at the given offset, and does nothing if the pair has none. The
// slot stays in the queue with note -1 until the next compaction.
void ZArp::EndPending(int8_t channel, int8_t note, int32_t offset) {
  int16_t& index = pending_[channel & 15][note];
  if (index < 0) return;
  ZMIDINoteEvent& entry = queue_[size_t(index)];
  ZMIDINoteEvent early = entry;
  early.offset = offset;
  // The entry is marked and unindexed before Deliver, so it cannot go out a second time if Deliver
  // throws.
  entry.note = -1;
  index = -1;
  --pendingCount_;
  Deliver(early);
}

void ZArp::Process(int32_t length) {
  if (!Enabled.IsOn() || length <= 0) return;
  ZGuardVoid("ZArp::Process", [&] { ProcessBlock(length); });
}

void ZArp::ProcessBlock(int32_t L) {
  const ZPlaybackInfo& transport = owner_.Transport();
  const double rate = owner_.MIDIProcessor().GetSampleRate() >= 1.0 ? owner_.MIDIProcessor().GetSampleRate() : 44100.0;
  double t = Tempo.Value().Get();
  const bool hostTempo = std::fabs(t - Tempo.Value().GetMin()) < kTiny;
  if (hostTempo) t = transport.tempo;
  // A host without a tempo (or a broken one) runs the arpeggiator at 120 bpm.
  if (!(t >= 1.0) || !std::isfinite(t)) t = 120.0;
  // S is samples per beat and h steps per beat: at 48 kHz and 120 bpm S is 24000, and with h at 4
  // a step is 6000 samples.
  const double S = rate * 60.0 / t;
  const double h = StepsPerBeat(Rate.Value().Get());
  const bool playing = (transport.flags & ZPlaybackInfo::kPlaying) != 0 && std::isfinite(transport.position);
  // The host position is taken four samples early, so a step exactly on it lands at offset 4
  // rather than being just missed. Stopped or with its own tempo, the arpeggiator runs on
  // position_.
  const double P = hostTempo && playing ? transport.position - 4.0 / std::max(1.0, S) : position_;
  const int32_t steps = std::clamp(Steps.Value().Get(), 1, 32);
  const ZArpMatrices* bank = GetBank(std::clamp(Bank.Value().Get(), 1, kBanks));
  if (!bank) bank = &DefaultMatrices();

  // Queued note-offs of this block, earliest first (equal offsets by channel); those
  // delivered early are dropped.
  int32_t live = 0;
  // From here until IndexQueue below, entries move without pending_ being updated, so nothing in
  // between may look notes up in it.
  for (int32_t i = 0; i < queueCount_; ++i)
    if (queue_[size_t(i)].note >= 0) queue_[size_t(live++)] = queue_[size_t(i)];
  queueCount_ = live;
  for (int32_t i = 1; i < queueCount_; ++i) {
    const ZMIDINoteEvent e = queue_[size_t(i)];
    int32_t j = i;
    for (; j > 0; --j) {
      const ZMIDINoteEvent& p = queue_[size_t(j - 1)];
      if (p.offset < e.offset || (p.offset == e.offset && p.channel <= e.channel)) break;
      queue_[size_t(j)] = p;
    }
    queue_[size_t(j)] = e;
  }
  int32_t due = 0;
  while (due < queueCount_ && queue_[size_t(due)].offset < L) {
    ZMIDINoteEvent e = queue_[size_t(due)];
    ++due;
    Deliver(e);
  }
  std::copy(queue_.begin() + due, queue_.begin() + queueCount_, queue_.begin());
  queueCount_ -= due;
  // Offsets now count from the start of the next block: a note-off at 700 in a block of 512
  // becomes 188.
  for (int32_t i = 0; i < queueCount_; ++i) queue_[size_t(i)].offset -= L;
  IndexQueue();

  double base = position_;
  if (playing) {
    if (!AutoReset) {
      base = P;
      nextStep_ = std::ceil(P * h) / h;
      // Without AutoReset the song position alone picks the step: with 8 steps and P * h at 11.2,
      // the next step is 12 and the index 12 % 8 = 4. A negative position leaves a negative
      // remainder, which is wrapped below.
      stepIndex_ = int32_t(int64_t(std::trunc(P * h) + 1.0) % steps);
      if (stepIndex_ < 0) stepIndex_ += steps;
    } else if (std::fabs(position_ - P) >= 1.0) {
      // With AutoReset the arpeggiator keeps its own count through small differences and jumps to
      // the host when they are a beat or more apart, as after a seek or a loop.
      base = P;
      nextStep_ = std::ceil(P * h) / h;
    }
  }
  position_ = base + double(L) / S;
  // Steps may have been lowered since the last block, leaving the index past the end.
  stepIndex_ = std::clamp(stepIndex_, 0, steps - 1);

  const double s = Shuffle.Value().Get();
  const bool shuffling = std::fabs(s) >= kTiny;
  // The delay of odd steps as a fraction of a step: 100 % gives 1/3 and 200 % gives 1/2. Both
  // formulas give 1/3 at 100 %, so there is no jump.
  const double s1 = !shuffling ? s : s <= 1.0 ? s / 3.0 : s / 6.0 + 1.0 / 6.0;
  const double c = std::ceil(P * h);
  // A new chord starts on the coming step, or on the one just passed if that is less than a tenth
  // of a step ago: at 5.05 this gives 5, which then plays at once, not 6.
  const double u = c - P * h > 0.9 ? c - 1.0 : c;
  // The even step at or before u, since shuffled steps come in pairs that start on an even one.
  const double u1 = std::trunc(u / 2.0) * 2.0;

  const int32_t octaves = std::clamp(Octaves.Value().Get(), 1, 5);
  const int32_t sequence = std::clamp(SequenceLength.Value().Get(), 1, 32);
  // "Off" and channel 1 both give the zero-based channel 0.
  const int8_t channel = int8_t(std::max(std::clamp(Channel.Value().Get(), 0, 16), 1) - 1);
  const double noteLength = NoteLength.Value().Get() * (NoteLength8 ? 8.0 : 1.0);
  int32_t heldList[128];
  int32_t C = -1;
  int32_t handled = 0;
  for (int32_t loop = 0; loop < kMaxStepsPerBlock; ++loop) {
    // A new note restarts the pattern and its counters. With shuffle it waits for an even step, so
    // that a long and short pair is not split; newNote_ stays set until then.
    if (AutoReset && newNote_ && (!shuffling || stepIndex_ % 2 == 0)) {
      stepIndex_ = 0;
      std::fill(std::begin(counters_), std::end(counters_), 0);
      newNote_ = false;
      nextStep_ = (shuffling ? u1 : u) / h;
    }
    const double T = nextStep_;
    // Positions add up block lengths in beats: a step a rounding error before a whole
    // sample lands on that sample.
    const double late = std::trunc((T - P) * S + kSampleTolerance);
    // A step already past plays at offset 0. The limit keeps a distant step from overflowing the
    // cast.
    const int32_t o = late > 0.0 ? int32_t(std::min(late, 2147483647.0)) : 0;
    if (o >= L) break;
    // Modulators that follow the pattern restart with its first step.
    if (stepIndex_ == 0)
      for (int32_t i = 0; i < owner_.GetLFOCount(); ++i)
        if (ZLFO* lfo = owner_.GetLFO(i); lfo && lfo->ArpReset) lfo->Retrigger();
    const double x = T * h;
    // Rounds to the grid before stepping on, so errors do not build up. At 100 % shuffle, step 4
    // is followed by 5.333, and 5.333 less 1/3 rounds to 5 and gives 6: lengths of 4/3 and 2/3 of
    // a step.
    const double next = stepIndex_ % 2 == 0 ? (std::nearbyint(x) + 1.0 + s1) / h : (std::nearbyint(x - s1) + 1.0) / h;
    ++handled;
    // Collected at the first step of the block that needs it and reused by later ones. The notes
    // are in ascending order, which the up and down patterns depend on.
    if (C < 0) {
      C = 0;
      for (int32_t n = 0; n < 128; ++n)
        if (held_[n] > 0) heldList[C++] = n;
    }
    if (C > 0) {
      const int32_t k = stepIndex_;
      int32_t shifts[5];
      int32_t shiftCount = 0;
      static constexpr int32_t kShift[5] = {2, 1, 0, -1, -2};
      for (int32_t r = 0; r < ZArpMatrices::kOctaveRows; ++r)
        if (bank->Octaves[r * ZArpMatrices::kSteps + k]) shifts[shiftCount++] = kShift[r];
      if (shiftCount == 0) shifts[shiftCount++] = 0;
      static constexpr double kFactor[4] = {1.0, 0.75, 0.5, 0.25};
      const int32_t vr = FirstRowOn(bank->Velocity, k), lr = FirstRowOn(bank->Length, k);
      const int32_t pr = FirstRowOn(bank->Probability, k);
      const double Fv = vr < 0 ? 0.0 : kFactor[vr], Fl = lr < 0 ? 0.0 : kFactor[lr];
      // A draw from 0 to 4 plays the note if it is not above p, so rows 0 to 3 play 5, 4, 3 and 2
      // times out of 5, and a step with no row on plays 1 time out of 5.
      const uint32_t p = pr < 0 ? 0 : uint32_t(4 - pr);
      // The pattern runs over N virtual notes, the held ones repeated per octave. Later, v % C
      // picks the key and v / C the octave: with 3 keys, v = 4 is the second key an octave up.
      const int32_t N = C * octaves;
      const int32_t A = std::min(N, sequence), B = std::min(2 * N - 2, sequence), B2 = std::min(2 * N, sequence);
      const int32_t R2 = std::min(N, 2) - 1;
      const double D = (next - T) * noteLength * Fl;
      const double gapSamples = std::trunc(D * S + kSampleTolerance);
      // Ends a note two samples early, so a legato note is released before the next step, but at
      // least one sample after its start: 6000 samples give 5998, and anything up to 3 gives 1.
      const int32_t G = int32_t(std::clamp(gapSamples, 3.0, 1e9)) - 2;
      for (int32_t r = 0; r < ZArpMatrices::kNoteRows; ++r) {
        if (!bank->Notes[r * ZArpMatrices::kSteps + k]) continue;
        int32_t first = 0, last = 0, transpose = 0;
        auto counterUp = [&](int32_t& counter, int32_t limit) {
          if (counter >= limit) counter = 0;
          const int32_t v = counter;
          counter += 1;
          return v;
        };
        auto counterTwos = [&](int32_t& counter) {
          // Walks the even positions, then the odd ones: with A at 5 the order is 0, 2, 4, 1, 3.
          // With a single note R2 is 0, so there is no odd pass.
          if (counter >= A) counter = counter % 2 ? 0 : R2;
          const int32_t v = counter;
          counter += 2;
          return v;
        };
        int32_t v = 0;
        bool down = false;
        if (r <= 12) {
          // Rows 0 to 12 play the lowest held note raised by 12 down to 0 semitones.
          transpose = 12 - r;
        } else if (r <= 16) {
          // Rows 13 to 16 pick the second to fifth held note, wrapping round when fewer are held:
          // with 3 notes, row 16 gives 4 % 3, the second.
          first = last = (r - 12) % C;
        } else if (r == 24) {
          last = C - 1;
        } else {
          switch (r) {
            case 17:
              v = int32_t(NextRandom() % uint32_t(N));
              break;
            case 18:
              v = counterUp(counters_[0], A);
              break;
            case 19:
              v = counterTwos(counters_[1]);
              break;
            case 20:
              v = counterUp(counters_[2], A);
              down = true;
              break;
            case 21:
              v = counterTwos(counters_[3]);
              down = true;
              break;
            case 22: {
              const int32_t w = counterUp(counters_[4], B);
              // Up and down without repeating the ends: for N = 4, w from 0 to 5 gives 0, 1, 2, 3,
              // 2, 1. With one note B is 0 and the counter stays at the start.
              v = w < N ? w : 2 * N - 2 - w;
              break;
            }
            default: {
              const int32_t w = counterUp(counters_[5], B2);
              // Up and down with both ends repeated: for N = 4 this gives 0, 1, 2, 3, 3, 2, 1, 0.
              v = w < N ? w : 2 * N - 1 - w;
              break;
            }
          }
          v = std::clamp(v, 0, N - 1);
          // Down patterns mirror both key and octave, so v = 0 is the highest key in the highest
          // octave.
          first = last = down ? C - 1 - v % C : v % C;
          transpose = 12 * (down ? octaves - 1 - v / C : v / C);
        }
        for (int32_t i = first; i <= last; ++i) {
          const int32_t m = heldList[i];
          double velocity = IgnoreVelocity ? 1.0 : velocities_[m];
          // Drawn once per held note, before the octave shifts, so its shifted copies play or drop
          // out together.
          if (NextRandom() % 5 > p) continue;
          velocity *= Fv;
          for (int32_t j = 0; j < shiftCount; ++j) {
            const int32_t note = m + transpose + 12 * shifts[j];
            if (note < 0 || note > 127) continue;
            ZMIDINoteEvent on;
            on.offset = o;
            on.time = T;
            on.kind = ZMIDINoteEvent::kNoteOn;
            on.note = int8_t(note);
            on.value = velocity;
            on.channel = channel;
            ZMIDINoteEvent off = on;
            off.kind = ZMIDINoteEvent::kNoteOff;
            off.time = T + D;
            // A note-off still waiting for this pitch goes out first; arriving later, it would cut
            // the new note short.
            if (pending_[channel & 15][note] >= 0) EndPending(channel, int8_t(note), o);
            Deliver(on);
            if (int64_t(o) + G < L) {
              off.offset = o + G;
              Deliver(off);
            } else {
              // Counted from the start of the next block, because this block's queue pass has
              // already subtracted its length from the older entries.
              off.offset = int32_t(std::min<int64_t>(int64_t(o) + G - L, INT32_MAX));
              Enqueue(off);
            }
          }
        }
      }
    }
    nextStep_ = next;
    stepIndex_ = (stepIndex_ + 1) % steps;
  }
  // Queued once per block, however many steps were played.
  if (handled > 0) stepChange_.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, &owner_, 0});
}
