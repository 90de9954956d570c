// ZValueStorage.h
//
// The storage record that binds a value to its number: a number of its own, or a number
// that lives elsewhere (a field of a DSP module, a parameter's processing number), plus
// a changed flag that every write through the value sets and only the owner clears.
// Processing code reads the plain number while the GUI, the description loader and the
// state storage go through the value object.
//
//   ZValueStorage own(0.5);                          // own number 0.5, changed flag set
//   ZValueStorage bound = ZValueStorage::Bind(&module.cutoff);
//   ZValue cutoff(bound, 20.0, 20000.0);            // reads and writes module.cutoff
//
// Copying a record binds the copy the same way: a record that holds its own number gives
// the copy its own number (same contents); a record bound outside keeps pointing there.
// Reads and writes through the record are single relaxed atomic accesses of the number,
// so the audio thread may read a value (a switch, an option) that the GUI or a host
// thread writes; nothing orders them with other memory. The changed flag is plain.
//
// A watched record (Watch) also moves the process-wide ZWatchedNumbers stamp after every
// write that changes its number: readers that keep work derived from such numbers (a
// parameter list's worked-out mapping) redo it only when the stamp moved, without reading
// the numbers themselves on every pass. A bound record may also move a mark of its own
// (WatchBy, ZNumberMark): for a reader that keeps what it found of one object, which only
// that object's writes should invalidate.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

// The stamp of the watched numbers. The write comes first and the stamp's move after it
// (release), so a reader that loads the moved stamp (acquire) and then reads the number
// sees the write; a reader that loaded the stamp before the move sees it move next time.
class ZWatchedNumbers {
public:
  static uint64_t Stamp() { return stamp_.load(std::memory_order_acquire); }
  static void Touch() { stamp_.fetch_add(1, std::memory_order_acq_rel); }

private:
  static inline std::atomic<uint64_t> stamp_{1};
};

// A number that tells a reader, with one read, that nothing it found of an object changed
// since it last looked: every write that can change what it found moves the mark after it
// (release), so a reader that read the mark (acquire) before it looked at the object may keep
// what it found while the mark still reads the same. Watched records move it themselves
// after each change of their number (ZValueStorageT::WatchBy); the object's other writes
// call Move. A mark may pass each move on to a shared one, which a reader of a whole set of
// marks reads first. A thread may hold back the moves of one mark (Hold) while it does work
// after which the reader looks at the object again anyway.
//
//   const uint64_t seen = mark.Read();
//   if (Resting(object)) kept = seen;      // then, while mark.Read() == kept: still resting
//
// Moves run on any thread (the audio thread too): no allocation, no lock.
class ZNumberMark {
public:
  ZNumberMark() = default;
  ZNumberMark(const ZNumberMark&) = delete;
  ZNumberMark& operator=(const ZNumberMark&) = delete;

  // Starts at 1: a reader may keep 0 for "none seen".
  uint64_t Read() const { return value_.load(std::memory_order_acquire); }
  // Every move is passed on to `shared` after it (null: none). Set-up only.
  void Share(ZNumberMark* shared) { shared_ = shared; }
  // This thread holds the mark back.
  bool IsHeld() const { return held_ == this; }
  // Moves the mark and then the shared one, unless this thread holds the mark back.
  void Move() {
    if (held_ == this) return;
    // This mark first: a reader that finds the shared one moved finds this one moved too.
    value_.fetch_add(1, std::memory_order_release);
    if (shared_) shared_->value_.fetch_add(1, std::memory_order_release);
  }

  // While it lives, this thread's moves of `mark` are held back (null: none); Switch holds
  // another instead. Nests.
  class Hold {
  public:
    explicit Hold(const ZNumberMark* mark = nullptr) : before_(held_) { held_ = mark; }
    ~Hold() { held_ = before_; }
    void Switch(const ZNumberMark* mark) { held_ = mark; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    const ZNumberMark* before_;
  };

private:
  std::atomic<uint64_t> value_{1};
  ZNumberMark* shared_ = nullptr;
  static inline thread_local const ZNumberMark* held_ = nullptr;
};

template <class T>
class ZValueStorageT {
public:
  // An own number, changed flag as given.
  explicit ZValueStorageT(T number = T(), bool changed = true) : own_(number), number_(&own_), changed_(changed) {}
  // A record bound to an outside number, which must outlive it.
  static ZValueStorageT Bind(T* outside, bool changed = false) {
    ZValueStorageT record(T(), changed);
    record.number_ = outside;
    return record;
  }

  // A copy bound to the same number watches it as well (and moves the same mark).
  ZValueStorageT(const ZValueStorageT& source) : own_(T()) { CopyFrom(source); }
  ZValueStorageT& operator=(const ZValueStorageT& source) {
    if (this == &source) return *this;
    CopyFrom(source);
    Touch();
    return *this;
  }

  T Get() const { return std::atomic_ref<T>(*number_).load(std::memory_order_relaxed); }
  void Set(T number) {
    if (watched_) [[unlikely]] {
      SetWatched(number);
      return;
    }
    std::atomic_ref<T>(*number_).store(number, std::memory_order_relaxed);
  }
  // From now on every write that changes the number moves the ZWatchedNumbers stamp.
  void Watch() { watched_ |= kStamp; }
  // A bound record moves `mark` after every write that changes the number from now on, or
  // none (null); an own record moves none. Set-up only: nothing else may write the number
  // meanwhile.
  void WatchBy(ZNumberMark* mark) {
    if (IsOwn()) return;
    mark_ = mark;
    watched_ = uint8_t(mark ? watched_ | kMark : watched_ & ~kMark);
  }
  bool IsWatched() const { return watched_ != 0; }
  // The record moves a mark that this thread holds back: its writes move nothing, and a
  // writer that asked may use the held forms below, which leave out the call that would find
  // that out per write.
  bool IsHeld() const { return watched_ == kMark && mark_->IsHeld(); }
  void WriteHeld(T number) {
    std::atomic_ref<T>(*number_).store(number, std::memory_order_relaxed);
    MarkChanged(true);
  }
  bool ChangeHeld(T number) {
    MarkChanged(true);
    if (Get() == number) return false;
    std::atomic_ref<T>(*number_).store(number, std::memory_order_relaxed);
    return true;
  }
  // Writes the number and sets the changed flag.
  void Write(T number) {
    Set(number);
    MarkChanged(true);
  }
  // Sets the changed flag and writes the number when it differs; true when it differed.
  bool Change(T number) {
    MarkChanged(true);
    if (Get() == number) return false;
    Set(number);
    return true;
  }
  // Moves the number into `outside` (which must outlive the record) and binds the record
  // there; the changed flag stays.
  void MoveTo(T* outside) {
    *outside = Get();
    number_ = outside;
    Touch();
  }
  T* Pointer() const { return number_; }
  bool IsOwn() const { return number_ == &own_; }

  bool IsChanged() const { return std::atomic_ref<bool>(const_cast<bool&>(changed_)).load(std::memory_order_relaxed); }
  void SetChanged() { MarkChanged(true); }
  void ClearChanged() { MarkChanged(false); }

private:
  // Set of a watched number, out of line so that every other write stays as small as it
  // was (it is inlined into value setters that run per sample and block).
  [[gnu::noinline]] void SetWatched(T number) {
    std::atomic_ref<T> slot(*number_);
    // Compared as bits: 0 and -0 map apart, and a NaN written again is no change.
    const T before = slot.load(std::memory_order_relaxed);
    if (std::memcmp(&before, &number, sizeof(T)) == 0) return;
    slot.store(number, std::memory_order_relaxed);
    Touch();
  }
  // The block and the GUI side (an A/B recall) both write a number and mark it; the mark
  // orders nothing, like the number itself.
  void MarkChanged(bool on) { std::atomic_ref<bool>(changed_).store(on, std::memory_order_relaxed); }
  void Touch() {
    if (watched_ & kStamp) ZWatchedNumbers::Touch();
    if (watched_ & kMark) mark_->Move();
  }
  void CopyFrom(const ZValueStorageT& source) {
    MarkChanged(source.IsChanged());
    watched_ = source.watched_;
    if (source.IsOwn()) {
      own_ = source.Get();
      number_ = &own_;
      watched_ &= ~kMark;
    } else {
      number_ = source.number_;
      if (watched_ & kMark) mark_ = source.mark_;
    }
  }

  enum : uint8_t { kStamp = 1, kMark = 2 };
  // An own record's number; a bound record has no use for that slot, which then holds its
  // mark (kMark), so that marks cost no room in the many records that never have one.
  union {
    T own_;
    ZNumberMark* mark_;
  };
  T* number_;
  bool changed_;
  uint8_t watched_ = 0;
};

using ZValueStorage = ZValueStorageT<double>;
using ZIntValueStorage = ZValueStorageT<int32_t>;
using ZBoolStorage = ZValueStorageT<bool>;
