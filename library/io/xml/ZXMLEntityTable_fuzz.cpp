// Decodes arbitrary text and checks that decoding an encoding gives the text back.
#include "library/io/xml/ZXMLEntityTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char16_t> units(size / 2);
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  ZString text(units.data(), int32_t(units.size()));
  ZXMLEntityTable table;
  table.Decode(text);
  table.PrepareLookup();
  ZString encoded = table.Encode(text);
  if (!(table.Decode(encoded) == text)) std::abort();
  return 0;
}
