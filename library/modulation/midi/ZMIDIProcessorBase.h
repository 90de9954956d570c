// ZMIDIProcessorBase.h
//
// The MIDI receiver: every plug-in, modulator and arpeggiator has one. Receivers form a
// tree: a receiver forwards each event to the children that accept it (enabled, the
// event's channel in their mask, a note in their range, their filter agreeing) before it
// does its own part. Beside dispatch it keeps note books per channel and note: note-ons
// held, note-offs held back by the sustain pedal, notes the sostenuto pedal latched. It
// turns pedal releases and all-notes-off into the note-offs the pedals held back, and
// tells every note on its way to ProcessNote how many notes are held on its note and
// channel and whether a pedal holds it.
//
//   ZMIDIProcessorBase root, child;
//   root.AddChild(&child);
//   ZMIDINoteEvent on{0, 0.0, 0, 60, ZMIDINoteEvent::kNoteOn, 1.0};
//   root.ProcessNotePerform(on, true);        // child and root count one held note 60
//
// Threads: the thread that delivers MIDI (the audio thread in a block). The receiver's
// lock, when set, is taken waiting and must be re-entrant; locks are taken from the root
// downwards. Nothing allocates after construction except AddChild.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "library/modulation/midi/ZMIDIFilter.h"
#include "library/platform/ZThisThread.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ZLockable;

// One note or pressure event. Producers leave the last three fields 0; the note
// bookkeeping fills them.
struct ZMIDINoteEvent {
  enum : uint8_t { kNoteOff = 0, kNoteOn = 1, kPressure = 2 };

  int32_t offset = 0;    // samples into the current block
  double time = 0.0;     // beats on the host's timeline
  int8_t channel = 0;    // 0..15
  int8_t note = 0;       // 0..127; -1 for channel pressure
  uint8_t kind = kNoteOff;
  double value = 0.0;    // velocity or pressure, 0..1
  int32_t noteCount = 0;     // note-ons of this note held on the channel afterwards
  int32_t channelCount = 0;  // notes held on the channel afterwards
  uint8_t held = 0;          // a pedal holds the note
};

class ZMIDIProcessorBase {
public:
  static constexpr int32_t kChannels = 16;
  static constexpr int32_t kNotes = 128;

  // Empty books, pedals up, every channel and note accepted, enabled, no children, no
  // filter, no lock.
  ZMIDIProcessorBase();
  virtual ~ZMIDIProcessorBase();
  ZMIDIProcessorBase(const ZMIDIProcessorBase&) = delete;
  ZMIDIProcessorBase& operator=(const ZMIDIProcessorBase&) = delete;

  // Holds the receiver's lock for a scope. The operations nest (a pedal release emits
  // note-offs that take the lock again); holds are scoped, so an inner hold of the thread
  // that holds the lock already ends before the outer one and needs to do nothing. A
  // caller that delivers several events in a row (a block's due MIDI) may hold the
  // receiver around them, so that each event finds it held.
  class Hold {
  public:
    explicit Hold(ZMIDIProcessorBase& receiver) : receiver_(receiver), lock_(receiver.lock_) {
      if (!lock_) return;
      if (receiver_.holder_.load(std::memory_order_relaxed) == ZThisThread::Id()) lock_ = nullptr;
      else Enter();
    }
    ~Hold() {
      if (lock_) Leave();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    void Enter();
    void Leave();

    ZMIDIProcessorBase& receiver_;
    ZLockable* lock_;
  };

  // ---- Receiver operations, each under the receiver's lock ------------------------------

  // Every enabled child's Reset, then the pedals up and the books emptied.
  virtual void Reset();
  // The receiver's own reaction to a note after the bookkeeping; nothing here.
  virtual void ProcessNote(ZMIDINoteEvent& event);
  // ProcessNote under the lock: the note-offs that pedals and all-notes-off emit.
  virtual void ProcessNoteLocked(ZMIDINoteEvent& event);
  // Every incoming note: forwarded to the children, then booked (and with `notify`
  // handed to ProcessNote).
  virtual void ProcessNotePerform(ZMIDINoteEvent& event, bool notify);
  // Every child's (untested), then a note-off for every held note, counts to 0, Reset.
  virtual void ProcessAllNotesOff(int32_t offset, double time);
  virtual void ProcessSustainPedal(int32_t offset, double time, int8_t channel, bool down, double value);
  virtual void ProcessSostenutoPedal(int32_t offset, double time, int8_t channel, bool down, double value);
  // Every enabled child's ResetAll, then the own Reset: the recovery of broken books.
  virtual void ResetAll();
  // Forwarded, then the own all-notes-off.
  virtual void ProcessMonoMode(int32_t offset, double time, int8_t channel);
  virtual void ProcessAftertouch(ZMIDINoteEvent& event);
  virtual void ProcessProgramChange(int32_t offset, double time, int8_t channel, int8_t program);
  // The value is kept (volume 0..1, panorama and pitch bend -1..1), then forwarded.
  virtual void ProcessVolume(int32_t offset, double time, int8_t channel, double value);
  virtual void ProcessPanorama(int32_t offset, double time, int8_t channel, double value);
  virtual void ProcessPitchBend(int32_t offset, double time, int8_t channel, double value);
  // Forwarded (true when a child handled it), then 7 volume, 10 panorama, 64 sustain, 66
  // sostenuto (down at the pedal threshold or above), 123 all notes off and 126 mono
  // mode, which are handled (true).
  virtual bool ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller, double value);

  // ---- Bookkeeping and forwarding -------------------------------------------------------

  // The note books of one note event; an inconsistent book runs ResetAll and drops it.
  void ProcessNotePerformCore(ZMIDINoteEvent& event, bool notify);

  void ProcessSustain(int32_t offset, double time, int8_t channel, bool down, double value);
  void ProcessSostenuto(int32_t offset, double time, int8_t channel, bool down, double value);
  void ForwardNote(ZMIDINoteEvent& event, bool notify);
  void ForwardSustain(int32_t offset, double time, int8_t channel, bool down, double value);
  void ForwardSostenuto(int32_t offset, double time, int8_t channel, bool down, double value);
  // A controller to every accepting child; true when one handled it.
  bool ForwardController(int32_t offset, double time, int8_t channel, int8_t controller, double value);
  // Reset under the lock (children first): the forwarding form of the reset.
  void ProcessReset();

  // ---- The tree and the settings (owners; not on the audio thread) ----------------------

  void AddChild(ZMIDIProcessorBase* child);
  void RemoveChild(ZMIDIProcessorBase* child);
  int32_t GetChildCount() const { return children_.Count(); }
  ZMIDIProcessorBase* GetChild(int32_t i) const { return children_[i]; }
  // Whether a parent forwards to this receiver: the own flag, or one the owner keeps.
  bool IsEnabled() const { return *enabled_; }
  void SetEnabled(bool on) { ownEnabled_ = on; }
  void BindEnabledFlag(const bool* flag);
  uint32_t GetChannelMask() const { return channelMask_; }
  void SetChannelMask(uint32_t mask);
  int32_t GetLowestNote() const { return lowestNote_; }
  int32_t GetHighestNote() const { return highestNote_; }
  void SetNoteRange(int32_t lowest, int32_t highest);
  void SetSustainEnabled(bool on) { sustainEnabled_ = on; }
  void SetSostenutoEnabled(bool on) { sostenutoEnabled_ = on; }
  ZMIDIFilter* GetFilter() const { return filter_; }
  void SetFilter(ZMIDIFilter* filter);
  ZLockable* GetLock() const { return lock_; }
  void SetLock(ZLockable* lock);
  const ZString& GetName() const { return name_; }
  void SetName(const ZString& name) { name_ = name; }
  double GetPedalThreshold() const { return pedalThreshold_; }

  // ---- State ----------------------------------------------------------------------------

  double GetVolume() const { return volume_; }
  double GetPanorama() const { return panorama_; }
  double GetPitchBend() const { return pitchBend_; }
  bool IsSustainDown() const { return sustainDown_; }
  bool IsSostenutoDown() const { return sostenutoDown_; }
  // Books; 0 for a channel or note out of range.
  int32_t GetHeldCount(int32_t channel, int32_t note) const;
  int32_t GetDeferredCount(int32_t channel, int32_t note) const;
  int32_t GetLatchCount(int32_t channel, int32_t note) const;
  int32_t GetChannelHeldCount(int32_t channel) const;
  int32_t GetHeldTotal() const;
  int32_t GetHeldNoteTotal(int32_t note) const;
  int32_t GetDeferredNoteTotal(int32_t note) const;
  int32_t GetBankSelect(int32_t channel) const;
  void SetBankSelect(int32_t channel, int32_t value);

protected:
  // Whether a child takes an event of `channel` (and `note`, -1: no note test).
  static bool Accepts(const ZMIDIProcessorBase& child, int8_t channel, int32_t note);
  // A child whose part a parent may do inline: exactly this class (nothing overridden),
  // without children or lock of its own. Filters are the parent's to ask in any case.
  bool IsPlainLeaf() const { return plainLeaf_; }
  // Also tells the parent that shares out this receiver's books (see Shared).
  void UpdatePlainLeaf();
  // The base receiver's operations with the receiver already held by the caller (its own
  // Hold, or a block's): what ProcessNotePerform, ProcessPitchBend and
  // ProcessMIDIController do inside their hold. They skip the nested hold's check of the
  // calling thread.
  void PerformNoteHeld(ZMIDINoteEvent& event, bool notify);
  void PitchBendHeld(int32_t offset, double time, int8_t channel, double value);
  bool ControllerHeld(int32_t offset, double time, int8_t channel, int8_t controller, double value);
  // Whether the base receiver reacts to a controller itself (beyond forwarding it).
  static bool IsOwnController(int8_t controller) {
    return controller == 7 || controller == 10 || controller == 64 || controller == 66 || controller == 123 ||
           controller == 126;
  }
  void SetHeld(int32_t channel, int32_t note, int32_t value) { HeldCell(channel, note) = value; }
  void SetDeferred(int32_t channel, int32_t note, int32_t value) { books_->deferred[channel][note] = value; }
  void SetChannelHeld(int32_t channel, int32_t value) { ChannelCell(channel) = value; }
  // One note-on of (channel, note) ends: both counts drop by one, never below 0.
  void ReleaseOne(int32_t channel, int32_t note);
  // A note-off emitted by the books (pedal release, all notes off).
  void EmitNoteOff(int32_t offset, double time, int32_t channel, int32_t note);

  // How many of the first children the receiver books side by side (see Shared).
  int32_t SharedCount() const;

  // Sets a channel's held count alone, as only a fault would (tests of the repair path).
  void ForceChannelHeldCount(int32_t channel, int32_t value) { SetChannelHeld(channel & 15, value); }

  // The pending 14-bit controller of the decoder.
  int8_t pendingController_ = -1;
  int8_t pendingValue_ = 0;

private:
  // Each count has its own table, so a note event, which reads and writes the held
  // counts only (unless a pedal is involved), touches a single line of the books.
  struct Books {
    int32_t held[kChannels][kNotes];
    int32_t deferred[kChannels][kNotes];
    int32_t latch[kChannels][kNotes];
  };
  void ClearBooks();
  // The held counts and channel counts live in the receiver's own books, or, while a
  // parent shares them out, in the parent's table of its plain children (every
  // `stride_`-th cell).
  int32_t& HeldCell(int32_t channel, int32_t note) { return held_[(channel * kNotes + note) * stride_]; }
  int32_t HeldCell(int32_t channel, int32_t note) const { return held_[(channel * kNotes + note) * stride_]; }
  int32_t& ChannelCell(int32_t channel) { return channelHeld_[channel * stride_]; }
  int32_t ChannelCell(int32_t channel) const { return channelHeld_[channel * stride_]; }

  // The leading plain children without filter (and without another parent) of a parent:
  // their forwarding data side by side, and their held and channel counts interleaved
  // (child i's count of (channel, note) at held[(channel * 128 + note) * width + i]), so
  // that a note's tests and booking for all of them read a few contiguous lines in one
  // branch-free pass. Kept current by the children's setters and the tree's changes.
  struct Shared;
  static constexpr int32_t kLanes = 8;
  // Rebuilds the shared table from the children list: every child given back its counts,
  // then the leading eligible children taken in. Allocates only with `mayGrow`.
  void ReshareChildren(bool mayGrow);
  void TakeShared(ZMIDIProcessorBase& child, int32_t lane);
  void GiveBackShared(ZMIDIProcessorBase& child);
  // A shared child's pedal state as the note-off pass needs it: whether the sustain pedal
  // or a latch may hold its note-offs back.
  void UpdateSharedPedals();
  template <bool kOff>
  void BookSharedNote(int32_t channel, int32_t note);
  // The shared children take a pitch bend, volume or panorama value.
  template <double ZMIDIProcessorBase::*kField>
  void StoreShared(int8_t channel, double value);
  // ForwardNote's loop, the lock held: ForwardValidNote while it can, ForwardNoteFrom for
  // the rest.
  void ForwardNoteHeld(ZMIDINoteEvent& event);
  template <bool kOff>
  int32_t ForwardValidNote(const ZMIDINoteEvent& event);
  void ForwardNoteFrom(ZMIDINoteEvent& event, int32_t first);
  bool ForwardControllerHeld(int32_t offset, double time, int8_t channel, int8_t controller, double value);
  // ProcessMIDIController inside its hold and guard: true when handled.
  bool ControllerBody(int32_t offset, double time, int8_t channel, int8_t controller, double value);
  // ProcessNotePerformCore inside its hold and guard.
  void BookNoteHeld(ZMIDINoteEvent& event, bool notify);
  static void ForwardNoteTo(ZMIDIProcessorBase& child, const ZMIDINoteEvent& event);
  // The books' part of ProcessNotePerformCore alone: the counts of a note event of `kind`
  // updated and returned. kSkipped for a channel or note out of range, kBroken when the
  // channel count fell below the note count.
  enum class Booked : uint8_t { kBooked, kSkipped, kBroken };
  struct Counts {
    int32_t note;
    int32_t channel;
    uint8_t held;
  };
  Booked BookNote(int32_t channel, int32_t note, uint8_t kind, Counts& counts);
  // BookNote of a valid channel and note; false when the book broke.
  bool BookValidNote(int32_t channel, int32_t note, bool off, Counts& counts);
  void SetLatch(int32_t channel, int32_t note, int32_t value) {
    int32_t& l = books_->latch[channel][note];
    const int32_t before = latchedCells_;
    latchedCells_ += int32_t(value != 0) - int32_t(l != 0);
    l = value;
    if ((before > 0) != (latchedCells_ > 0)) UpdateSharedPedals();
  }

  // What a parent reads to forward an event and what every event changes come first, so
  // a receiver's share of an event stays within a few lines.
  const bool* enabled_ = &ownEnabled_;
  uint32_t channelMask_ = 0xFFFFFFFFu;
  int8_t lowestNote_ = 0;
  int8_t highestNote_ = 127;
  bool ownEnabled_ = true;
  bool sustainEnabled_ = true;
  bool sostenutoEnabled_ = true;
  bool sustainDown_ = false;
  bool sostenutoDown_ = false;
  // Set by AddChild: the receiver is exactly ZMIDIProcessorBase.
  bool plain_ = false;
  // IsPlainLeaf, kept up to date by AddChild, RemoveChild and SetLock.
  bool plainLeaf_ = false;
  ZMIDIFilter* filter_ = nullptr;
  ZLockable* lock_ = nullptr;
  // All sixteen channels' books exist from construction, so no note ever allocates.
  std::unique_ptr<Books> books_;
  int32_t* held_ = nullptr;
  int32_t* channelHeld_ = ownChannelHeld_;
  int32_t stride_ = 1;
  ZInlineArray<ZMIDIProcessorBase*, 4> children_;
  // This receiver's plain children's shared table (null until one is eligible).
  std::unique_ptr<Shared> shared_;
  // The parent whose table holds this receiver's counts, and its lane there.
  ZMIDIProcessorBase* sharedBy_ = nullptr;
  int32_t lane_ = -1;
  // The parents that list this receiver: only a receiver with one is shared.
  int32_t parents_ = 0;
  // The thread holding the lock through its outermost Hold (0: none).
  std::atomic<uint32_t> holder_{0};
  // The latch counts that are not 0: while there are none, a note-off need not read them.
  int32_t latchedCells_ = 0;
  int32_t ownChannelHeld_[kChannels] = {};
  double volume_ = 0.5;
  double panorama_ = 0.0;
  double pitchBend_ = 0.0;
  double pedalThreshold_ = 0.5;
  int32_t bankSelect_[kChannels] = {};
  ZString name_;
};
