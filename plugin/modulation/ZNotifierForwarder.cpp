/*
 * Builds notifiers of differing types in one fixed block and notifies them in insertion order.
 * Reserve only finds an offset; used_ advances in Record, after construction, so a constructor
 * that throws takes up no room.
 */
#include "plugin/modulation/ZNotifierForwarder.h"

#include "library/core/string/ZException.h"

namespace {

size_t Units(size_t bytes) { return (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t); }

} // namespace

ZNotifierForwarder::ZNotifierForwarder(size_t bytes)
    : storage_(std::make_unique<std::max_align_t[]>(Units(bytes))), capacity_(Units(bytes) * sizeof(std::max_align_t)) {}

ZNotifierForwarder::~ZNotifierForwarder() {
  // In place: the objects' memory is the forwarder's room.
  for (int32_t i = 0; i < offsets_.Count(); ++i) GetTarget(i).~ZNotifier();
}

size_t ZNotifierForwarder::Reserve(size_t size, size_t alignment) const {
  // Rounds up to a multiple of the alignment: 20 used bytes with alignment 8 give 24.
  const size_t at = (used_ + alignment - 1) / alignment * alignment;
  // Testing the offset first keeps the unsigned subtraction from wrapping.
  if (at > capacity_ || size > capacity_ - at) throw ZException("No room for another notifier.");
  return at;
}

void ZNotifierForwarder::Record(size_t end, ZNotifier* target) {
  try {
    // The notifier part may start later than the object itself, so its own offset is stored.
    offsets_.Append(uint32_t(reinterpret_cast<std::byte*>(target) - Room()));
  } catch (...) {
    target->~ZNotifier();
    throw;
  }
  used_ = end;
}

ZNotifier& ZNotifierForwarder::GetTarget(int32_t i) const {
  if (i < 0 || i >= offsets_.Count()) throw ZException("Index out of range.");
  return *std::launder(reinterpret_cast<ZNotifier*>(Room() + offsets_[i]));
}

void ZNotifierForwarder::Notify() {
  for (int32_t i = 0; i < offsets_.Count(); ++i) GetTarget(i).Notify();
}
