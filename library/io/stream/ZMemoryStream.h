// ZMemoryStream.h
//
// A growable byte block with a read/write position. Documents are built in one before
// they are copied out, state chunks are serialised into one, and readers are pointed at
// blocks that already lie in memory (Attach) without copying them. A borrowed block is
// never grown, reallocated or freed: a write past its end throws. A constant block (an
// embedded resource, a caller's const bytes) is attached read-only: every write throws.
//
//   ZMemoryStream m;
//   m.Write("abc", 3);
//   m.Seek(0, ZStream::kBegin);
//   ZBuffer bytes = m.Detach();   // exactly 3 bytes, the stream is empty again
//
// May allocate on Write; one thread at a time.
#pragma once

#include "library/core/variant/ZBuffer.h"
#include "library/io/stream/ZStream.h"

#include <cstdint>

class ZMemoryStream : public ZStream {
public:
  ZMemoryStream() = default;
  ~ZMemoryStream() override;

  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  // CR skipped, LF ends the line; a zero byte is stored like any other.
  int32_t ReadLine(char* buffer, int32_t capacity) override;
  // Offsets are taken as 32-bit values; the result is clamped to 0 .. length.
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return position_; }
  void Flush() override {}
  bool IsEnd() override { return position_ >= length_; }
  int64_t GetSize() override { return length_; }

  // Points the stream at the caller's block without copying (borrowed, position 0). A
  // writable block may be written in place up to its size; a constant one is read-only:
  // Write throws "Service \"write to stream\" is not implemented." (code 256).
  void Attach(void* data, int32_t size);
  void Attach(const void* data, int32_t size);
  void AttachBuffer(const ZBuffer& buffer);
  // Frees an owned block, forgets a borrowed one; empty afterwards.
  void Clear();
  // Hands the block over (an owned block shrunk to the length); the stream is left empty.
  ZBuffer Detach();

  const uint8_t* GetData() const { return data_; }
  int32_t GetLength() const { return length_; }
  int32_t GetCapacity() const { return capacity_; }
  bool IsBorrowed() const { return borrowed_; }
  bool IsReadOnly() const { return readOnly_; }

private:
  uint8_t* data_ = nullptr;
  int32_t capacity_ = 0;
  bool borrowed_ = false;
  bool readOnly_ = false;
  int32_t length_ = 0;
  int32_t position_ = 0;
};
