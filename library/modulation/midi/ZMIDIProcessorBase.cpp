/*
 * Counts the held notes of a receiver per channel and note, and passes events down a tree of child
 * receivers. A note goes to the children first, then into the receiver's own books, then to
 * ProcessNote; pedals hold note-offs back in the deferred and latch counts and release them later.
 * The leading plain children lend their counts to lanes of the parent's Shared block, where one
 * vector pass books them together. A channel's count must never be below that of one of its notes;
 * books that break this are cleared by ResetAll. Event methods such as PerformNoteHeld and
 * PitchBendHeld expect the lock to be held already.
 */
#include "library/modulation/midi/ZMIDIProcessorBase.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZLockable.h"
#include "library/platform/ZThisThread.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <typeinfo>

namespace {

bool ValidChannel(int32_t channel) { return channel >= 0 && channel < ZMIDIProcessorBase::kChannels; }
bool ValidNote(int32_t note) { return note >= 0 && note < ZMIDIProcessorBase::kNotes; }

// The catch-all of the book operations: reported once, the operation ends.
template <class Body>
bool Guarded(const char* label, Body&& body) noexcept {
  // The result tells the caller whether the body ran to its end. Reporting has its own try because
  // it may throw too, and an exception leaving a noexcept function ends the process.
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

// The books of the leading children, laid out by lane. The counts of one channel and note lie next
// to each other for all lanes, at (channel * kNotes + note) * width + lane, so a vector load
// fetches four children at once. Enabled flags, masks and note ranges are copies or pointers that
// the child's setters keep up to date.
struct ZMIDIProcessorBase::Shared {
  explicit Shared(int32_t lanes)
      : width(lanes), enabled(std::make_unique<const bool*[]>(size_t(lanes))),
        mask(std::make_unique<uint32_t[]>(size_t(lanes))), lowest(std::make_unique<int32_t[]>(size_t(lanes))),
        highest(std::make_unique<int32_t[]>(size_t(lanes))), pedal(std::make_unique<int32_t[]>(size_t(lanes))),
        child(std::make_unique<ZMIDIProcessorBase*[]>(size_t(lanes))),
        held(std::make_unique<int32_t[]>(size_t(kChannels * kNotes * lanes))),
        channel(std::make_unique<int32_t[]>(size_t(kChannels * lanes))) {
    for (int32_t l = 0; l < lanes; ++l) Vacate(l);
  }
  // A lane without a child accepts nothing.
  void Vacate(int32_t l) {
    // The vector pass reads whole groups of kLanes, including lanes past count, and follows their
    // enabled pointer. It therefore has to point at a real flag; a static one outlives every
    // block.
    static constexpr bool kNever = false;
    enabled[l] = &kNever;
    mask[l] = 0;
    pedal[l] = 0;
    child[l] = nullptr;
  }

  int32_t width;      // lanes, a multiple of kLanes
  int32_t count = 0;  // lanes in use: the first `count` children of the list
  std::unique_ptr<const bool*[]> enabled;
  std::unique_ptr<uint32_t[]> mask;
  std::unique_ptr<int32_t[]> lowest, highest;
  std::unique_ptr<int32_t[]> pedal;  // -1 while the child's sustain pedal or a latch may hold a note-off
  std::unique_ptr<ZMIDIProcessorBase*[]> child;
  std::unique_ptr<int32_t[]> held;     // [channel][note][lane]
  std::unique_ptr<int32_t[]> channel;  // [channel][lane]
};

ZMIDIProcessorBase::ZMIDIProcessorBase() : books_(std::make_unique<Books>()) {
  // The live counts are reached through held_, which points at the receiver's own books until a
  // parent moves them into a lane.
  held_ = &books_->held[0][0];
  Reset();
}

void ZMIDIProcessorBase::Hold::Enter() {
  lock_->Lock(true, true, false);
  // The holder is recorded only once the lock is owned, and Leave clears it before unlocking;
  // clearing it afterwards could wipe the id of the next thread to enter.
  receiver_.holder_.store(ZThisThread::Id(), std::memory_order_relaxed);
}

void ZMIDIProcessorBase::Hold::Leave() {
  receiver_.holder_.store(0, std::memory_order_relaxed);
  lock_->Unlock(true);
}

ZMIDIProcessorBase::~ZMIDIProcessorBase() {
  if (shared_) {
    // The shared children still point into this receiver's block, which is about to be freed, so
    // their counts go back to their own books first.
    for (int32_t l = 0; l < shared_->count; ++l) GiveBackShared(*shared_->child[l]);
    shared_->count = 0;
  }
  // A parent sharing this receiver's books forgets it: it would otherwise read the lane's
  // flag from freed memory and give the counts back into it. The children after it stop
  // being shared (the shared ones are the list's first); the parent looks at no other
  // child, which may be gone already when a tree is torn down.
  if (ZMIDIProcessorBase* parent = sharedBy_) {
    Shared& s = *parent->shared_;
    // A copy, because the loop gives this receiver's own lane back too, which sets lane_ to -1 and
    // sharedBy_ to null.
    const int32_t lane = lane_;
    // With five shared children and lane 2 going away, lanes 4, 3 and 2 are given back and two
    // stay shared. The list entry to remove has the lane's number, since shared children stand at
    // the same index in both.
    for (int32_t l = s.count - 1; l >= lane; --l) parent->GiveBackShared(*s.child[l]);
    s.count = lane;
    parent->children_.RemoveAt(lane, true);
  }
}

// The lane keeps the pointer and not the value, so switching the flag needs no further call; only
// binding another flag does. The flag must stay alive while it is bound. Null returns to the
// receiver's own flag.
void ZMIDIProcessorBase::BindEnabledFlag(const bool* flag) {
  enabled_ = flag ? flag : &ownEnabled_;
  if (sharedBy_) sharedBy_->shared_->enabled[lane_] = enabled_;
}

// One bit per channel: 0x0005 accepts channels 0 and 2. A shared child's lane has its own copy,
// which must change with it or the vector pass would go on testing the old mask.
void ZMIDIProcessorBase::SetChannelMask(uint32_t mask) {
  channelMask_ = mask;
  if (sharedBy_) sharedBy_->shared_->mask[lane_] = mask;
}

// Both ends are limited to 0..127 before they are narrowed to int8_t. A lowest note above the
// highest accepts no note at all.
void ZMIDIProcessorBase::SetNoteRange(int32_t lowest, int32_t highest) {
  lowestNote_ = int8_t(lowest < 0 ? 0 : lowest > 127 ? 127 : lowest);
  highestNote_ = int8_t(highest < 0 ? 0 : highest > 127 ? 127 : highest);
  if (!sharedBy_) return;
  sharedBy_->shared_->lowest[lane_] = lowestNote_;
  sharedBy_->shared_->highest[lane_] = highestNote_;
}

void ZMIDIProcessorBase::SetFilter(ZMIDIFilter* filter) {
  filter_ = filter;
  // The vector pass asks no filter, so a shared child that gets one must leave its lane. Taking a
  // filter off an unshared child changes nothing here; it joins the lanes when its parent next
  // rebuilds them.
  if (sharedBy_) sharedBy_->ReshareChildren(false);
}

void ZMIDIProcessorBase::SetLock(ZLockable* lock) {
  lock_ = lock;
  UpdatePlainLeaf();
}

// A plain leaf is exactly the base class, without lock or children, so that booking a note is all
// it would do and a parent may write its counts directly. A shared child that stops being one
// makes its parent rebuild the lanes at once.
void ZMIDIProcessorBase::UpdatePlainLeaf() {
  plainLeaf_ = plain_ && !lock_ && children_.Count() == 0;
  if (sharedBy_ && !plainLeaf_) sharedBy_->ReshareChildren(false);
}

void ZMIDIProcessorBase::UpdateSharedPedals() {
  // All bits set or none, so that the vector pass can use the value directly as a select mask.
  if (sharedBy_) sharedBy_->shared_->pedal[lane_] = sustainDown_ || latchedCells_ > 0 ? -1 : 0;
}

int32_t ZMIDIProcessorBase::SharedCount() const { return shared_ ? shared_->count : 0; }

// Moves the child's live counts into a lane and points the child at them; its own cell accessors
// then work on the lane with the stride w. With w = 8 and lane 3, note 60 on channel 0 moves from
// cell 60 to 60 * 8 + 3 = 483. The deferred and latch counts stay in the child's books.
void ZMIDIProcessorBase::TakeShared(ZMIDIProcessorBase& child, int32_t lane) {
  Shared& s = *shared_;
  const int32_t w = s.width;
  for (int32_t i = 0; i < kChannels * kNotes; ++i) s.held[size_t(i * w + lane)] = child.held_[i];
  for (int32_t c = 0; c < kChannels; ++c) s.channel[size_t(c * w + lane)] = child.channelHeld_[c];
  child.held_ = s.held.get() + lane;
  child.channelHeld_ = s.channel.get() + lane;
  child.stride_ = w;
  child.sharedBy_ = this;
  child.lane_ = lane;
  s.child[lane] = &child;
  s.enabled[lane] = child.enabled_;
  s.mask[lane] = child.channelMask_;
  s.lowest[lane] = child.lowestNote_;
  s.highest[lane] = child.highestNote_;
  // Comes last because it writes through sharedBy_ and lane_, which are set above.
  child.UpdateSharedPedals();
}

// The reverse of TakeShared. The counts are read through the child's lane pointers and stride, so
// the copying must come before those are set back. The emptied lane is vacated, as later passes
// may still read it.
void ZMIDIProcessorBase::GiveBackShared(ZMIDIProcessorBase& child) {
  int32_t* own = &child.books_->held[0][0];
  for (int32_t i = 0; i < kChannels * kNotes; ++i) own[i] = child.held_[i * child.stride_];
  for (int32_t c = 0; c < kChannels; ++c) child.ownChannelHeld_[c] = child.ChannelCell(c);
  const int32_t lane = child.lane_;
  child.held_ = own;
  child.channelHeld_ = child.ownChannelHeld_;
  child.stride_ = 1;
  child.sharedBy_ = nullptr;
  child.lane_ = -1;
  shared_->Vacate(lane);
}

// Rebuilds the lanes from nothing: all counts go home first, then the longest run of suitable
// children at the head of the list is taken in. With mayGrow false no memory is allocated, and
// children beyond the present width are booked one by one.
void ZMIDIProcessorBase::ReshareChildren(bool mayGrow) {
  if (shared_) {
    for (int32_t l = 0; l < shared_->count; ++l) GiveBackShared(*shared_->child[l]);
    shared_->count = 0;
  }
  int32_t n = 0;
  for (; n < children_.Count(); ++n) {
    const ZMIDIProcessorBase& child = *children_[n];
    // Stops at the first unsuitable child instead of skipping it, since lane and list index must
    // agree: of plain, plain, filtered, plain only the first two are shared. A child with two
    // parents is left out because its counts can live in one lane only.
    if (!child.plainLeaf_ || child.filter_ || child.parents_ != 1 || child.sharedBy_) break;
  }
  if (n == 0) return;
  // Rounded up to whole groups: if kLanes is 4, five children get eight lanes.
  const int32_t width = (n + kLanes - 1) / kLanes * kLanes;
  if (!shared_ || shared_->width < width) {
    // Replacing the block is possible only because every child was given its counts back above;
    // none points into the old one any more.
    if (mayGrow) shared_ = std::make_unique<Shared>(width);
    else if (!shared_) return;
    else n = shared_->width;
  }
  for (int32_t l = 0; l < n; ++l) TakeShared(*children_[l], l);
  shared_->count = n;
}

// One pass over all shared children, four lanes at a time: the acceptance tests and the
// booking of every lane without branches. Lanes a pedal may hold (note-offs only) and
// books that broke take the child's own way afterwards.
template <bool kOff>
inline __attribute__((always_inline)) void ZMIDIProcessorBase::BookSharedNote(int32_t c, int32_t n) {
  Shared& s = *shared_;
  const int32_t w = s.width;
  // The row of this channel and note, one count per lane; chan is the row of the channel's totals.
  int32_t* const held = s.held.get() + (c * kNotes + n) * w;
  int32_t* const chan = s.channel.get() + c * w;
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi32(1), note = _mm_set1_epi32(n);
  const __m128i shift = _mm_cvtsi32_si128(c);
  for (int32_t g = 0; g < s.count; g += kLanes) {
    uint32_t slow = 0, broken = 0;
    for (int32_t l = g; l < g + kLanes; l += 4) {
      const bool* const* e = s.enabled.get() + l;
      __m128i take = _mm_setr_epi32(*e[0], *e[1], *e[2], *e[3]);
      const __m128i mask = _mm_srl_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.mask.get() + l)), shift);
      // Turns the enabled flag and the channel's mask bit into all ones or all zeros per lane, the
      // form that the blends below need. The two range tests then clear lanes whose range excludes
      // the note.
      take = _mm_cmpeq_epi32(_mm_and_si128(_mm_and_si128(take, mask), one), one);
      take = _mm_andnot_si128(_mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.lowest.get() + l)), note), take);
      take = _mm_andnot_si128(_mm_cmpgt_epi32(note, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.highest.get() + l))), take);
      __m128i* const hp = reinterpret_cast<__m128i*>(held + l);
      __m128i* const kp = reinterpret_cast<__m128i*>(chan + l);
      const __m128i h = _mm_loadu_si128(hp), k = _mm_loadu_si128(kp);
      __m128i d;
      if constexpr (kOff) {
        const __m128i pedal = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.pedal.get() + l));
        // Lanes under a pedal are noted for later and dropped from take, so their counts stay
        // untouched until BookValidNote decides about them.
        slow |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(take, pedal)))) << (l - g);
        take = _mm_andnot_si128(pedal, take);
        // A note-off without a held note adds 0, which leaves both the note's and the channel's
        // count as they were.
        d = _mm_and_si128(take, _mm_cmpgt_epi32(h, zero));  // -1 where a held note ends
      } else {
        d = _mm_and_si128(take, one);
      }
      __m128i h2 = _mm_add_epi32(h, d), k2 = _mm_add_epi32(k, d);
      // Negative results become 0, as std::max does in BookValidNote; both ways must book alike.
      h2 = _mm_and_si128(h2, _mm_cmpgt_epi32(h2, zero));
      k2 = _mm_and_si128(k2, _mm_cmpgt_epi32(k2, zero));
      // Lanes that take the note get the new count, the others their old one. Counts 0, 1, 2, 0
      // with the third lane refusing a note-on become 1, 2, 2, 1.
      _mm_storeu_si128(hp, _mm_or_si128(_mm_and_si128(take, h2), _mm_andnot_si128(take, h)));
      _mm_storeu_si128(kp, _mm_or_si128(_mm_and_si128(take, k2), _mm_andnot_si128(take, k)));
      broken |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(take, _mm_cmpgt_epi32(h2, k2))))) << (l - g);
    }
    if (!(slow | broken)) continue;
    for (int32_t l = g; l < g + kLanes; ++l) {
      const uint32_t bit = 1u << (l - g);
      if (!((slow | broken) & bit)) continue;
      ZMIDIProcessorBase& child = *s.child[l];
      Counts counts;
      // Slow bits arise only for note-offs, hence the fixed true. A vacant lane never sets a bit,
      // so its null child is not reached.
      if (((slow & bit) && !child.BookValidNote(c, n, true, counts)) || (broken & bit)) child.ResetAll();
    }
  }
}

// Gives a controller value to the shared children without a call per child. Refusing lanes are
// written as well, with their old value, and the tests are joined by & instead of &&, which keeps
// the loop free of branches. It stops at count because vacant lanes have no child to write to.
template <double ZMIDIProcessorBase::*kField>
void ZMIDIProcessorBase::StoreShared(int8_t channel, double value) {
  if (!ValidChannel(channel)) return;
  const bool* const* const enabled = shared_->enabled.get();
  const uint32_t* const mask = shared_->mask.get();
  ZMIDIProcessorBase* const* const child = shared_->child.get();
  const int32_t count = shared_->count;
  for (int32_t l = 0; l < count; ++l) {
    double& field = child[l]->*kField;
    const bool take = *enabled[l] & bool((mask[l] >> channel) & 1u);
    field = take ? value : field;
  }
}

// The test made before a child is given an event. A negative note stands for an event that
// concerns the whole channel and skips the range test. The channel is checked before the shift,
// which is undefined for a negative amount.
bool ZMIDIProcessorBase::Accepts(const ZMIDIProcessorBase& child, int8_t channel, int32_t note) {
  if (!child.IsEnabled()) return false;
  if (!ValidChannel(channel) || !((child.channelMask_ >> channel) & 1u)) return false;
  return note < 0 || (note >= child.lowestNote_ && note <= child.highestNote_);
}

void ZMIDIProcessorBase::ClearBooks() {
  std::memset(books_.get(), 0, sizeof(Books));
  latchedCells_ = 0;
  std::fill(std::begin(ownChannelHeld_), std::end(ownChannelHeld_), 0);
  // While the receiver is shared, its live counts are in the parent's lane and not in books_, so
  // clearing the books alone would leave them standing.
  if (sharedBy_) {
    for (int32_t i = 0; i < kChannels * kNotes; ++i) held_[i * stride_] = 0;
    for (int32_t c = 0; c < kChannels; ++c) ChannelCell(c) = 0;
  }
  UpdateSharedPedals();
}

// Forgets all held notes and pedals without sending note-offs; ProcessAllNotesOff is the way that
// sends them. Disabled children keep their state.
void ZMIDIProcessorBase::Reset() {
  Hold hold(*this);
  for (ZMIDIProcessorBase* child : children_)
    if (child->IsEnabled()) child->Reset();
  // The pedals go up before ClearBooks, which ends by copying the pedal state into the shared
  // lane.
  sustainDown_ = false;
  sostenutoDown_ = false;
  ClearBooks();
}

void ZMIDIProcessorBase::ProcessReset() { Reset(); }

// The answer to books that contradict each other: note and channel counts start again at zero here
// and in the enabled children, and ProcessNote hears nothing of it.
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

// Children come before the receiver's own booking. The event is passed by reference, so what a
// child's filter changes in it also reaches the later children and the booking here.
void ZMIDIProcessorBase::PerformNoteHeld(ZMIDINoteEvent& event, bool notify) {
  ForwardNoteHeld(event);
  Guarded("ZMIDIProcessorBase::ProcessNotePerformCore", [&] { BookNoteHeld(event, notify); });
}

// Inline in the forwarding loops, where a plain child's whole part is this; `off` is a
// constant there.
inline __attribute__((always_inline)) bool ZMIDIProcessorBase::BookValidNote(int32_t c, int32_t n, bool off,
                                                                             Counts& counts) {
  int32_t& cell = HeldCell(c, n);
  int32_t h = cell;
  int32_t k = ChannelCell(c);
  uint8_t held = sustainDown_ ? 1 : 0;
  if (!off) {
    ++h;
    ++k;
  } else if (sustainDown_) {
    ++books_->deferred[c][n];
    // With three note-ons of which two are latched, the first note-off lowers the count to 2; the
    // second finds 2 <= 2 and is held. A note-off for a note that is not held at all lands here
    // too, with 0 <= 0, and changes no count.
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
  ChannelCell(c) = k;
  counts = {h, k, held};
  // A note can't be held more often than its whole channel; false tells the caller to clear the
  // books.
  return k >= h;
}

inline __attribute__((always_inline)) ZMIDIProcessorBase::Booked
ZMIDIProcessorBase::BookNote(int32_t c, int32_t n, uint8_t kind, Counts& counts) {
  // When skipped, counts stays unwritten, so callers must look at the result before they read it.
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
inline __attribute__((always_inline)) int32_t ZMIDIProcessorBase::ForwardValidNote(const ZMIDINoteEvent& event) {
  const int32_t channel = event.channel, note = event.note;
  const uint32_t bit = 1u << channel;
  ZMIDIProcessorBase* const* list = children_.begin();
  const int32_t count = children_.Count();
  int32_t i = 0;
  // The shared children are the head of the list, so one pass books them all and the loop goes on
  // behind them.
  if (shared_ && shared_->count) {
    BookSharedNote<kOff>(channel, note);
    i = shared_->count;
  }
  for (; i < count; ++i) {
    ZMIDIProcessorBase& child = *list[i];
    if (!*child.enabled_ || !(child.channelMask_ & bit) || note < child.lowestNote_ || note > child.highestNote_)
      continue;
    // The filter may change channel, note or kind, which are constants in this loop.
    // ForwardNoteFrom takes over at this child and reads them again after each filter.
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

inline __attribute__((always_inline)) void ZMIDIProcessorBase::ForwardNoteHeld(ZMIDINoteEvent& event) {
  if (children_.Count() == 0) return;
  int32_t next = 0;
  // An event with an invalid channel or note can't index the books, but a filter may still turn it
  // into a valid one, so it takes the slower way from the first child.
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
    // Tested with the event as it stands before this child's filter. A filter that moves note 60
    // to 90 still gets it booked in its child, even if 90 is outside the child's range; the next
    // child is tested with 90.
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
      // BookNote checks the indices again because a filter can leave any value in the event.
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
    // The counts are written before ProcessNote so that it sees the state after this event. A
    // note-off that a pedal holds back is announced as well, with held set to 1, so an override
    // has to look at held before it ends a note.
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

// Note and channel count go down together, which keeps the channel's count from falling behind.
// Callers do this before EmitNoteOff, so the note-off carries the counts that remain.
void ZMIDIProcessorBase::ReleaseOne(int32_t channel, int32_t note) {
  SetHeld(channel, note, std::max(HeldCell(channel, note) - 1, 0));
  SetChannelHeld(channel, std::max(ChannelCell(channel) - 1, 0));
}

// Sends a note-off to this receiver's ProcessNote alone. Children have books of their own and send
// their own. Since held is 0, it is a real end and not one that a pedal delays.
void ZMIDIProcessorBase::EmitNoteOff(int32_t offset, double time, int32_t channel, int32_t note) {
  ZMIDINoteEvent off;
  off.offset = offset;
  off.time = time;
  off.channel = int8_t(channel);
  off.note = int8_t(note);
  off.kind = ZMIDINoteEvent::kNoteOff;
  off.value = 0.0;
  off.noteCount = HeldCell(channel, note);
  off.channelCount = ChannelCell(channel);
  off.held = 0;
  ProcessNoteLocked(off);
}

// Ends the notes of every channel, in all children first, whether they are enabled or not. A note
// held twice gets two note-offs, with noteCount 1 and then 0.
void ZMIDIProcessorBase::ProcessAllNotesOff(int32_t offset, double time) {
  Guarded("ZMIDIProcessorBase::ProcessAllNotesOff", [&] {
    Hold hold(*this);
    for (ZMIDIProcessorBase* child : children_) child->ProcessAllNotesOff(offset, time);
    for (int32_t c = 0; c < kChannels; ++c) {
      for (int32_t n = 0; n < kNotes; ++n) {
        // Dropped before the releases, so that no pedal change brings these note-offs a second
        // time.
        SetDeferred(c, n, 0);
        SetLatch(c, n, 0);
        while (HeldCell(c, n) > 0) {
          // The channel's count ran out before the note's: the books are broken, and a silent
          // reset replaces the remaining note-offs.
          if (ChannelCell(c) < 1) {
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

// Children hear of the pedal before the receiver acts on it, so on release their delayed note-offs
// come first.
void ZMIDIProcessorBase::ProcessSustainPedal(int32_t offset, double time, int8_t channel, bool down, double value) {
  Hold hold(*this);
  ForwardSustain(offset, time, channel, down, value);
  ProcessSustain(offset, time, channel, down, value);
}

void ZMIDIProcessorBase::ForwardSustain(int32_t offset, double time, int8_t channel, bool down, double value) {
  Hold hold(*this);
  for (ZMIDIProcessorBase* child : children_) {
    if (!Accepts(*child, channel, -1)) continue;
    // A filter that returns false keeps the pedal from the child and everything below it.
    if (child->filter_ && !child->filter_->FilterSustain(offset, time, channel, down, value)) continue;
    child->ProcessSustainPedal(offset, time, channel, down, value);
  }
}

void ZMIDIProcessorBase::ProcessSustain(int32_t offset, double time, int8_t, bool down, double) {
  Guarded("ZMIDIProcessorBase::ProcessSustain", [&] {
    Hold hold(*this);
    // With sustain disabled, pressing the pedal counts as a release and lets go of what was held
    // back.
    sustainDown_ = down && sustainEnabled_;
    UpdateSharedPedals();
    if (sustainDown_) return;
    // One pedal for all channels: its release lets every held-back note-off through.
    for (int32_t c = 0; c < kChannels; ++c) {
      for (int32_t n = 0; n < kNotes; ++n) {
        const int32_t d = books_->deferred[c][n];
        if (d <= 0) continue;
        // Note-ons latched by sostenuto stay: three deferred note-offs and one latch release two
        // now, and the last waits for the other pedal.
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
    // Pressing takes a snapshot of the held counts on the message's channel; notes started later
    // are not latched. The release below covers all channels.
    if (sostenutoDown_) {
      if (ValidChannel(channel))
        for (int32_t n = 0; n < kNotes; ++n) SetLatch(channel, n, HeldCell(channel, n));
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

// Passes the mode to the accepting children, then ends the held notes with ProcessAllNotesOff,
// which goes through all channels and children itself.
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
  // Shared children are plain: aftertouch and program changes reach nothing in them.
  for (int32_t i = SharedCount(); i < children_.Count(); ++i) {
    ZMIDIProcessorBase* child = children_[i];
    if (!Accepts(*child, event.channel, event.note)) continue;
    // The filter is asked even in front of a plain leaf, since it may act on the event itself;
    // only the call to the leaf is saved.
    if (child->filter_ && !child->filter_->FilterAftertouch(event)) continue;
    if (!child->IsPlainLeaf()) child->ProcessAftertouch(event);
  }
}

void ZMIDIProcessorBase::ProcessProgramChange(int32_t offset, double time, int8_t channel, int8_t program) {
  Hold hold(*this);
  for (int32_t i = SharedCount(); i < children_.Count(); ++i) {
    ZMIDIProcessorBase* child = children_[i];
    if (!Accepts(*child, channel, -1)) continue;
    if (child->filter_ && !child->filter_->FilterProgramChange(offset, time, channel, program)) continue;
    if (!child->IsPlainLeaf()) child->ProcessProgramChange(offset, time, channel, program);
  }
}

// Stores the value here whatever the channel, while children are tested for it. The shared ones
// are written in one loop, so the second starts behind them.
void ZMIDIProcessorBase::ProcessVolume(int32_t offset, double time, int8_t channel, double value) {
  Hold hold(*this);
  volume_ = value;
  if (shared_) StoreShared<&ZMIDIProcessorBase::volume_>(channel, value);
  for (int32_t i = SharedCount(); i < children_.Count(); ++i) {
    ZMIDIProcessorBase* child = children_[i];
    if (!Accepts(*child, channel, -1)) continue;
    if (child->filter_ && !child->filter_->FilterVolume(offset, time, channel, value)) continue;
    // A plain leaf has no lock and no children, so storing the value is all its own method would
    // do.
    if (child->IsPlainLeaf()) child->volume_ = value;
    else child->ProcessVolume(offset, time, channel, value);
  }
}

// Works as ProcessVolume does; the controller path delivers the value as -1..1.
void ZMIDIProcessorBase::ProcessPanorama(int32_t offset, double time, int8_t channel, double value) {
  Hold hold(*this);
  panorama_ = value;
  if (shared_) StoreShared<&ZMIDIProcessorBase::panorama_>(channel, value);
  for (int32_t i = SharedCount(); i < children_.Count(); ++i) {
    ZMIDIProcessorBase* child = children_[i];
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

// Separate from ProcessPitchBend so that Decode, which already holds the lock, can call it
// directly.
void ZMIDIProcessorBase::PitchBendHeld(int32_t offset, double time, int8_t channel, double value) {
  pitchBend_ = value;
  if (shared_) StoreShared<&ZMIDIProcessorBase::pitchBend_>(channel, value);
  for (int32_t i = SharedCount(); i < children_.Count(); ++i) {
    ZMIDIProcessorBase* child = children_[i];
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
  // After a failure the result is false even if a child had handled the controller before.
  return ok && handled;
}

bool ZMIDIProcessorBase::ControllerHeld(int32_t offset, double time, int8_t channel, int8_t controller,
                                        double value) {
  bool handled = false;
  const bool ok = Guarded("ZMIDIProcessorBase::ProcessMIDIController",
                          [&] { handled = ControllerBody(offset, time, channel, controller, value); });
  return ok && handled;
}

// Offers the controller to the children first, then acts on those it knows itself. For these the
// children are reached in two ways, by ForwardControllerHeld and by the specific method such as
// ProcessVolume, and a filter is asked in both, each time with its matching operation.
bool ZMIDIProcessorBase::ControllerBody(int32_t offset, double time, int8_t channel, int8_t controller,
                                        double value) {
  // Children booked side by side are plain: they take none but the own controllers.
  const int32_t askable = IsOwnController(controller) ? children_.Count() : children_.Count() - SharedCount();
  const bool forwarded = askable != 0 && ForwardControllerHeld(offset, time, channel, controller, value);
  switch (controller) {
    case 7:
      ProcessVolume(offset, time, channel, value);
      return true;
    case 10:
      // Maps 0..1 to -1..1; the 7-bit value 64 arrives as 0.5 and gives exactly 0, the centre.
      ProcessPanorama(offset, time, channel, std::clamp(2.0 * value - 1.0, -1.0, 1.0));
      return true;
    case 64:
      // A value equal to the threshold already counts as pressed.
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
  for (int32_t i = own ? 0 : SharedCount(); i < children_.Count(); ++i) {
    ZMIDIProcessorBase* child = children_[i];
    // Without a filter there is nobody to ask; with one, the filter still sees the controller and
    // the leaf is skipped further down.
    if (!own && child->IsPlainLeaf() && !child->filter_) continue;
    if (!Accepts(*child, channel, -1)) continue;
    if (child->filter_ && !child->filter_->FilterController(offset, time, channel, controller, value)) continue;
    if (!own && child->IsPlainLeaf()) continue;
    // The call stands before the ||, so every accepting child gets the controller even after
    // another has handled it.
    handled = child->ProcessMIDIController(offset, time, channel, controller, value) || handled;
  }
  return handled;
}

// Null, the receiver itself and a child already in the list are ignored. May allocate, as the
// lanes can grow here.
void ZMIDIProcessorBase::AddChild(ZMIDIProcessorBase* child) {
  if (!child || child == this) return;
  Hold hold(*this);
  for (ZMIDIProcessorBase* present : children_)
    if (present == child) return;
  // Determined now because the child is fully constructed; in its own constructor typeid would
  // still name the base.
  child->plain_ = typeid(*child) == typeid(ZMIDIProcessorBase);
  child->UpdatePlainLeaf();
  // Counted before the other parent rebuilds its lanes: seeing two parents, that rebuild leaves
  // the child out and its counts are back in its own books.
  ++child->parents_;
  // A child shared by another parent is shared by none from now on.
  if (child->sharedBy_) child->sharedBy_->ReshareChildren(false);
  children_.Append(child);
  ReshareChildren(true);
  // A receiver with a child is no plain leaf, so a parent that shares it has to let it go.
  UpdatePlainLeaf();
}

void ZMIDIProcessorBase::RemoveChild(ZMIDIProcessorBase* child) {
  Hold hold(*this);
  for (int32_t i = 0; i < children_.Count(); ++i) {
    if (children_[i] != child) continue;
    children_.RemoveAt(i, true);
    --child->parents_;
    // The rebuild gives counts back by way of the lanes and not the list, so the removed child
    // still gets its own although it is no longer listed.
    if (shared_) ReshareChildren(false);
    UpdatePlainLeaf();
    return;
  }
}

// Reads the live cell, whether in the receiver's books or a parent's lane. An invalid channel or
// note gives 0 instead of reading outside the tables.
int32_t ZMIDIProcessorBase::GetHeldCount(int32_t channel, int32_t note) const {
  return ValidChannel(channel) && ValidNote(note) ? HeldCell(channel, note) : 0;
}

int32_t ZMIDIProcessorBase::GetDeferredCount(int32_t channel, int32_t note) const {
  return ValidChannel(channel) && ValidNote(note) ? books_->deferred[channel][note] : 0;
}

int32_t ZMIDIProcessorBase::GetLatchCount(int32_t channel, int32_t note) const {
  return ValidChannel(channel) && ValidNote(note) ? books_->latch[channel][note] : 0;
}

int32_t ZMIDIProcessorBase::GetChannelHeldCount(int32_t channel) const {
  return ValidChannel(channel) ? ChannelCell(channel) : 0;
}

// Adds up the channel totals, which spares a walk over every note's cell.
int32_t ZMIDIProcessorBase::GetHeldTotal() const {
  int32_t total = 0;
  for (int32_t c = 0; c < kChannels; ++c) total += ChannelCell(c);
  return total;
}

int32_t ZMIDIProcessorBase::GetHeldNoteTotal(int32_t note) const {
  int32_t total = 0;
  if (ValidNote(note))
    for (int32_t c = 0; c < kChannels; ++c) total += HeldCell(c, note);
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

// An invalid channel is ignored. The value is stored as it comes: from the decoder first the 7-bit
// half alone, then the 14-bit number, so 2 followed by 3 stores 2 and then 259.
void ZMIDIProcessorBase::SetBankSelect(int32_t channel, int32_t value) {
  if (ValidChannel(channel)) bankSelect_[channel] = value;
}
