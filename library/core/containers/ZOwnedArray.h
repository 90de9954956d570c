// ZOwnedArray.h
//
// Arrays of pointers whose objects the array owns: ZOwnedArray for records of one
// concrete type (destroyed through their own destructor) and ZObjectArray (also called
// ZPtrArray) for polymorphic objects (destroyed through their virtual destructor).
// Capacities follow the growth rule with threshold 2 on the C runtime heap.
//
//   ZObjectArray<ZShape> shapes;
//   shapes.Add(new ZCircle);
//   shapes.RemoveAt(0);              // deletes the circle
//   shapes.Truncate(0, true);        // forgets the rest without deleting
//
// Not synchronised. Slots may hold null; null slots are skipped when destroying.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <type_traits>
#include <utility>

template <class R>
class ZOwnedArray {
public:
  ZOwnedArray() = default;
  // Destroys every element in index order, each slot nulled before its object goes.
  ~ZOwnedArray() { Clear(false, true); }
  ZOwnedArray(const ZOwnedArray&) = delete;
  ZOwnedArray& operator=(const ZOwnedArray&) = delete;
  ZOwnedArray(ZOwnedArray&&) noexcept = default;
  ZOwnedArray& operator=(ZOwnedArray&& other) noexcept {
    if (this != &other) {
      Clear(false, true);
      items_ = std::move(other.items_);
    }
    return *this;
  }

  int32_t Count() const noexcept { return items_.Count(); }
  int32_t Capacity() const noexcept { return items_.Capacity(); }
  R* operator[](int32_t i) const noexcept { return items_[i]; }
  R** Items() noexcept { return items_.Items(); }
  R* const* begin() const noexcept { return items_.begin(); }
  R* const* end() const noexcept { return items_.end(); }

  // Takes ownership and returns the pointer given.
  R* Add(R* record) {
    items_.Append(record);
    return record;
  }

  // Removes the slot at `index` ("Index out of range." when bad), deleting its object
  // unless keep is set.
  void RemoveAt(int32_t index, bool keep = false, bool shrink = false) {
    ZArrayStorage::CheckIndex(index, items_.Count());
    R* record = items_[index];
    items_.RemoveAt(index, shrink);
    if (!keep) delete record;
  }

  // Drops the elements from `from` on (deleted unless keep); nothing when from is above
  // the count. The capacity becomes the rounded size of the new count.
  void Truncate(int32_t from, bool keep = false) {
    if (from > items_.Count()) return;
    if (from < 0) from = 0;
    for (int32_t i = from; i < items_.Count(); ++i) Drop(i, keep);
    items_.SetCount(from);
  }

  // Drops every element (deleted unless keep); with releaseStorage the block is freed.
  void Clear(bool keep = false, bool releaseStorage = true) {
    for (int32_t i = 0; i < items_.Count(); ++i) Drop(i, keep);
    if (releaseStorage) items_.Free();
    else items_.Forget();
  }

private:
  void Drop(int32_t i, bool keep) {
    R* record = items_[i];
    items_[i] = nullptr;
    if (!keep) delete record;
  }

  ZInlineArray<R*, 0> items_;
};

// Owned polymorphic objects, destroyed through their virtual destructors.
template <class T>
class ZObjectArray : public ZOwnedArray<T> {
  static_assert(std::has_virtual_destructor_v<T>, "elements are destroyed through a base pointer");
};

template <class T>
using ZPtrArray = ZObjectArray<T>;
