// ZAnsiCodec.h
//
// The Latin-1 codec ("ascii", the codec of the empty encoding name): a byte is the
// character of the same code. Encode folds characters above U+00FF to their unaccented
// base letter where there is one and otherwise keeps the low 8 bits; WriteText always
// writes the low 8 bits.
//
//   ZBuffer b = ZAnsiCodec::Get().Encode(ZString(u"\u010c"), false);   // 'C'
//
// Stateless; any thread.
#pragma once

#include "library/io/codec/ZTextCodec.h"

class ZAnsiCodec final : public ZTextCodec {
public:
  static const ZAnsiCodec& Get();

  ZString GetName() const override;
  // Up to the first zero byte.
  ZString Decode(const ZBuffer& block) const override;
  // One byte a character (an 8-bit text copied as it is), plus a zero byte with `terminate`.
  ZBuffer Encode(const ZString& text, bool terminate) const override;
  bool ReadLine(ZTextReadContext& context, ZString& out) const override;
  void WriteText(ZTextWriteContext& context, const ZString& text) const override;

  constexpr ZAnsiCodec() = default;
};
