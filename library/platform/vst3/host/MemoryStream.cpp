/*
 * Holds the bytes in a vector with one cursor that reads and writes share, so after writing a
 * state the host must rewind or seek back before the same bytes can be read. Writes leave the
 * cursor at their end, and seeks keep it within the stored size. Clearing empties the bytes and
 * resets the cursor together, but leaves the read limit and the call count as they were.
 */
#include "library/platform/vst3/host/MemoryStream.h"

#include <algorithm>
#include <limits>

namespace vst3 {

MemoryStream::MemoryStream() = default;

MemoryStream::MemoryStream(const void* data, size_t size) {
  const uint8* p = static_cast<const uint8*>(data);
  // A null pointer gives an empty stream whatever size says. Otherwise the bytes are copied, so
  // the caller's buffer may go away.
  if (p) bytes_.assign(p, p + size);
}

MemoryStream::~MemoryStream() = default;

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  ++readCalls_;
  if (numBytesRead) *numBytesRead = 0;
  if (numBytes < 0 || (!buffer && numBytes > 0)) return kInvalidArgument;
  size_t wanted = size_t(numBytes);
  // A limit of 0 or less means none. With 10 bytes left, a request for 8 and a limit of 3, n
  // becomes 3 and the caller has to ask again for the rest.
  if (readLimit_ > 0) wanted = std::min(wanted, size_t(readLimit_));
  // At the end n is 0 and the call still answers kResultOk, so only the count shows that nothing
  // is left.
  size_t n = position_ < bytes_.size() ? std::min(wanted, bytes_.size() - position_) : 0;
  if (n) std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  if (numBytesRead) *numBytesRead = int32(n);
  return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytesWritten) *numBytesWritten = 0;
  if (numBytes < 0 || (!buffer && numBytes > 0)) return kInvalidArgument;
  size_t end = position_ + size_t(numBytes);
  // Grows but never shrinks: writing 3 bytes at position 4 of 10 keeps the size at 10 and the last
  // 3 bytes untouched.
  if (end > bytes_.size()) bytes_.resize(end);
  if (numBytes) std::memcpy(bytes_.data() + position_, buffer, size_t(numBytes));
  position_ = end;
  if (numBytesWritten) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  int64 base = 0;
  switch (mode) {
  case kIBSeekSet: base = 0; break;
  case kIBSeekCur: base = int64(position_); break;
  case kIBSeekEnd: base = int64(bytes_.size()); break;
  default: return kInvalidArgument;
  }
  // Tested before the addition because signed overflow is undefined. A negative pos needs no such
  // test, as base is never below 0.
  if ((pos > 0 && base > std::numeric_limits<int64>::max() - pos)) return kInvalidArgument;
  int64 target = base + pos;
  if (target < 0 || target > int64(bytes_.size())) return kInvalidArgument;
  position_ = size_t(target);
  if (result) *result = target;
  return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
  if (!pos) return kInvalidArgument;
  *pos = int64(position_);
  return kResultOk;
}

void MemoryStream::clear() {
  bytes_.clear();
  position_ = 0;
}

tresult MemoryStream::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IBStream>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

} // namespace vst3
