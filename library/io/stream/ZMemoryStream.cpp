/*
 * Keeps a byte block with one position shared by reads, writes and seeks. The block is either
 * owned, and grown with realloc, or borrowed from a caller, and two flags decide whether it may be
 * grown, written or freed. Attach and Clear release the old block before the state changes, while
 * Detach passes the block and its ownership on to a buffer.
 */
#include "library/io/stream/ZMemoryStream.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Functions marked hot in this file are on the path of every compact state save and load:
// the linker keeps them together with it (see CustomPluginStore.cpp).
[[gnu::hot]] ZMemoryStream::~ZMemoryStream() { Clear(); }

[[gnu::hot]] void ZMemoryStream::Write(const void* data, int32_t size) {
  // All checks run before anything changes, so a refused write leaves content and position alone.
  // A size of zero returns before the read-only check and does not throw.
  if (size < 0) throw ZException("Trying to write a block of negative size.");
  if (size == 0) return;
  if (readOnly_) {
    throw ZException(Format("Service \"{0}\" is not implemented.").Arg("write to stream"), ZException::kInvalidData);
  }
  // The sum is formed in 64 bits, since two 32-bit values could overflow.
  const int64_t end = int64_t(position_) + size;
  if (end > INT32_MAX) throw ZException("The memory stream cannot grow beyond 2 GiB.", ZException::kInvalidData);
  const int32_t needed = end > length_ ? int32_t(end) : length_;
  if (needed > capacity_) {
    if (borrowed_) throw ZException("A borrowed memory block cannot grow.", ZException::kInvalidData);
    int64_t grown = needed;
    // The first allocation is exact; later ones take the next power of two. Holding 5 and needing
    // 6 gives 8.
    if (capacity_ > 0) {
      grown = 1;
      while (grown < needed) grown <<= 1;
      // Above 2^30 the doubling reaches 2^31, which does not fit capacity_.
      if (grown > INT32_MAX) grown = INT32_MAX;
    }
    uint8_t* block = static_cast<uint8_t*>(std::realloc(data_, size_t(grown)));
    // A failed realloc keeps the old block, and data_ still owns it.
    if (!block) throw std::bad_alloc();
    data_ = block;
    capacity_ = int32_t(grown);
  }
  std::memcpy(data_ + position_, data, size_t(size));
  position_ += size;
  if (position_ > length_) length_ = position_;
}

[[gnu::hot]] int32_t ZMemoryStream::Read(void* buffer, int32_t size) {
  if (size < 0) throw ZException("Trying to read a block of negative size.");
  const int32_t n = length_ - position_ < size ? length_ - position_ : size;
  if (n <= 0) return 0;
  std::memcpy(buffer, data_ + position_, size_t(n));
  position_ += n;
  return n;
}

int32_t ZMemoryStream::ReadLine(char* buffer, int32_t capacity) {
  if (capacity < 0) throw ZException("Trying to read a string of negative size.");
  if (capacity == 0) return kLineComplete;
  if (capacity == 1) {
    buffer[0] = 0;
    return kBufferFull;
  }
  if (position_ >= length_) {
    buffer[0] = 0;
    return kEndOfData;
  }
  int32_t used = 0;
  while (position_ < length_) {
    const uint8_t b = data_[position_++];
    if (b == 13) continue;
    if (b == 10) {
      buffer[used] = 0;
      return kLineComplete;
    }
    buffer[used++] = char(b);
    // Tested after each stored byte so that the closing zero has room. The rest of the line stays
    // for the next call.
    if (used == capacity - 1) {
      buffer[used] = 0;
      return kBufferFull;
    }
  }
  // Data that ends without a line feed still counts as a complete line.
  buffer[used] = 0;
  return kLineComplete;
}

[[gnu::hot]] void ZMemoryStream::Seek(int64_t offset, int32_t origin) {
  // Keeps the low 32 bits as a signed value: 2^32 + 5 becomes 5.
  const int64_t o = int32_t(uint32_t(uint64_t(offset)));
  int64_t target;
  switch (origin) {
  case kBegin:
    target = o;
    break;
  case kCurrent:
    target = position_ + o;
    break;
  case kEnd:
    target = length_ + o;
    break;
  default:
    throw ZException("Invalid seek origin.", ZException::kInvalidArgument);
  }
  position_ = int32_t(target < 0 ? 0 : (target > length_ ? length_ : target));
}

void ZMemoryStream::Attach(void* data, int32_t size) {
  // Must come first: it frees an owned block and resets the flags set below. The caller's block
  // has to outlive its use here.
  Clear();
  data_ = static_cast<uint8_t*>(data);
  borrowed_ = true;
  capacity_ = length_ = size < 0 ? 0 : size;
  position_ = 0;
}

void ZMemoryStream::Attach(const void* data, int32_t size) {
  // The pointer is kept without its const only to share the field; Write refuses.
  Attach(const_cast<void*>(data), size);
  // Set last, because the other Attach clears it.
  readOnly_ = true;
}

void ZMemoryStream::AttachBuffer(const ZBuffer& buffer) { Attach(buffer.GetData(), buffer.GetSize()); }

void ZMemoryStream::Clear() {
  if (!borrowed_) std::free(data_);
  data_ = nullptr;
  borrowed_ = false;
  readOnly_ = false;
  capacity_ = length_ = position_ = 0;
}

ZBuffer ZMemoryStream::Detach() {
  ZBuffer result;
  // An empty owned block is freed here, so realloc is never asked for size zero.
  if (data_ && !borrowed_ && length_ == 0) {
    std::free(data_);
    data_ = nullptr;
  }
  if (data_ && !borrowed_ && capacity_ != length_) {
    // If shrinking fails, the larger block is still valid and is handed over as it is.
    if (uint8_t* shrunk = static_cast<uint8_t*>(std::realloc(data_, size_t(length_)))) data_ = shrunk;
  }
  if (data_) result.Adopt(data_, length_, borrowed_);
  // Dropped without a free, since the result now holds the block.
  data_ = nullptr;
  borrowed_ = false;
  readOnly_ = false;
  capacity_ = length_ = position_ = 0;
  return result;
}
