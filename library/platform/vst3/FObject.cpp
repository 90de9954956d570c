#include "library/platform/vst3/FObject.h"

#include <algorithm>
#include <cstdio>

namespace vst3 {

void FUID::ToString(char out[33]) const {
  for (int i = 0; i < 16; ++i) std::snprintf(out + 2 * i, 3, "%02X", unsigned(bytes[i]));
}

bool FUID::IsZero() const {
  for (uint8 b : bytes)
    if (b) return false;
  return true;
}

void CopyText8(char8* field, size_t size, const char* text) {
  if (size == 0) return;
  std::memset(field, 0, size);
  if (!text) return;
  size_t n = std::strlen(text);
  std::memcpy(field, text, std::min(n, size - 1));
}

FObject::~FObject() = default;


void FObject::update(FUnknown*, int32) {}

bool FObject::isTypeOf(const char* name, bool) const { return SameClassName(name, getFClassID()); }

void FObject::addDependent(IDependent* dependent) {
  if (!dependent) return;
  std::lock_guard<ZMutex> lock(dependentsLock_);
  dependents_.push_back(dependent);
}

void FObject::removeDependent(IDependent* dependent) {
  std::lock_guard<ZMutex> lock(dependentsLock_);
  auto it = std::find(dependents_.begin(), dependents_.end(), dependent);
  if (it != dependents_.end()) dependents_.erase(it);
}

void FObject::changed(int32 message) {
  std::vector<IDependent*> copy;
  {
    std::lock_guard<ZMutex> lock(dependentsLock_);
    if (dependents_.empty()) return;
    copy = dependents_;
  }
  for (IDependent* d : copy) d->update(unknownCast(), message);
}

void FObject::deferUpdate(int32 message) { changed(message); }

void FObject::updateDone(int32) {}

bool FObject::isEqualInstance(FUnknown* other) { return other == unknownCast(); }

bool FObject::SameClassName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

} // namespace vst3
