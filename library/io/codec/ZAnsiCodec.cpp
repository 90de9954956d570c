#include "library/io/codec/ZAnsiCodec.h"

#include "library/core/codecs/ZCodePage.h"
#include "library/io/codec/ZLineCollector.h"
#include "library/io/codec/ZSingleByteBlock.h"
#include "library/io/codec/ZTextWriteContext.h"

#include <cstring>

namespace {
constinit const ZAnsiCodec kAnsi;
}

const ZAnsiCodec& ZAnsiCodec::Get() { return kAnsi; }

ZString ZAnsiCodec::GetName() const { return ZString("ascii"); }

ZString ZAnsiCodec::Decode(const ZBuffer& block) const {
  return ZCodePage::DecodeLatin1(block.GetData(), size_t(block.GetSize()));
}

ZBuffer ZAnsiCodec::Encode(const ZString& text, bool terminate) const {
  const int32_t n = text.Length();
  return MakeSingleByteBlock(n, terminate, [&](uint8_t* bytes) {
    if (text.IsAnsi()) {
      std::memcpy(bytes, text.AnsiText(), size_t(n));
    } else {
      const char16_t* p = text.WideText();
      for (int32_t i = 0; i < n; ++i) bytes[i] = ZCodePage::EncodeLatin1Unit(p[i]);
    }
    return n;
  });
}

bool ZAnsiCodec::ReadLine(ZTextReadContext& context, ZString& out) const {
  return CollectLine(context, out, [](ZTextReadContext& c, ZLineCollector& line) {
    return line.Put(char16_t(c.NextByte()));
  });
}

void ZAnsiCodec::WriteText(ZTextWriteContext& context, const ZString& text) const {
  for (int32_t i = 0; i < text.Length(); ++i) context.PutByte(uint8_t(text.At(i) & 0xFF));
}
