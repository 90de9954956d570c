#include "library/io/codec/ZCodePageCodec.h"

#include "library/io/codec/ZLineCollector.h"
#include "library/io/codec/ZSingleByteBlock.h"
#include "library/io/codec/ZTextWriteContext.h"

#include <array>
#include <utility>

namespace {

template <int32_t... I>
constexpr std::array<ZCodePageCodec, sizeof...(I)> MakeCodecs(std::integer_sequence<int32_t, I...>) {
  return {ZCodePageCodec(I)...};
}

constinit const std::array<ZCodePageCodec, ZCodePage::kCount> kCodecs =
    MakeCodecs(std::make_integer_sequence<int32_t, ZCodePage::kCount>());

} // namespace

const ZCodePageCodec& ZCodePageCodec::Get(const ZCodePage& page) { return kCodecs[size_t(page.GetIndex())]; }

ZString ZCodePageCodec::GetName() const { return ZString(GetPage().GetName()); }

ZString ZCodePageCodec::Decode(const ZBuffer& block) const {
  return GetPage().Decode(block.GetData(), size_t(block.GetSize()));
}

ZBuffer ZCodePageCodec::Encode(const ZString& text, bool terminate) const {
  const ZCodePage& page = GetPage();
  return MakeSingleByteBlock(text.Length(), terminate, [&](uint8_t* bytes) { return page.Encode(text, bytes); });
}

bool ZCodePageCodec::ReadLine(ZTextReadContext& context, ZString& out) const {
  const ZCodePage& page = GetPage();
  return CollectLine(context, out, [&page](ZTextReadContext& c, ZLineCollector& line) {
    return line.Put(page.DecodeByte(c.NextByte()));
  });
}

void ZCodePageCodec::WriteText(ZTextWriteContext& context, const ZString& text) const {
  const ZCodePage& page = GetPage();
  for (int32_t i = 0; i < text.Length(); ++i) {
    int32_t byte = page.EncodeUnit(text.At(i));
    if (byte >= 0) context.PutByte(uint8_t(byte));
  }
}
