// ZBZIP2Stream.h
//
// A one-direction bzip2 filter over another stream, driven like ZZlibStream: compressing
// (finish with FinishCompress) or decompressing. Never deletes the wrapped stream.
// Decompressed output is capped like the zlib filter's.
#pragma once

#include "library/io/stream/ZStream.h"

#include <cstdint>

class ZBZIP2Stream : public ZStream {
public:
  static constexpr int64_t kDefaultOutputLimit = kDecodedDataLimit;

  ZBZIP2Stream() = default;
  ~ZBZIP2Stream() override;

  // Closes first (throws for an unfinished compressing filter); block size from quality as
  // for the zlib filter, at least 1.
  void Open(ZStream* stream, bool compress, int32_t quality);
  virtual void Close();
  virtual void FinishCompress();

  ZStream* ReturnSubstream() override { return stream_; }
  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  int64_t GetPosition() override { return position_; }
  void Flush() override;
  bool IsEnd() override { return finished_; }

  void SetOutputLimit(int64_t limit) { outputLimit_ = limit; }

private:
  struct State;
  void EndState();

  bool compress_ = false;
  ZStream* stream_ = nullptr;
  State* state_ = nullptr;
  char in_[4096];
  char out_[16384];
  int64_t position_ = 0;
  bool finished_ = false;
  int64_t outputLimit_ = kDefaultOutputLimit;
};
