// ZTextReadContext.h
//
// A codec's buffered reading context: a source stream, a codec and a byte area refilled
// from the stream whenever it has been read. Line readers take their bytes (or UTF-16
// units) from it; the codec may be replaced between lines (an encoding declaration
// names the codec of the rest of a document).
//
//   ZTextReadContext reader(stream, FindCodec(ZString("utf-8")));
//   reader.BeginReading();                  // checks a byte-order mark where the codec has one
//   ZString line;
//   while (reader.ReadLine(line)) { ... }
//
// Does not own the stream. One thread at a time. Allocates its area once.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZStream;
class ZTextCodec;

class ZTextReadContext {
public:
  static constexpr int32_t kDefaultAreaSize = 1024;
  // Smallest area: room for a UTF-16 unit and the byte left over from the last refill.
  static constexpr int32_t kMinAreaSize = 4;

  // `areaSize` is raised to kMinAreaSize.
  ZTextReadContext(ZStream& source, const ZTextCodec& codec, int32_t areaSize = kDefaultAreaSize);
  ~ZTextReadContext();
  ZTextReadContext(const ZTextReadContext&) = delete;
  ZTextReadContext& operator=(const ZTextReadContext&) = delete;

  ZStream& GetSource() const { return *source_; }
  const ZTextCodec& GetCodec() const { return *codec_; }
  // Later lines are decoded with `codec`; bytes already in the area stay and are read by it.
  void SetCodec(const ZTextCodec& codec) { codec_ = &codec; }

  // The codec's BeginReading on the source.
  void BeginReading();
  // The codec's ReadLine.
  bool ReadLine(ZString& out);

  // For codecs. The next byte; refills the area from its start when it has been read.
  // Throws "No more data in source stream." (code 256) when the refill delivers nothing;
  // failures of the stream pass through.
  uint8_t NextByte() {
    if (position_ >= count_) Refill();
    return area_[position_++];
  }
  // The next little-endian 16-bit unit. When fewer than two bytes remain, a remaining
  // byte moves to the front and the area is refilled behind it; the end of the data with
  // a byte left over drops that byte (the same throw as NextByte).
  char16_t NextUnit16() {
    if (count_ - position_ < 2) RefillForUnit();
    char16_t u = char16_t(area_[position_] | (area_[position_ + 1] << 8));
    position_ += 2;
    return u;
  }

  int32_t GetAreaSize() const { return size_; }
  // Bytes in the area not read yet.
  int32_t GetPending() const { return count_ - position_; }

private:
  void Refill();
  void RefillForUnit();

  ZStream* source_;
  const ZTextCodec* codec_;
  uint8_t* area_;
  int32_t size_;
  int32_t count_ = 0;
  int32_t position_ = 0;
};
