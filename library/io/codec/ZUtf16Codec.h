// ZUtf16Codec.h
//
// The UTF-16 codec ("utf16"): little-endian units, the byte-order mark FF FE written by
// BeginWriting and required by BeginReading. Units pass unchanged both ways (surrogates
// are not checked).
//
//   ZTextReadContext reader(stream, ZUtf16Codec::Get());
//   reader.BeginReading();    // throws "Invalid UTF8 header." without FF FE
//
// Stateless; any thread.
#pragma once

#include "library/io/codec/ZTextCodec.h"

class ZUtf16Codec final : public ZTextCodec {
public:
  static const ZUtf16Codec& Get();

  ZString GetName() const override;
  // At most size / 2 units, up to the first zero unit; an odd last byte is ignored.
  ZString Decode(const ZBuffer& block) const override;
  // Two bytes a unit (an 8-bit text widened), plus a zero unit with `terminate`.
  ZBuffer Encode(const ZString& text, bool terminate) const override;
  // Reads two bytes one at a time: "Could not read the required data from stream."
  // (code 256) when the stream has fewer, "Invalid UTF8 header." (code 0) when they are
  // not FF FE.
  void BeginReading(ZStream& source) const override;
  void BeginWriting(ZStream& target) const override;
  bool ReadLine(ZTextReadContext& context, ZString& out) const override;
  void WriteText(ZTextWriteContext& context, const ZString& text) const override;

  constexpr ZUtf16Codec() = default;
};
