// ZLineCollector.h
//
// The loop shared by the codecs' line readers: characters are gathered in a local run of
// 64 and appended to the line when the run is full and at the end; a carriage return is
// skipped, a line feed or a zero character ends the line. The end of the data (or any
// other ZException of the stream) ends the last line: the result is whether the line
// holds a character, so an unfinished last line is delivered and the next call is false.
// A line is bounded like decompressed data: one whose storage would pass
// kDecodedDataLimit throws "Decompressed data exceeds the allowed size." (code 256), so
// one unbroken line of hostile input cannot exhaust memory.
//
//   return CollectLine(context, out, [](ZTextReadContext& c, ZLineCollector& line) {
//     return line.Put(char16_t(c.NextByte()));
//   });
//
// For codec implementations only.
#pragma once

#include "library/core/string/ZException.h"
#include "library/core/string/ZString.h"
#include "library/io/codec/ZTextReadContext.h"
#include "library/io/stream/ZStream.h"

#include <cstdint>
#include <cstring>

class ZLineCollector {
public:
  explicit ZLineCollector(ZString& out) : out_(out) {}

  // Takes one decoded character; false when it ended the line.
  bool Put(char16_t c) {
    if (c == 13) return true;
    if (c == 10 || c == 0) return false;
    if (count_ == kRun) Append();
    run_[count_++] = c;
    return true;
  }
  // The longest line: its storage (two bytes a unit and the block's header, rounded up to
  // a power of two) stays within kDecodedDataLimit.
  static constexpr int32_t kMaxUnits = int32_t(kDecodedDataLimit / 2) - 16;

  // Appends the characters gathered since the last append.
  void Append() {
    if (count_ == 0) return;
    int32_t length = out_.Length();
    if (count_ > kMaxUnits - length) {
      count_ = 0;
      tooLong_ = true;
      ThrowDecodedDataLimit();
    }
    out_.Reserve(length + count_);
    std::memcpy(out_.WritableText() + length, run_, size_t(count_) * sizeof(char16_t));
    out_.SetLength(length + count_);
    count_ = 0;
  }

  // True once the line has passed kMaxUnits; its failure is not the end of the data.
  bool IsTooLong() const { return tooLong_; }

private:
  static constexpr int32_t kRun = 64;
  ZString& out_;
  char16_t run_[kRun];
  int32_t count_ = 0;
  bool tooLong_ = false;
};

// Runs `step` (context, collector) -> bool until it reports the end of the line.
template <class Step>
bool CollectLine(ZTextReadContext& context, ZString& out, Step step) {
  out = ZString();
  ZLineCollector line(out);
  try {
    while (step(context, line)) {
    }
  } catch (const ZException&) {
    if (line.IsTooLong()) throw;
    line.Append();
    return !out.IsEmpty();
  }
  line.Append();
  return true;
}
