// ZZlibStream.h
//
// A one-direction zlib filter over another stream: compressing (bytes written come out
// deflated in the wrapped stream; finish with FinishDeflate) or decompressing (bytes read
// are the inflated content of the wrapped stream). Plain zlib format. An optional scramble
// step runs every compressed block through the byte scrambler.
//
//   ZZlibStream z;
//   z.Open(&memory, true, 100);
//   z.Write(data, n);
//   z.FinishDeflate();
//
// Damaged input throws "Source compressed stream has invalid content."; decompressed
// output is capped (kDefaultOutputLimit) so hostile data cannot exhaust memory.
#pragma once

#include "library/io/stream/ZStream.h"

#include <cstdint>

struct z_stream_s;

class ZZlibStream : public ZStream {
public:
  static constexpr int64_t kDefaultOutputLimit = kDecodedDataLimit;

  ZZlibStream() = default;
  ~ZZlibStream() override;

  // Closes first (throws for an unfinished compressing filter); a null stream leaves the
  // filter closed. Quality 0..100 maps to level (quality - 1) / 10, clamped to 0..9.
  void Open(ZStream* stream, bool compress, int32_t quality);
  void Close();
  // Ends a compressing filter: flushes the remaining compressed bytes.
  virtual void FinishDeflate();

  ZStream* ReturnSubstream() override { return stream_; }
  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  int64_t GetPosition() override { return position_; }
  void Flush() override;
  bool IsEnd() override { return finished_; }

  // Set by the code that builds the filter, after Open.
  void SetOwnsStream(bool owns) { owns_ = owns; }
  void SetScramble(bool scramble) { scramble_ = scramble; }
  // Largest total the decompressing filter delivers before it throws.
  void SetOutputLimit(int64_t limit) { outputLimit_ = limit; }

  static int32_t LevelFromQuality(int32_t quality);

private:
  void EndState();
  void Emit(int32_t count);

  bool compress_ = false;
  ZStream* stream_ = nullptr;
  z_stream_s* state_ = nullptr;
  int64_t position_ = 0;
  bool finished_ = false;
  uint8_t scrambleState_ = 0;
  uint8_t in_[16384];
  uint8_t out_[4096];
  bool owns_ = false;
  bool scramble_ = false;
  int64_t outputLimit_ = kDefaultOutputLimit;
};
