// Test stream over a byte vector. Offers read, write, position and size but keeps the
// base class's forward seek and line reading, so base services can be tested through it.
// `chunk` limits the bytes a read delivers, to exercise callers' loops.
#pragma once

#include "library/io/stream/ZStream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class ZVectorStream : public ZStream {
public:
  ZVectorStream() = default;
  explicit ZVectorStream(const std::string& bytes, int32_t chunk = 0)
      : bytes_(bytes.begin(), bytes.end()), chunk_(chunk) {}
  explicit ZVectorStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  void Write(const void* data, int32_t size) override {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    ++writes_;
  }
  int32_t Read(void* buffer, int32_t size) override {
    ++reads_;
    int32_t n = std::min<int64_t>(size, int64_t(bytes_.size()) - position_);
    if (chunk_ > 0) n = std::min(n, chunk_);
    if (n <= 0) return 0;
    std::memcpy(buffer, bytes_.data() + position_, size_t(n));
    position_ += n;
    return n;
  }
  int64_t GetPosition() override { return position_; }
  int64_t GetSize() override { return int64_t(bytes_.size()); }
  bool IsEnd() override { return position_ >= int64_t(bytes_.size()); }
  void Flush() override {}

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }
  int Reads() const { return reads_; }
  int Writes() const { return writes_; }
  void Rewind() { position_ = 0; }

private:
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
  int32_t chunk_ = 0;
  int reads_ = 0;
  int writes_ = 0;
};
