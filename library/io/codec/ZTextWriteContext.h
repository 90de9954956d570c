// ZTextWriteContext.h
//
// A codec's buffered writing context: a target stream, a codec and a byte area whose
// bytes go to the stream in blocks. The area is written out when it is (nearly) full and
// by Flush; whoever ends the writing calls Flush, since the destructor does not write.
//
//   ZTextWriteContext writer(stream, FindCodec(ZString("utf-8")));
//   writer.BeginWriting();
//   writer.WriteLine(ZString("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
//   writer.Flush();
//
// Does not own the stream. One thread at a time. Allocates its area once; stream
// failures pass through.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZStream;
class ZTextCodec;

class ZTextWriteContext {
public:
  static constexpr int32_t kDefaultCapacity = 1024;
  static constexpr int32_t kMinCapacity = 4;

  // `capacity` is raised to kMinCapacity.
  ZTextWriteContext(ZStream& target, const ZTextCodec& codec, int32_t capacity = kDefaultCapacity);
  ~ZTextWriteContext();
  ZTextWriteContext(const ZTextWriteContext&) = delete;
  ZTextWriteContext& operator=(const ZTextWriteContext&) = delete;

  ZStream& GetTarget() const { return *target_; }
  const ZTextCodec& GetCodec() const { return *codec_; }

  // The codec's BeginWriting on the target (after any bytes already flushed).
  void BeginWriting();
  void WriteText(const ZString& text);
  void WriteLine(const ZString& text);
  // Writes the bytes held in the area to the stream.
  void Flush();

  // For codecs: stores one byte; the area is written out first when it holds at least
  // one byte and capacity - 1 are used.
  void PutByte(uint8_t byte) {
    if (used_ > 0 && used_ >= capacity_ - 1) Flush();
    area_[used_++] = byte;
  }
  // Stores one unit, low byte first; the area is written out first when it holds at
  // least one byte and capacity - 2 are used.
  void PutUnit16(char16_t unit) {
    if (used_ > 0 && used_ >= capacity_ - 2) Flush();
    area_[used_++] = uint8_t(unit & 0xFF);
    area_[used_++] = uint8_t(unit >> 8);
  }

  int32_t GetCapacity() const { return capacity_; }
  // Bytes held in the area, not written yet.
  int32_t GetUsed() const { return used_; }

private:
  ZStream* target_;
  const ZTextCodec* codec_;
  uint8_t* area_;
  int32_t capacity_;
  int32_t used_ = 0;
};
