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
#pragma once

#include <atomic>
#include <cstdint>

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

  ZValueStorageT(const ZValueStorageT& source)
      : own_(source.Get()), number_(source.IsOwn() ? &own_ : source.number_), changed_(source.changed_) {}
  ZValueStorageT& operator=(const ZValueStorageT& source) {
    if (this == &source) return *this;
    own_ = source.Get();
    number_ = source.IsOwn() ? &own_ : source.number_;
    changed_ = source.changed_;
    return *this;
  }

  T Get() const { return std::atomic_ref<T>(*number_).load(std::memory_order_relaxed); }
  void Set(T number) { std::atomic_ref<T>(*number_).store(number, std::memory_order_relaxed); }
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
  }
  T* Pointer() const { return number_; }
  bool IsOwn() const { return number_ == &own_; }

  bool IsChanged() const { return changed_; }
  void SetChanged() { changed_ = true; }
  void ClearChanged() { changed_ = false; }

private:
  T own_;
  T* number_;
  bool changed_;
};

using ZValueStorage = ZValueStorageT<double>;
using ZIntValueStorage = ZValueStorageT<int32_t>;
using ZBoolStorage = ZValueStorageT<bool>;
