// Arbitrary texts through every converting getter, the text form, the ordering and the
// block decoding of a text variant. Getters must never throw; the integer getters must
// agree with each other on the wrap-around; decoding may only fail with a ZException.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void Exercise(const ZVariant& v, uint8_t options) {
  const int64_t i64 = v.GetInt64();
  const int32_t i32 = v.GetInt32();
  Check(i32 == int32_t(i64));
  Check(v.GetInt16() == int16_t(i32));
  Check(v.GetBool() == (uint8_t(i64) != 0));
  const double d = v.GetDouble();
  const float f = v.GetFloat();
  Check(d != d ? f != f : true);
  (void)v.ToString();

  ZVariant number;
  number.SetDouble(d);
  (void)v.Compare(number);
  (void)number.Compare(v);

  ZVariant copy(v);
  copy.AppendText(ZString(u"\u20ac"));
  Check(copy.GetText().Length() == v.GetText().Length() + 1);

  ZMemoryStream sink;
  try {
    v.ReadBufferToStream(sink, (options & 1) != 0, (options & 2) != 0, 1 << 20);
  } catch (const ZException&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const uint8_t options = data[0];
  ++data;
  --size;

  // As a borrowed 8-bit text (cut at a zero byte, as a literal would be).
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Exercise(ZVariant::FromString(ZString(bytes.c_str())), options);

  // As UTF-16 from byte pairs, zeros included.
  std::vector<char16_t> units(size / 2);
  for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
  Exercise(ZVariant::FromString(ZString(units.data(), int32_t(units.size()))), options);

  // Latin-1 bytes widened, as the binary reader makes them.
  std::vector<char16_t> widened(bytes.begin(), bytes.end());
  for (char16_t& c : widened) c = char16_t(uint8_t(c));
  Exercise(ZVariant::FromString(ZString(widened.data(), int32_t(widened.size()))), options);
  return 0;
}
