// ZOwnedSlots16.h
//
// A fixed table of 16 owned pointers to polymorphic objects, addressed by slot.
//
//   ZOwnedSlots16<ZCreator> creators;
//   creators[3] = new ZKnobCreator;
//   creators.DeleteAll();            // slot 15 down to 0
//
// Not synchronised.
#pragma once

#include <cstdint>
#include <type_traits>

template <class T>
class ZOwnedSlots16 {
  static_assert(std::has_virtual_destructor_v<T>, "objects are destroyed through a base pointer");

public:
  static constexpr int32_t kSlots = 16;

  ZOwnedSlots16() = default;
  ~ZOwnedSlots16() { DeleteAll(); }
  ZOwnedSlots16(const ZOwnedSlots16&) = delete;
  ZOwnedSlots16& operator=(const ZOwnedSlots16&) = delete;

  T*& operator[](int32_t slot) noexcept { return slots_[slot]; }
  T* operator[](int32_t slot) const noexcept { return slots_[slot]; }

  // Deletes the objects from slot 15 down to slot 0; each slot is nulled before its
  // object is destroyed, so a destructor that looks at the table finds it consistent.
  void DeleteAll() noexcept {
    for (int32_t i = kSlots - 1; i >= 0; --i) {
      T* object = slots_[i];
      slots_[i] = nullptr;
      delete object;
    }
  }

private:
  T* slots_[kSlots] = {};
};
