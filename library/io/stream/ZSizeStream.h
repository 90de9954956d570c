// ZSizeStream.h
//
// A window of fixed length over another stream: a reader of one embedded item (a picture
// inside a picture file, one resource entry) reads through it and cannot run past the
// item's end. Reads stop at the window's end; writes past it throw after writing what fit.
//
//   ZSizeStream window;
//   window.Open(&file, entrySize, true, false);
#pragma once

#include "library/io/stream/ZStream.h"

#include <cstdint>

class ZSizeStream : public ZStream {
public:
  ZSizeStream() = default;
  ~ZSizeStream() override;

  // A seekable window starts at the wrapped stream's current position.
  void Open(ZStream* stream, int64_t size, bool seekable, bool owns);
  // Deletes the wrapped stream when owned, else forgets it.
  void ReleaseStream();

  ZStream* ReturnSubstream() override { return stream_; }
  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return position_; }
  void Flush() override;
  bool IsEnd() override { return position_ == size_; }
  int64_t GetSize() override { return size_; }
  bool IsOpen() override { return stream_ != nullptr; }

private:
  ZStream* stream_ = nullptr;
  bool owns_ = false;
  bool seekable_ = false;
  int64_t base_ = 0;
  int64_t position_ = 0;
  int64_t size_ = 0;
};
