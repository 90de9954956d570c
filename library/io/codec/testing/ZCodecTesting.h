// Test helpers for the text codecs: byte blocks from literals, whole-stream line reading
// and writing through the contexts, and a stream that fails part-way.
#pragma once

#include "library/core/string/ZException.h"
#include "library/core/variant/ZBuffer.h"
#include "library/io/codec/ZTextCodec.h"
#include "library/io/codec/ZTextReadContext.h"
#include "library/io/codec/ZTextWriteContext.h"
#include "library/io/stream/testing/ZVectorStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A borrowed view of the bytes (valid while `bytes` lives).
inline ZBuffer BorrowBytes(const std::string& bytes) {
  ZBuffer b;
  b.Attach(const_cast<char*>(bytes.data()), int32_t(bytes.size()));
  return b;
}

inline std::string BytesOf(const ZBuffer& b) {
  return b.GetSize() > 0 ? std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize())) : std::string();
}

inline ZString Utf16(const std::u16string& s) { return ZString(s.data(), int32_t(s.size())); }

// Every line ReadLine delivers until it returns false; `chunk` limits each stream read.
inline std::vector<ZString> ReadLines(const ZTextCodec& codec, const std::string& bytes, int32_t area = 1024,
                                      int32_t chunk = 0) {
  ZVectorStream stream(bytes, chunk);
  ZTextReadContext reader(stream, codec, area);
  reader.BeginReading();
  std::vector<ZString> lines;
  ZString line;
  while (reader.ReadLine(line)) lines.push_back(line);
  // Once false, it stays false.
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_TRUE(line.IsEmpty());
  return lines;
}

// The bytes WriteText writes, flushed.
inline std::string Written(const ZTextCodec& codec, const ZString& text, int32_t capacity = 1024) {
  ZVectorStream stream;
  ZTextWriteContext writer(stream, codec, capacity);
  writer.WriteText(text);
  writer.Flush();
  return stream.Text();
}

// Delivers its bytes, then throws (as a failing file or decompressor would) on every
// later read.
class ZFailingStream : public ZVectorStream {
public:
  explicit ZFailingStream(const std::string& bytes) : ZVectorStream(bytes) {}
  int32_t Read(void* buffer, int32_t size) override {
    int32_t n = ZVectorStream::Read(buffer, size);
    if (n == 0) throw ZException("Read failure.", ZException::kInvalidData);
    return n;
  }
};
