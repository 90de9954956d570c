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
// the numbers themselves on every pass.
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

  // A copy bound to the same number watches it as well.
  ZValueStorageT(const ZValueStorageT& source)
      : own_(source.Get()), number_(source.IsOwn() ? &own_ : source.number_), changed_(source.changed_),
        watched_(source.watched_) {}
  ZValueStorageT& operator=(const ZValueStorageT& source) {
    if (this == &source) return *this;
    own_ = source.Get();
    number_ = source.IsOwn() ? &own_ : source.number_;
    changed_ = source.changed_;
    watched_ = source.watched_;
    if (watched_) ZWatchedNumbers::Touch();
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
  void Watch() { watched_ = true; }
  bool IsWatched() const { return watched_; }
  // Writes the number and sets the changed flag.
  void Write(T number) {
    Set(number);
    changed_ = true;
  }
  // Sets the changed flag and writes the number when it differs; true when it differed.
  bool Change(T number) {
    changed_ = true;
    if (Get() == number) return false;
    Set(number);
    return true;
  }
  // Moves the number into `outside` (which must outlive the record) and binds the record
  // there; the changed flag stays.
  void MoveTo(T* outside) {
    *outside = Get();
    number_ = outside;
    if (watched_) ZWatchedNumbers::Touch();
  }
  T* Pointer() const { return number_; }
  bool IsOwn() const { return number_ == &own_; }

  bool IsChanged() const { return changed_; }
  void SetChanged() { changed_ = true; }
  void ClearChanged() { changed_ = false; }

private:
  // Set of a watched number, out of line so that every other write stays as small as it
  // was (it is inlined into value setters that run per sample and block).
  [[gnu::noinline]] void SetWatched(T number) {
    std::atomic_ref<T> slot(*number_);
    // Compared as bits: 0 and -0 map apart, and a NaN written again is no change.
    const T before = slot.load(std::memory_order_relaxed);
    if (std::memcmp(&before, &number, sizeof(T)) == 0) return;
    slot.store(number, std::memory_order_relaxed);
    ZWatchedNumbers::Touch();
  }

  T own_;
  T* number_;
  bool changed_;
  bool watched_ = false;
};

using ZValueStorage = ZValueStorageT<double>;
using ZIntValueStorage = ZValueStorageT<int32_t>;
using ZBoolStorage = ZValueStorageT<bool>;
