// A read-only stream over a borrowed block of bytes, for fuzz targets and tests that must
// not depend on the memory stream.
#pragma once

#include "library/io/stream/ZStream.h"

#include <cstddef>
#include <cstring>

class ZBlockStream : public ZStream {
public:
  ZBlockStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int32_t Read(void* buffer, int32_t size) override {
    if (size <= 0) return 0;
    size_t n = size_ - at_ < size_t(size) ? size_ - at_ : size_t(size);
    if (n) std::memcpy(buffer, data_ + at_, n);
    at_ += n;
    return int32_t(n);
  }
  int64_t GetPosition() override { return int64_t(at_); }
  int64_t GetSize() override { return int64_t(size_); }
  bool IsEnd() override { return at_ >= size_; }

private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};
