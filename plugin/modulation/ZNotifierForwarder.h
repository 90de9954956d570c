// ZNotifierForwarder.h
//
// A notifier that keeps its target notifiers inside its own storage (a block of fixed
// size made at construction), each recorded by its offset there, and passes every
// notification on to them in the order they were added. Destroying the forwarder destroys
// every target in place (their storage is the forwarder's). ZOwningNotifierForwarder also
// owns one auxiliary object, deleted before the targets.
//
//   ZNotifierForwarder forwarder(256);                 // room for the targets' objects
//   forwarder.Add<Redraw>(editor);                     // constructed in the room
//   forwarder.Notify();                                // every target, in order
//
// Adding allocates (set-up thread) and throws ZException "No room for another notifier."
// when the room is used up; Notify allocates nothing. Not synchronised.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "plugin/modulation/ZNotifier.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

class ZNotifierForwarder : public ZNotifier {
public:
  // Room for `bytes` bytes of target objects.
  explicit ZNotifierForwarder(size_t bytes);
  ~ZNotifierForwarder() override;

  // Constructs a target of kind T (a ZNotifier) in the room and records it.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    static_assert(std::is_base_of_v<ZNotifier, T>, "targets are notifiers");
    static_assert(alignof(T) <= alignof(std::max_align_t), "storage alignment");
    const size_t at = Reserve(sizeof(T), alignof(T));
    T* target = ::new (Room() + at) T(std::forward<Args>(args)...);
    Record(at + sizeof(T), target);
    return *target;
  }
  // Every target's notification, in the order they were added.
  void Notify() override;

  int32_t GetTargetCount() const { return offsets_.Count(); }
  ZNotifier& GetTarget(int32_t i) const;

private:
  std::byte* Room() const { return reinterpret_cast<std::byte*>(storage_.get()); }
  // The offset in the room where an object of this size and alignment fits.
  size_t Reserve(size_t size, size_t alignment) const;
  // Records a target made in the room, whose object ends at `end`; a failure destroys it.
  void Record(size_t end, ZNotifier* target);

  std::unique_ptr<std::max_align_t[]> storage_;
  size_t capacity_;
  size_t used_ = 0;
  // Each target by the offset of its notifier part in the room, in the order added.
  ZInlineArray<uint32_t, 4> offsets_;
};
