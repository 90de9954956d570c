// ZBuffer.h
//
// The framework's plain memory block: data, size and whether the block is borrowed. An
// owned block is freed exactly once (Free, Attach, destructor); a borrowed one belongs to
// someone else and is only forgotten. Strings hand out their bytes as borrowed views
// where their storage already has the requested form.
//
//   ZBuffer view = text.ToAnsiBuffer(true);   // borrowed for a literal, copied otherwise
//   block.CheckRange(offset, 4);              // throws "Data range not available."
//
// Not synchronised: a buffer belongs to one thread at a time. May allocate.
#pragma once

#include <cstdint>

class ZBuffer {
public:
  ZBuffer() noexcept = default;
  // Takes over `size` bytes at `data`: freed by this buffer unless `borrowed` (as Adopt on
  // an empty buffer).
  ZBuffer(void* data, int32_t size, bool borrowed) noexcept
      : data_(static_cast<uint8_t*>(data)), size_(size < 0 ? 0 : size), borrowed_(borrowed) {}
  // Frees the block unless it is borrowed. Inline: most buffers that go hold nothing.
  ~ZBuffer() {
    if (!borrowed_ && data_) FreeBlock();
  }
  // A new owned block with a copy of the source's bytes.
  ZBuffer(const ZBuffer& other);
  ZBuffer& operator=(const ZBuffer& other);
  // Takes over the block and its borrowed flag.
  ZBuffer(ZBuffer&& other) noexcept;
  ZBuffer& operator=(ZBuffer&& other) noexcept;

  uint8_t* GetData() const { return data_; }
  int32_t GetSize() const { return size_; }
  bool IsBorrowed() const { return borrowed_; }

  // Forgets a borrowed block or frees an owned one; empty afterwards.
  void Free();
  // Gives the block up without freeing it (the caller answers for an owned one); empty
  // afterwards.
  uint8_t* Release() noexcept {
    uint8_t* data = data_;
    data_ = nullptr;
    size_ = 0;
    borrowed_ = false;
    return data;
  }
  // Frees an owned block, then refers to the caller's block without owning it.
  void Attach(void* data, int32_t size);
  // Takes over a C-heap block: owned (freed by this buffer) unless `borrowed`. An owned
  // block held before is freed first.
  void Adopt(void* data, int32_t size, bool borrowed);
  // Changes the size of an owned block, keeping the bytes up to the smaller size. A
  // borrowed block is copied into an owned one first and never touched.
  void Resize(int32_t size);

  // Length of the zero-terminated 8-bit text starting at `offset`, terminator excluded.
  // Throws "Invalid buffer GetStringLength call." for an offset outside the block and
  // "Not a terminated string for GetStringLength." when no zero byte follows.
  int32_t GetStringLength(int32_t offset) const;
  // Throws "Data range not available." unless [offset, offset + length) lies inside.
  void CheckRange(int32_t offset, int32_t length) const;

private:
  void FreeBlock() noexcept;

  uint8_t* data_ = nullptr;
  int32_t size_ = 0;
  bool borrowed_ = false;
};
