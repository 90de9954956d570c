/*
 * Keeps one process-wide slot per document kind, where a null data pointer means the embedded
 * block is in use; Replace fills a slot and its destructor restores what was there, so nested
 * scopes must end in reverse order.
 */
#include "product/ZProductDocuments.h"

#include "product/ZProductDefinition.h"

#include <atomic>

namespace {

struct Slot {
  std::atomic<const uint8_t*> data{nullptr};
  std::atomic<int32_t> size{0};
};

Slot& Replacement(ZProductDocuments::Kind kind) {
  static Slot slots[ZProductDocuments::kKinds];
  return slots[kind];
}

} // namespace

ZProductDocument ZProductDocuments::Get(Kind kind) {
  Slot& slot = Replacement(kind);
  if (const uint8_t* data = slot.data.load(std::memory_order_acquire)) return {data, slot.size.load()};
  if (kind == kDefinition) return {ZProductDefinition::kData, ZProductDefinition::kSize};
  return {ZProductConfiguration::kData, ZProductConfiguration::kSize};
}

ZProductDocuments::Replace::Replace(Kind kind, const void* data, int32_t size) : kind_(kind) {
  Slot& slot = Replacement(kind);
  previous_ = {slot.data.load(), slot.size.load()};
  // The size goes first: a reader whose acquire load sees the new pointer then also sees this size
  // or a later one.
  slot.size.store(size);
  slot.data.store(static_cast<const uint8_t*>(data), std::memory_order_release);
}

ZProductDocuments::Replace::~Replace() {
  Slot& slot = Replacement(kind_);
  slot.size.store(previous_.size);
  slot.data.store(previous_.data, std::memory_order_release);
}
