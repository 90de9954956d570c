// ZUtf8Codec.h
//
// The UTF-8 codec ("utf8"): the framework's UTF-8 rules (ZUtf8Encoding.h). No byte-order
// mark is written or expected; a decoded U+FEFF is dropped wherever it stands. Malformed
// input never throws: stray bytes are dropped and each broken sequence reads as U+0001.
//
//   ZBuffer bytes = ZUtf8Codec::Get().Encode(text, false);
//
// Stateless; any thread.
#pragma once

#include "library/io/codec/ZTextCodec.h"

class ZUtf8Codec final : public ZTextCodec {
public:
  static const ZUtf8Codec& Get();

  ZString GetName() const override;
  // Decodes up to the first zero byte.
  ZString Decode(const ZBuffer& block) const override;
  // The bytes of ZUtf8String.
  ZBuffer Encode(const ZString& text, bool terminate) const override;
  // A line feed or zero byte ends the line even inside a sequence, which then reads as
  // U+0001; a sequence open at the end of the data is dropped.
  bool ReadLine(ZTextReadContext& context, ZString& out) const override;
  void WriteText(ZTextWriteContext& context, const ZString& text) const override;

  constexpr ZUtf8Codec() = default;
};
