/*
 * Manages one C-heap or borrowed memory block and turns strings into byte buffers. The borrowed
 * flag decides what each change of block does: an owned block is freed or reallocated, a borrowed
 * one is just dropped or copied. The string conversions attach a borrowed view when the text is
 * already stored in the wanted width, and otherwise fill a new owned block. Such a view points
 * into the string's storage and must not outlive it.
 */
#include "library/core/variant/ZBuffer.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZString.h"
#include "library/core/string/ZTextCompare.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Size zero gives null, so an empty buffer has no block to free.
uint8_t* NewBlock(int32_t size) {
  if (size <= 0) return nullptr;
  auto* block = static_cast<uint8_t*>(std::malloc(size_t(size)));
  if (!block) throw std::bad_alloc();
  return block;
}

} // namespace

void ZBuffer::FreeBlock() noexcept { std::free(data_); }

ZBuffer::ZBuffer(const ZBuffer& other) : data_(NewBlock(other.size_)), size_(other.size_ > 0 ? other.size_ : 0) {
  if (size_ > 0) std::memcpy(data_, other.data_, size_t(size_));
}

ZBuffer& ZBuffer::operator=(const ZBuffer& other) {
  if (this == &other) return *this;
  // The copy is made before this buffer changes, so a failed allocation leaves the old content in
  // place.
  ZBuffer copy(other);
  *this = static_cast<ZBuffer&&>(copy);
  return *this;
}

// Functions marked hot in this file are on the path of every compact state save and load:
// the linker keeps them together with it (see CustomPluginStore.cpp).
[[gnu::hot]] ZBuffer::ZBuffer(ZBuffer&& other) noexcept : data_(other.data_), size_(other.size_), borrowed_(other.borrowed_) {
  other.data_ = nullptr;
  other.size_ = 0;
  other.borrowed_ = false;
}

ZBuffer& ZBuffer::operator=(ZBuffer&& other) noexcept {
  if (this == &other) return *this;
  Free();
  data_ = other.data_;
  size_ = other.size_;
  borrowed_ = other.borrowed_;
  other.data_ = nullptr;
  other.size_ = 0;
  other.borrowed_ = false;
  return *this;
}

void ZBuffer::Free() {
  if (!borrowed_ && data_) std::free(data_);
  data_ = nullptr;
  size_ = 0;
  borrowed_ = false;
}

void ZBuffer::Adopt(void* data, int32_t size, bool borrowed) {
  Free();
  data_ = static_cast<uint8_t*>(data);
  size_ = size < 0 ? 0 : size;
  borrowed_ = borrowed;
}

[[gnu::hot]] void ZBuffer::Attach(void* data, int32_t size) {
  if (size < 0) throw std::length_error("negative buffer size");
  // Attaching the block already held must not free it, or data_ would dangle.
  if (!borrowed_ && data_ != data) std::free(data_);
  borrowed_ = true;
  data_ = static_cast<uint8_t*>(data);
  size_ = size;
}

[[gnu::hot]] void ZBuffer::Resize(int32_t size) {
  if (size < 0) throw std::length_error("negative buffer size");
  if (borrowed_) {
    // Allocated before any member changes, so a throw leaves the view intact. Growing from 4 to 6
    // bytes copies 4 and leaves the last 2 uninitialised.
    uint8_t* own = NewBlock(size);
    int32_t keep = size < size_ ? size : size_;
    if (keep > 0) std::memcpy(own, data_, size_t(keep));
    data_ = own;
    size_ = size;
    borrowed_ = false;
    return;
  }
  // Handled apart because realloc with size zero does not behave the same everywhere.
  if (size == 0) {
    Free();
    return;
  }
  auto* grown = static_cast<uint8_t*>(std::realloc(data_, size_t(size)));
  // A failed realloc leaves the old block valid, and data_ still points to it.
  if (!grown) throw std::bad_alloc();
  data_ = grown;
  size_ = size;
}

[[gnu::hot]] int32_t ZBuffer::GetStringLength(int32_t offset) const {
  if (offset < 0 || offset >= size_) throw ZException("Invalid buffer GetStringLength call.");
  const void* zero = std::memchr(data_ + offset, 0, size_t(size_ - offset));
  if (!zero) throw ZException("Not a terminated string for GetStringLength.");
  return int32_t(static_cast<const uint8_t*>(zero) - (data_ + offset));
}

[[gnu::hot]] void ZBuffer::CheckRange(int32_t offset, int32_t length) const {
  // The sum is taken in 64 bits: offset 2 with length 0x7FFFFFFF would overflow 32 bits and could
  // pass. Length 0 at the very end is accepted.
  if (offset < 0 || length < 0 || int64_t(offset) + length > size_) throw ZException("Data range not available.");
}

ZBuffer ZString::ToAnsiBuffer(bool terminate) const {
  int32_t n = Length();
  ZBuffer result;
  if (IsAnsi()) {
    result.Attach(const_cast<char*>(AnsiText()), n + (terminate ? 1 : 0));
    return result;
  }
  result.Resize(n + (terminate ? 1 : 0));
  const char16_t* text = WideText();
  uint8_t* to = result.GetData();
  for (int32_t i = 0; i < n; ++i) {
    char16_t c = text[i];
    // U+00E9 is below 256 and stays 0xE9; U+0154 goes through RemoveAccent and becomes 0x52, the
    // letter R.
    to[i] = uint8_t(c < 256 ? c : RemoveAccent(c));
  }
  if (terminate) to[n] = 0;
  return result;
}

ZBuffer ZString::ToUTF16Buffer(bool terminate) const {
  int32_t n = Length();
  int32_t bytes = 2 * (n + (terminate ? 1 : 0));
  ZBuffer result;
  if (!IsAnsi()) {
    result.Attach(const_cast<char16_t*>(WideText()), bytes);
    return result;
  }
  result.Resize(bytes);
  const char* text = AnsiText();
  auto* to = reinterpret_cast<char16_t*>(result.GetData());
  // The step through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (int32_t i = 0; i < n; ++i) to[i] = char16_t(static_cast<unsigned char>(text[i]));
  if (terminate) to[n] = 0;
  return result;
}
