// ZTaggedData.h
//
// A small table in which other subsystems attach data to an object by a 32-bit tag: N
// entries {key, kind, value}, key -1 when free. Insertion starts at entry key & (N - 1)
// and probes upward, wrapping, to the first free entry; lookup probes the same way over
// all entries. Kind kOwned marks a value the table owns: it is deleted when its entry is
// cleared and when the table dies.
//
//   ZTaggedDataTable<16> table;
//   table.Insert(0x44573357, ZTaggedDataTable<16>::kOwned, new ZNativeWindow);
//   auto* record = static_cast<ZNativeWindow*>(table.Find(0x44573357));
//
// Not synchronised: the table belongs to its object's thread.
#pragma once

#include <cstdint>

// Base of values a tagged table owns.
class ZTaggedObject {
public:
  virtual ~ZTaggedObject() = default;
};

template <int N, int Start = -1>
class ZTaggedDataTable {
  static_assert(N > 0 && (N & (N - 1)) == 0, "a power of two");

public:
  static constexpr int32_t kFree = -1;
  static constexpr int32_t kPlain = 0;
  static constexpr int32_t kOwned = 2;

  struct Entry {
    int32_t key = kFree;
    int32_t kind = kPlain;
    void* value = nullptr;
  };

  ZTaggedDataTable() = default;
  ~ZTaggedDataTable() { Clear(); }
  ZTaggedDataTable(const ZTaggedDataTable&) = delete;
  ZTaggedDataTable& operator=(const ZTaggedDataTable&) = delete;

  // The value under key, or null.
  void* Find(int32_t key) const {
    int32_t i = IndexOf(key);
    return i < 0 ? nullptr : entries_[i].value;
  }
  int32_t IndexOf(int32_t key) const {
    for (int32_t n = 0; n < N; ++n) {
      int32_t i = (First(key) + n) & (N - 1);
      if (entries_[i].key == key) return i;
    }
    return -1;
  }
  // Stores the value in the first free entry from key & (N - 1) on; false (an owned value
  // then deleted) when every entry is taken.
  bool Insert(int32_t key, int32_t kind, void* value) {
    for (int32_t n = 0; n < N; ++n) {
      int32_t i = (First(key) + n) & (N - 1);
      if (entries_[i].key != kFree) continue;
      entries_[i] = {key, kind, value};
      return true;
    }
    if (kind == kOwned) delete static_cast<ZTaggedObject*>(value);
    return false;
  }
  // Probes from entry `start` on, wrapping, for an entry already holding the key (reused)
  // or else the first free one, and stores the value there; -1 when every entry holds
  // another key. The entry's index otherwise.
  int32_t Place(int32_t start, int32_t key, int32_t kind, void* value) {
    for (int32_t n = 0; n < N; ++n) {
      Entry& e = entries_[(start + n) & (N - 1)];
      if (e.key != key && e.key != kFree) continue;
      if (e.key == key && e.value != value) Release(e);
      e = {key, kind, value};
      return (start + n) & (N - 1);
    }
    return -1;
  }
  // Frees the entry of key (an owned value deleted); false when there is none.
  bool Remove(int32_t key) {
    int32_t i = IndexOf(key);
    if (i < 0) return false;
    Release(entries_[i]);
    return true;
  }
  void Clear() {
    for (Entry& e : entries_)
      if (e.key != kFree) Release(e);
  }
  const Entry& At(int32_t i) const { return entries_[i]; }

private:
  static int32_t First(int32_t key) { return Start >= 0 ? Start : key & (N - 1); }
  static void Release(Entry& e) {
    void* value = e.value;
    int32_t kind = e.kind;
    e = Entry{};
    if (kind == kOwned) delete static_cast<ZTaggedObject*>(value);
  }

  Entry entries_[N];
};
