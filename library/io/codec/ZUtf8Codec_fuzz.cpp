// Arbitrary bytes through the UTF-8 decoder and the line readers of the UTF-8, UTF-16
// and a code-page codec: malformed text must never throw, every call that delivers a
// line consumes input, and no line holds a line end.
#include "library/io/codec/ZCodePageCodec.h"
#include "library/io/codec/ZTextReadContext.h"
#include "library/io/codec/ZUtf16Codec.h"
#include "library/io/codec/ZUtf8Codec.h"
#include "library/io/stream/testing/ZBlockStream.h"

#include <cstdlib>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void ReadAll(const ZTextCodec& codec, const uint8_t* data, size_t size, int32_t area) {
  ZBlockStream stream(data, size);
  ZTextReadContext reader(stream, codec, area);
  ZString line;
  size_t lines = 0;
  while (reader.ReadLine(line)) {
    Check(++lines <= size);
    for (int32_t i = 0; i < line.Length(); ++i) {
      char16_t c = line.At(i);
      Check(c != 0 && c != 10 && c != 13);
    }
  }
  Check(line.IsEmpty());
  Check(!reader.ReadLine(line));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t area = 4 + data[0] % 64;
  ++data;
  --size;
  ZBuffer block;
  block.Attach(const_cast<uint8_t*>(data), int32_t(size));
  ZString text = ZUtf8Codec::Get().Decode(block);
  Check(text.Length() <= int32_t(size));
  ReadAll(ZUtf8Codec::Get(), data, size, area);
  ReadAll(ZUtf16Codec::Get(), data, size, area);
  ReadAll(ZCodePageCodec::Get(ZCodePage::At(18)), data, size, area);
  // Whatever was decoded encodes again.
  ZBuffer bytes = ZUtf8Codec::Get().Encode(text, true);
  Check(bytes.GetSize() >= 1);
  return 0;
}
