/*
 * Moves text between strings and little-endian two-byte units, as whole memory blocks or line by
 * line through the buffered contexts. The mark is read from and written to the stream itself, past
 * any context area, so it has to be handled before text is buffered. Finding line ends is left to
 * the shared line collector.
 */
#include "library/io/codec/ZUtf16Codec.h"

#include "library/core/string/ZException.h"
#include "library/io/codec/ZLineCollector.h"
#include "library/io/codec/ZTextWriteContext.h"
#include "library/io/stream/ZStream.h"

#include <cstdlib>
#include <new>

namespace {
constinit const ZUtf16Codec kUtf16;
}

const ZUtf16Codec& ZUtf16Codec::Get() { return kUtf16; }

ZString ZUtf16Codec::GetName() const { return ZString("utf16"); }

ZString ZUtf16Codec::Decode(const ZBuffer& block) const {
  const uint8_t* bytes = block.GetData();
  const int32_t units = block.GetSize() / 2;
  // A unit ends the text only when both its bytes are zero: 00 01 (U+0100) goes on, while 61 00 00
  // 00 63 00 stops at length 1.
  int32_t length = 0;
  while (length < units && (bytes[2 * length] | bytes[2 * length + 1]) != 0) ++length;
  ZString out;
  if (length == 0) return out;
  out.Reserve(length);
  char16_t* text = out.WritableText();
  for (int32_t i = 0; i < length; ++i) text[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  out.SetLength(length);
  return out;
}

ZBuffer ZUtf16Codec::Encode(const ZString& text, bool terminate) const {
  // Counted in 64 bits because doubling a long text's length can pass INT32_MAX. Two characters
  // with a terminator need (2 + 1) * 2 = 6 bytes.
  const int64_t size = (int64_t(text.Length()) + (terminate ? 1 : 0)) * 2;
  if (size > INT32_MAX) throw std::bad_alloc();
  ZBuffer out;
  if (size == 0) return out;
  auto* bytes = static_cast<uint8_t*>(std::malloc(size_t(size)));
  if (!bytes) throw std::bad_alloc();
  for (int32_t i = 0; i < text.Length(); ++i) {
    char16_t u = text.At(i);
    bytes[2 * i] = uint8_t(u & 0xFF);
    bytes[2 * i + 1] = uint8_t(u >> 8);
  }
  if (terminate) bytes[size - 2] = bytes[size - 1] = 0;
  out.Adopt(bytes, int32_t(size), false);
  return out;
}

void ZUtf16Codec::BeginReading(ZStream& source) const {
  uint8_t mark[2];
  for (uint8_t& b : mark) {
    if (source.Read(&b, 1) != 1) ThrowStreamReadError();
  }
  if (mark[0] != 0xFF || mark[1] != 0xFE) throw ZException("Invalid UTF8 header.");
}

void ZUtf16Codec::BeginWriting(ZStream& target) const {
  static const uint8_t kMark[2] = {0xFF, 0xFE};
  target.Write(kMark, 2);
}

bool ZUtf16Codec::ReadLine(ZTextReadContext& context, ZString& out) const {
  // NextUnit16 throws at the end of the data; the callback lets that through to CollectLine, which
  // still delivers a last line without a line feed.
  return CollectLine(context, out, [](ZTextReadContext& c, ZLineCollector& line) {
    return line.Put(c.NextUnit16());
  });
}

void ZUtf16Codec::WriteText(ZTextWriteContext& context, const ZString& text) const {
  for (int32_t i = 0; i < text.Length(); ++i) context.PutUnit16(text.At(i));
}
