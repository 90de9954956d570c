/*
 * Converts strings to UTF-8 and back, leaving the byte rules to the shared encoder and decoder.
 * Whole blocks go straight through those, while line reading and text writing feed them one byte
 * or unit at a time, with state that lasts for a single call.
 */
#include "library/io/codec/ZUtf8Codec.h"

#include "library/core/codecs/ZUtf8Encoding.h"
#include "library/core/codecs/ZUtf8String.h"
#include "library/io/codec/ZLineCollector.h"
#include "library/io/codec/ZTextWriteContext.h"

#include <utility>

namespace {
constinit const ZUtf8Codec kUtf8;
}

const ZUtf8Codec& ZUtf8Codec::Get() { return kUtf8; }

ZString ZUtf8Codec::GetName() const { return ZString("utf8"); }

ZString ZUtf8Codec::Decode(const ZBuffer& block) const { return DecodeUtf8(block.GetData(), block.GetSize()); }

ZBuffer ZUtf8Codec::Encode(const ZString& text, bool terminate) const {
  ZUtf8String bytes(text, terminate);
  return ZBuffer(std::move(bytes));
}

bool ZUtf8Codec::ReadLine(ZTextReadContext& context, ZString& out) const {
  ZUtf8Decoder decoder;
  return CollectLine(context, out, [&](ZTextReadContext& c, ZLineCollector& line) {
    uint8_t b = c.NextByte();
    if (b == 10 || b == 0) {
      // The line ends here whatever came before: a sequence it cuts is broken.
      if (decoder.IsInSequence()) line.Put(char16_t(1));
      return false;
    }
    char16_t units[2];
    int32_t n = decoder.Put(b, units);
    for (int32_t i = 0; i < n; ++i) {
      // The collector can end the line on a decoded unit too: the overlong C0 8A gives a line feed
      // although no byte 10 was read.
      if (!line.Put(units[i])) return false;
    }
    return true;
  });
}

void ZUtf8Codec::WriteText(ZTextWriteContext& context, const ZString& text) const {
  // A high surrogate at the end of the text is forgotten with this encoder, so a pair must not be
  // split between two calls.
  ZUtf8Encoder encoder;
  uint8_t bytes[4];
  for (int32_t i = 0; i < text.Length(); ++i) {
    int32_t count = encoder.Put(text.At(i), bytes);
    for (int32_t k = 0; k < count; ++k) context.PutByte(bytes[k]);
  }
}
