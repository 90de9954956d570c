// Arbitrary bytes read as a sequence of binary variant values, as the binary XML reader
// reads them. Malformed values may only end in a ZException; every value read must
// write back to a form that reads as the same value.
#include "library/core/string/ZException.h"
#include "library/core/variant/ZBuffer.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLBinaryWriter.h"

#include <cstdint>
#include <cstring>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool HasSurrogates(const ZVariant& v) {
  const ZShortString& t = v.GetText();
  if (v.GetType() != ZVariant::kText || t.IsAnsi()) return false;
  for (int32_t i = 0; i < t.Length(); ++i) {
    if (t.WideText()[i] >= 0xD800 && t.WideText()[i] <= 0xDFFF) return true;
  }
  return false;
}

void RoundTrip(const ZVariant& v) {
  ZMemoryStream out;
  {
    ZXMLBinaryWriter writer(&out, 64);
    v.WriteBinary(writer);
    writer.Flush();
  }
  ZBuffer block;
  block.Attach(const_cast<uint8_t*>(out.GetData()), out.GetLength());
  ZVariant back;
  Check(back.ReadBinary(block, 0) == block.GetSize());
  Check(back.GetType() == v.GetType() || (v.GetType() <= ZVariant::kInt8 && back.GetType() <= ZVariant::kInt8));
  if (v.GetType() == ZVariant::kFloat) {
    // Bit for bit: NaN never compares equal.
    const float a = v.GetFloat(), b = back.GetFloat();
    Check(std::memcmp(&a, &b, sizeof(a)) == 0);
    return;
  }
  if (v.GetType() == ZVariant::kDouble) {
    const double a = v.GetDouble(), b = back.GetDouble();
    Check(std::memcmp(&a, &b, sizeof(a)) == 0);
    return;
  }
  // Unpaired surrogates and the private byte code points do not survive UTF-8.
  if (HasSurrogates(v)) return;
  Check(back.Compare(v) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZBuffer block;
  block.Attach(const_cast<uint8_t*>(data), int32_t(size));
  ZVariant v;
  int32_t at = 0;
  try {
    while (at < block.GetSize()) {
      const int32_t next = v.ReadBinary(block, at);
      Check(next > at && next <= block.GetSize());
      at = next;
      RoundTrip(v);
      (void)v.ToString();
    }
  } catch (const ZException&) {
  }
  return 0;
}
