// ZCodePageCodec.h
//
// The codec of one single-byte code page (ZCodePage.h): bytes below 0x80 are ASCII, the
// upper half goes through the page's table. A character the page cannot represent is
// dropped when encoding or writing: no byte, no replacement.
//
//   const ZCodePageCodec& cp = ZCodePageCodec::Get(ZCodePage::At(18));   // windows-1251
//   ZString a = cp.Decode(block);
//
// Stateless apart from the page's inverse map, built once on the first encoding; any
// thread.
#pragma once

#include "library/core/codecs/ZCodePage.h"
#include "library/io/codec/ZTextCodec.h"

#include <cstdint>

class ZCodePageCodec final : public ZTextCodec {
public:
  // The process-wide codec of a page.
  static const ZCodePageCodec& Get(const ZCodePage& page);

  const ZCodePage& GetPage() const { return ZCodePage::At(index_); }

  // The page's first name ("windows-1251").
  ZString GetName() const override;
  // Up to the first zero byte.
  ZString Decode(const ZBuffer& block) const override;
  // The block is shrunk to the bytes written (plus the zero byte with `terminate`).
  ZBuffer Encode(const ZString& text, bool terminate) const override;
  bool ReadLine(ZTextReadContext& context, ZString& out) const override;
  void WriteText(ZTextWriteContext& context, const ZString& text) const override;

  explicit constexpr ZCodePageCodec(int32_t index) : index_(index) {}

private:
  int32_t index_;
};
